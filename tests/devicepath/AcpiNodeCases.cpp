// Reader and writer cases of the ACPI nodes.
#include "NodeTextCases.h"

std::vector<ReaderCase> AcpiReaderCases() {
  return {
      // Identifier letters by their low five bits, whatever the case; PNP0C0F is 0x0C0F41D0.
      {u"Acpi", u"PNP0C0F,1", "02010C00D0410F0C01000000"},
      {u"Acpi", u"pnp0c0f,1", "02010C00D0410F0C01000000"},
      {u"Acpi", u"PNP0A03,5", "02010C00D041030A05000000"},
      // Only the product's low 16 bits are kept.
      {u"Acpi", u"ABC12345,0x1FFFFFFFF", "02010C0043044523FFFFFFFF"},
      // The writer's form for an identifier that is not PNP: the whole identifier after "0x".
      {u"Acpi", u"0x12345678,0", "02010C007856341200000000"},
      {u"Acpi", u"0X000041D0,0x7", "02010C00D041000007000000"},
      // Texts of fewer than three characters: the missing letters are 0, and there is no product.
      {u"Acpi", u"PN,1", "02010C00C041000001000000"},
      {u"Acpi", u"P", "02010C000040000000000000"},
      {u"Acpi", u"", "02010C000000000000000000"},
      {u"Acpi", u"PNP", "02010C00D041000000000000"},
      // The short forms: the PNP letters with their product number.
      {u"PciRoot", u"5", "02010C00D041030A05000000"},
      {u"PcieRoot", u"0x2", "02010C00D041080A02000000"},
      {u"Floppy", u"", "02010C00D041040600000000"},
      {u"Keyboard", u"1", "02010C00D041010301000000"},
      {u"Serial", u"2", "02010C00D041010502000000"},
      {u"ParallelPort", u"3", "02010C00D041010403000000"},
      // Extended: HID, UID, CID, then HIDSTR, UIDSTR, CIDSTR in node order (CIDSTR before UIDSTR in the text).
      {u"AcpiEx", u"PNP0A03,PNP0A08,0x2,,,", "02021300D041030A02000000D041080A000000"},
      {u"AcpiEx", u"PNP0A03,PNP0A03,7,hid,cid,uid", "02021C00D041030A07000000D041030A686964007569640063696400"},
      {u"AcpiEx", u"PNP0A08,PNP0A03,0,,,u", "02021400D041080A00000000D041030A00750000"},
      {u"AcpiEx", u"", "02021300000000000000000000000000000000"},
      // AcpiExp: UID 0, only UIDSTR; a CID text that is empty or starts with '0' means CID 0.
      {u"AcpiExp", u"PNP0A03,0,uid", "02021600D041030A0000000000000000007569640000"},
      {u"AcpiExp", u"PNP0A03,,uid", "02021600D041030A0000000000000000007569640000"},
      {u"AcpiExp", u"PNP0A03,0A08,x", "02021400D041030A000000000000000000780000"},
      {u"AcpiExp", u"PNP0A03,PNP0A08,uid", "02021600D041030A00000000D041080A007569640000"},
      // ADR: one address a parameter, up to the first empty one.
      {u"AcpiAdr", u"0x80010100,0x80010200", "02030C000001018000020180"},
      {u"AcpiAdr", u"1,,3", "0203080001000000"},
      {u"AcpiAdr", u"1,2,3,", "02031000010000000200000003000000"},
      {u"AcpiAdr", u"", "0203080000000000"},
      {u"AcpiAdr", u",5", "0203080000000000"},
  };
}

std::vector<WriterCase> AcpiWriterCases() {
  return {
      // ACPI: short forms and "PNP" identifiers, whatever the flags; other identifiers as a number.
      {"02010C00 D0410F0C 01000000", false, false, u"Acpi(PNP0C0F,0x1)"},
      {"02010C00 D041030A 05000000", true, true, u"PciRoot(0x5)"},
      {"02010C00 D041080A 00000000", false, false, u"PcieRoot(0x0)"},
      {"02010C00 D0410406 01000000", false, false, u"Floppy(0x1)"},
      {"02010C00 D0410103 00000000", true, false, u"Keyboard(0x0)"},
      {"02010C00 D0410105 02000000", false, false, u"Serial(0x2)"},
      {"02010C00 D0410104 FFFFFFFF", false, false, u"ParallelPort(0xFFFFFFFF)"},
      {"02010C00 D0410000 00000000", false, false, u"Acpi(PNP0000,0x0)"},
      {"02010C00 78563412 00000000", false, false, u"Acpi(0x12345678,0x0)"},
      {"02010C00 00000000 0A000000", true, true, u"Acpi(0x00000000,0xA)"},
      // Extended, full form; identifiers as letters 0x40 + code ('@' for 0, '_' for 31) and four digits.
      {"02021300 D041030A 02000000 D041080A 00 00 00", false, false, u"AcpiEx(PNP0A03,PNP0A08,0x2,,,)"},
      {"02021300 00000000 00000000 00000000 00 00 00", false, false, u"AcpiEx(@@@0000,@@@0000,0x0,,,)"},
      {"02021600 FF7FFFFF 01000000 00000000 6800 7500 6300", false, true, u"AcpiEx(___FFFF,@@@0000,0x1,h,c,u)"},
      // Display-only root bridges: by HID's product, or CID's unless HID is a PCIe root; UID, or UIDSTR when 0.
      {"02021300 D041030A 02000000 D041080A 00 00 00", true, false, u"PciRoot(0x2)"},
      {"02021300 43040A03 03000000 D041030A 00 00 00", true, false, u"PciRoot(0x3)"},
      {"02021400 D041080A 00000000 D041030A 00 7500 00", true, false, u"PcieRoot(u)", false},
      {"02021300 D041000A 04000000 D041080A 00 00 00", true, false, u"PcieRoot(0x4)"},
      // Only UIDSTR: AcpiExp whatever the flags; it has no UID, so a UID is left out.
      {"02021600 D041030A 00000000 00000000 00 75696400 00", false, false, u"AcpiExp(PNP0A03,0,uid)"},
      {"02021400 D0410F0C 07000000 D041080A 00 7500 00", false, false, u"AcpiExp(PNP0C0F,PNP0A08,u)"},
      {"02021400 D0410F0C 00000000 00000000 00 7500 00", true, false, u"AcpiExp(PNP0C0F,0,u)"},
      // Display-only otherwise: each identifier by its number, or by its string when the number is 0.
      {"02021600 00000000 00000000 00000000 6800 7500 6300", true, false, u"AcpiEx(h,c,u)", false},
      {"02021600 D0410F0C 05000000 D0410303 6800 7500 6300", true, false, u"AcpiEx(PNP0C0F,PNP0303,0x5)"},
      // ADR: further addresses fill the Length; a tail of fewer than 4 bytes is not one.
      {"02030C00 00010180 00020180", false, false, u"AcpiAdr(0x80010100,0x80010200)"},
      {"02030800 00000000", true, true, u"AcpiAdr(0x0)"},
      {"02030B00 01000000 FFFFFF", false, false, u"AcpiAdr(0x1)"},
  };
}
