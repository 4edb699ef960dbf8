// ACPI nodes: the ACPI node with its six short forms of well-known PNP identifiers, the extended ACPI node
// ("AcpiEx" and "AcpiExp") and the ADR node; and the compressed EISA identifier they name devices by.
#include "AcpiNodes.h"

#include "ByteAccess.h"
#include "Format.h"
#include "NodeLayout.h"
#include "PoolServices.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINT16 MaxNodeLength = 0xFFFF;
// The three strings of an extended node share what its 16-bit Length leaves beside the fixed part and
// their three NULs.
constexpr UINTN ExtendedFixedLength = devicepath::ACPI_EXTENDED_FIXED_LENGTH;
constexpr UINTN ExtendedStringLimit = MaxNodeLength - ExtendedFixedLength;
constexpr UINTN AdrSize = sizeof(UINT32);
// The most addresses whose node Length still fits 16 bits.
constexpr UINTN AdrLimit = (MaxNodeLength - sizeof(EFI_DEVICE_PATH_PROTOCOL)) / AdrSize;
static_assert(ExtendedStringLimit == 65516 && AdrLimit == 16382, "what a 16-bit Length can describe");

// An identifier's text: three characters 0x40 + the letter code, and the product number; 7 characters and
// the NUL, in the writer's 11-character buffers.
constexpr UINTN IdentifierTextSize = 11;

UINT32 Number32(const CHAR16 *Text) { return devicepath::FieldNumber<UINT32>(Text); }

// The three strings of an extended node, in node order, when each ends with its NUL inside the node.
struct ExtendedStrings {
  const CHAR8 *Hid;
  const CHAR8 *Uid;
  const CHAR8 *Cid;
};

bool FindExtendedStrings(const EFI_DEVICE_PATH_PROTOCOL *Node, ExtendedStrings *Strings) {
  const auto *Bytes = reinterpret_cast<const CHAR8 *>(Node);
  const UINT16 Length = bytes::ReadLe<UINT16>(Node->Length);
  const CHAR8 *Found[3];
  UINTN Offset = sizeof(ACPI_EXTENDED_HID_DEVICE_PATH);
  for (const CHAR8 *&String : Found) {
    String = Bytes + Offset;
    while (Offset < Length && Bytes[Offset] != 0) ++Offset;
    if (Offset >= Length) return false;
    ++Offset;
  }
  *Strings = ExtendedStrings{Found[0], Found[1], Found[2]};
  return true;
}

bool IsPnp(UINT32 Id) { return EISA_LETTERS(Id) == EISA_PNP_LETTERS; }

// The identifier as "%c%c%c%04X": each letter code shown as the character 0x40 + code, so a code of 0 is
// '@' and the text reads back to the same value.
void IdentifierText(CHAR16 (&Text)[IdentifierTextSize], UINT32 Id) {
  FormatWide(Text, sizeof Text, u"%c%c%c%04X", 0x40 + (Id >> 10 & 0x1F), 0x40 + (Id >> 5 & 0x1F), 0x40 + (Id & 0x1F),
             EISA_PRODUCT(Id));
}

// A short form's node: the PNP letters with the keyword's product number.
EFI_DEVICE_PATH_PROTOCOL *PnpNodeFromText(CHAR16 *ParameterText, UINT32 Product) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *UidText = NextParameter(&Cursor);
  auto *Node = NewNode<ACPI_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_DP);
  if (Node == nullptr) return nullptr;
  bytes::WriteLe<UINT32>(Node->HID, EISA_PNP_LETTERS | Product << 16);
  bytes::WriteLe<UINT32>(Node->UID, Number32(UidText));
  return Done(Node);
}

// The compressed identifier of a text such as "PNP0A03": the low five bits of the first three characters (a
// text of fewer gives 0 for each missing one and product 0), then a hexadecimal product number from the
// fourth, of which the low 16 bits are kept.
UINT32 EisaIdFromText(const CHAR16 *Text) {
  if (Text == nullptr) return 0;
  UINT32 Letters[3] = {};
  UINTN Count = 0;
  // Stops at the NUL of a shorter text: the missing letters stay 0, and there is no product to read.
  for (; Count < 3 && Text[Count] != 0; ++Count) Letters[Count] = Text[Count] & 0x1F;
  UINTN Product = 0;
  if (Count == 3) {
    ScanHexNumber(Text + 3, nullptr, &Product);
    ReportKeptBits(Text + 3, 16);
  }
  return (Letters[0] << 10) + (Letters[1] << 5) + Letters[2] + (static_cast<UINT32>(Product) << 16);
}

}  // namespace

namespace devicepath {

// An identifier text, or the whole 32-bit identifier after "0x" as the writer prints identifiers that are
// not PNP: taking "0x12345678" as letters would turn the writer's own text into another node.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *HidText = NextParameter(&Cursor);
  const CHAR16 *UidText = NextParameter(&Cursor);
  auto *Node = NewNode<ACPI_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_DP);
  if (Node == nullptr) return nullptr;
  const bool Number = HidText[0] == u'0' && (HidText[1] == u'x' || HidText[1] == u'X');
  bytes::WriteLe<UINT32>(Node->HID, Number ? Number32(HidText) : EisaIdFromText(HidText));
  bytes::WriteLe<UINT32>(Node->UID, Number32(UidText));
  return Done(Node);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciRootFromText(CHAR16 *ParameterText) {
  return PnpNodeFromText(ParameterText, EISA_PRODUCT_PCI_ROOT);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PcieRootFromText(CHAR16 *ParameterText) {
  return PnpNodeFromText(ParameterText, EISA_PRODUCT_PCIE_ROOT);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI FloppyFromText(CHAR16 *ParameterText) {
  return PnpNodeFromText(ParameterText, EISA_PRODUCT_FLOPPY);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI KeyboardFromText(CHAR16 *ParameterText) {
  return PnpNodeFromText(ParameterText, EISA_PRODUCT_KEYBOARD);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI SerialFromText(CHAR16 *ParameterText) {
  return PnpNodeFromText(ParameterText, EISA_PRODUCT_SERIAL);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParallelPortFromText(CHAR16 *ParameterText) {
  return PnpNodeFromText(ParameterText, EISA_PRODUCT_PARALLEL_PORT);
}

VOID EFIAPI AcpiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Acpi = As<ACPI_HID_DEVICE_PATH>(Node);
  const UINT32 Hid = bytes::ReadLe<UINT32>(Acpi->HID);
  const UINT32 Uid = bytes::ReadLe<UINT32>(Acpi->UID);
  if (!IsPnp(Hid)) {
    AppendFormatted(Accumulator, u"Acpi(0x%08x,0x%x)", Hid, Uid);
    return;
  }
  const CHAR16 *Format = nullptr;
  switch (EISA_PRODUCT(Hid)) {
    case EISA_PRODUCT_PCI_ROOT:
      Format = u"PciRoot(0x%x)";
      break;
    case EISA_PRODUCT_PCIE_ROOT:
      Format = u"PcieRoot(0x%x)";
      break;
    case EISA_PRODUCT_FLOPPY:
      Format = u"Floppy(0x%x)";
      break;
    case EISA_PRODUCT_KEYBOARD:
      Format = u"Keyboard(0x%x)";
      break;
    case EISA_PRODUCT_SERIAL:
      Format = u"Serial(0x%x)";
      break;
    case EISA_PRODUCT_PARALLEL_PORT:
      Format = u"ParallelPort(0x%x)";
      break;
    default:
      AppendFormatted(Accumulator, u"Acpi(PNP%04x,0x%x)", EISA_PRODUCT(Hid), Uid);
      return;
  }
  AppendFormatted(Accumulator, Format, Uid);
}

// Text order HIDSTR, CIDSTR, UIDSTR; node order HIDSTR, UIDSTR, CIDSTR. Strings that together pass what the
// 16-bit Length can describe give no node: a shorter one would lose text.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiExFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *HidText = NextParameter(&Cursor);
  const CHAR16 *CidText = NextParameter(&Cursor);
  const CHAR16 *UidText = NextParameter(&Cursor);
  const CHAR16 *HidString = NextParameter(&Cursor);
  const CHAR16 *CidString = NextParameter(&Cursor);
  const CHAR16 *UidString = NextParameter(&Cursor);
  const UINTN HidLength = BoundedLength(HidString, ExtendedStringLimit + 1);
  const UINTN CidLength = BoundedLength(CidString, ExtendedStringLimit + 1);
  const UINTN UidLength = BoundedLength(UidString, ExtendedStringLimit + 1);
  // Each is at most ExtendedStringLimit + 1, so the sum cannot wrap.
  const UINTN Strings = HidLength + CidLength + UidLength;
  if (Strings > ExtendedStringLimit) return nullptr;
  auto *Node = NewNode<ACPI_EXTENDED_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_EXTENDED_DP,
                                                      static_cast<UINT16>(ExtendedFixedLength + Strings));
  if (Node == nullptr) return nullptr;
  bytes::WriteLe<UINT32>(Node->HID, EisaIdFromText(HidText));
  bytes::WriteLe<UINT32>(Node->CID, EisaIdFromText(CidText));
  bytes::WriteLe<UINT32>(Node->UID, Number32(UidText));
  // Each string is followed by the zero byte the new node already holds there.
  UINT8 *To = Tail(Node);
  To = StoreNarrow(To, HidString, HidLength) + 1;
  To = StoreNarrow(To, UidString, UidLength) + 1;
  StoreNarrow(To, CidString, CidLength);
  return Done(Node);
}

// Only UIDSTR among the strings; UID 0. A CID text that is empty or starts with '0' means no CID.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiExpFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *HidText = NextParameter(&Cursor);
  const CHAR16 *CidText = NextParameter(&Cursor);
  const CHAR16 *UidString = NextParameter(&Cursor);
  const UINTN UidLength = BoundedLength(UidString, ExtendedStringLimit + 1);
  if (UidLength > ExtendedStringLimit) return nullptr;
  auto *Node = NewNode<ACPI_EXTENDED_HID_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_EXTENDED_DP,
                                                      static_cast<UINT16>(ExtendedFixedLength + UidLength));
  if (Node == nullptr) return nullptr;
  bytes::WriteLe<UINT32>(Node->HID, EisaIdFromText(HidText));
  if (CidText[0] != 0 && CidText[0] != u'0') bytes::WriteLe<UINT32>(Node->CID, EisaIdFromText(CidText));
  // HIDSTR and CIDSTR stay empty: the zero bytes around UIDSTR.
  StoreNarrow(Tail(Node) + 1, UidString, UidLength);
  return Done(Node);
}

// The writer walks the three strings, so each must end inside the node.
BOOLEAN EFIAPI AcpiExLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  ExtendedStrings Strings;
  return FindExtendedStrings(Node, &Strings) ? TRUE : FALSE;
}

VOID EFIAPI AcpiExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN) {
  ExtendedStrings Strings;
  // Nodes the length check refuses never come here through the tables.
  if (!FindExtendedStrings(Node, &Strings)) return;
  const auto *AcpiEx = As<ACPI_EXTENDED_HID_DEVICE_PATH>(Node);
  const UINT32 Hid = bytes::ReadLe<UINT32>(AcpiEx->HID);
  const UINT32 Uid = bytes::ReadLe<UINT32>(AcpiEx->UID);
  const UINT32 Cid = bytes::ReadLe<UINT32>(AcpiEx->CID);
  CHAR16 HidText[IdentifierTextSize];
  CHAR16 CidText[IdentifierTextSize];
  IdentifierText(HidText, Hid);
  IdentifierText(CidText, Cid);
  const UINT32 HidProduct = EISA_PRODUCT(Hid);
  const UINT32 CidProduct = EISA_PRODUCT(Cid);

  // Display-only root bridges name only the root and its number.
  const bool PciRoot = HidProduct == EISA_PRODUCT_PCI_ROOT ||
                       (CidProduct == EISA_PRODUCT_PCI_ROOT && HidProduct != EISA_PRODUCT_PCIE_ROOT);
  const bool PcieRoot = HidProduct == EISA_PRODUCT_PCIE_ROOT || CidProduct == EISA_PRODUCT_PCIE_ROOT;
  if (DisplayOnly && (PciRoot || PcieRoot)) {
    if (Uid != 0)
      AppendFormatted(Accumulator, PciRoot ? u"PciRoot(0x%x)" : u"PcieRoot(0x%x)", Uid);
    else
      AppendFormatted(Accumulator, PciRoot ? u"PciRoot(%a)" : u"PcieRoot(%a)", Strings.Uid);
    return;
  }
  if (Strings.Hid[0] == 0 && Strings.Cid[0] == 0 && Strings.Uid[0] != 0) {
    if (Cid == 0)
      AppendFormatted(Accumulator, u"AcpiExp(%s,0,%a)", HidText, Strings.Uid);
    else
      AppendFormatted(Accumulator, u"AcpiExp(%s,%s,%a)", HidText, CidText, Strings.Uid);
    return;
  }
  if (DisplayOnly) {
    // Each identifier by its number, or by its string when the number is 0.
    if (Hid != 0)
      AppendFormatted(Accumulator, u"AcpiEx(%s,", HidText);
    else
      AppendFormatted(Accumulator, u"AcpiEx(%a,", Strings.Hid);
    if (Cid != 0)
      AppendFormatted(Accumulator, u"%s,", CidText);
    else
      AppendFormatted(Accumulator, u"%a,", Strings.Cid);
    if (Uid != 0)
      AppendFormatted(Accumulator, u"0x%x)", Uid);
    else
      AppendFormatted(Accumulator, u"%a)", Strings.Uid);
    return;
  }
  AppendFormatted(Accumulator, u"AcpiEx(%s,%s,0x%x,%a,%a,%a)", HidText, CidText, Uid, Strings.Hid, Strings.Cid,
                  Strings.Uid);
}

// One address a parameter, up to the first empty one. More addresses than the 16-bit Length can describe
// give no node, and a node that cannot grow is released.
// The addresses a text gives: each parameter in turn before the first empty one, and at least the first.
// Counting stops one past what a node can hold.
UINTN CountAddresses(const CHAR16 *Text) {
  UINTN Count = 1;
  // An empty first parameter is the first empty one: the node keeps its one address, 0.
  if (*Text == 0 || *Text == u',') return Count;
  while (*Text != 0 && *Text != u',') ++Text;
  while (Count <= AdrLimit && Text[0] == u',' && Text[1] != 0 && Text[1] != u',') {
    ++Count;
    for (++Text; *Text != 0 && *Text != u','; ++Text) {
    }
  }
  return Count;
}

// The addresses are counted first, so the node is made once at its final Length: growing it by one address
// at a time would copy it once per address.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiAdrFromText(CHAR16 *ParameterText) {
  const UINTN Count = CountAddresses(ParameterText);
  if (Count > AdrLimit) return nullptr;
  const auto Length = static_cast<UINT16>(sizeof(EFI_DEVICE_PATH_PROTOCOL) + Count * AdrSize);
  auto *Node = NewNode<ACPI_ADR_DEVICE_PATH>(ACPI_DEVICE_PATH, ACPI_ADR_DP, Length);
  if (Node == nullptr) return nullptr;
  // The first address is ADR; the others follow it to the node's end.
  UINT8 *Addresses = reinterpret_cast<UINT8 *>(Node) + __builtin_offsetof(ACPI_ADR_DEVICE_PATH, ADR);
  CHAR16 *Cursor = ParameterText;
  for (UINTN i = 0; i < Count; ++i) bytes::WriteLe<UINT32>(Addresses + i * AdrSize, Number32(NextParameter(&Cursor)));
  return Done(Node);
}

// Further addresses fill the Length past the first; a tail of fewer than 4 bytes is not one.
VOID EFIAPI AcpiAdrToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const UINT8 *Bytes = BytesOf(Node);
  const UINT16 Length = LengthOf(Node);
  AppendFormatted(Accumulator, u"AcpiAdr(0x%x", bytes::ReadLe<UINT32>(As<ACPI_ADR_DEVICE_PATH>(Node)->ADR));
  const UINTN Further = (Length - sizeof(ACPI_ADR_DEVICE_PATH)) / AdrSize;
  for (UINTN i = 0; i < Further; ++i)
    AppendFormatted(Accumulator, u",0x%x", bytes::ReadLe<UINT32>(Bytes + sizeof(ACPI_ADR_DEVICE_PATH) + i * AdrSize));
  AppendFormatted(Accumulator, u")");
}

}  // namespace devicepath
