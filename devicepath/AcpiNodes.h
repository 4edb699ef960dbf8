// ACPI nodes: layouts, kinds and keywords, and the compressed EISA identifier they name devices by.
#ifndef PCIHOOK_DEVICEPATH_ACPI_NODES_H
#define PCIHOOK_DEVICEPATH_ACPI_NODES_H

#include "NodeKinds.h"

namespace devicepath {

/* Compressed EISA identifier: three five-bit letters (the first in bits 10 to 14, the third in bits 0 to 4;
   "A" is 1) and a 16-bit product number in the upper half. The letters "PNP" are 0x41D0. */
#define EISA_PNP_LETTERS 0x41D0u
#define EISA_PRODUCT(Id) ((UINT32)(Id) >> 16)
#define EISA_LETTERS(Id) ((UINT32)(Id)&0xFFFFu)

// Product numbers of the PNP identifiers that have short forms.
#define EISA_PRODUCT_PCI_ROOT 0x0A03u
#define EISA_PRODUCT_PCIE_ROOT 0x0A08u
#define EISA_PRODUCT_FLOPPY 0x0604u
#define EISA_PRODUCT_KEYBOARD 0x0301u
#define EISA_PRODUCT_SERIAL 0x0501u
#define EISA_PRODUCT_PARALLEL_PORT 0x0401u

// SubTypes of ACPI_DEVICE_PATH.
constexpr UINT8 ACPI_DP = 0x01;
constexpr UINT8 ACPI_EXTENDED_DP = 0x02;
constexpr UINT8 ACPI_ADR_DP = 0x03;

// Multi-byte fields are kept as bytes (little-endian): nodes may start at any address inside a path.

// ACPI_HID_DEVICE_PATH
struct ACPI_HID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 HID[4];
  UINT8 UID[4];
};
LAYOUT_SIZE(ACPI_HID_DEVICE_PATH, 12);
LAYOUT_OFFSET(ACPI_HID_DEVICE_PATH, HID, 4);
LAYOUT_OFFSET(ACPI_HID_DEVICE_PATH, UID, 8);

// ACPI_EXTENDED_HID_DEVICE_PATH: followed by HIDSTR, UIDSTR and CIDSTR, each NUL-terminated, in that order.
struct ACPI_EXTENDED_HID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 HID[4];
  UINT8 UID[4];
  UINT8 CID[4];
};
LAYOUT_SIZE(ACPI_EXTENDED_HID_DEVICE_PATH, 16);
LAYOUT_OFFSET(ACPI_EXTENDED_HID_DEVICE_PATH, HID, 4);
LAYOUT_OFFSET(ACPI_EXTENDED_HID_DEVICE_PATH, UID, 8);
LAYOUT_OFFSET(ACPI_EXTENDED_HID_DEVICE_PATH, CID, 12);

// ACPI_ADR_DEVICE_PATH: the first address; further ones follow, 4 bytes each, up to the node's Length.
struct ACPI_ADR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ADR[4];
};
LAYOUT_SIZE(ACPI_ADR_DEVICE_PATH, 8);
LAYOUT_OFFSET(ACPI_ADR_DEVICE_PATH, ADR, 4);

// The extended node's fixed part and the three NULs of its strings.
constexpr UINTN ACPI_EXTENDED_FIXED_LENGTH = sizeof(ACPI_EXTENDED_HID_DEVICE_PATH) + 3;

// clang-format off
#define ACPI_NODE_KINDS(KIND) \
  KIND(6, ACPI_DEVICE_PATH, ACPI_DP, "ACPI", AcpiToText, Fixed<ACPI_HID_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(7, ACPI_DEVICE_PATH, ACPI_EXTENDED_DP, "Expanded ACPI", AcpiExToText, AtLeastBytes(ACPI_EXTENDED_FIXED_LENGTH), AcpiExLengthCheck, ChecksText) \
  KIND(8, ACPI_DEVICE_PATH, ACPI_ADR_DP, "ACPI ADR", AcpiAdrToText, AtLeast<ACPI_ADR_DEVICE_PATH>, nullptr, ReadsBack)

// The six short forms of PNP identifiers build the ACPI node too.
#define ACPI_KEYWORDS(KEYWORD) \
  KEYWORD(9, u"Acpi", AcpiFromText) \
  KEYWORD(10, u"PciRoot", PciRootFromText) \
  KEYWORD(11, u"PcieRoot", PcieRootFromText) \
  KEYWORD(12, u"Floppy", FloppyFromText) \
  KEYWORD(13, u"Keyboard", KeyboardFromText) \
  KEYWORD(14, u"Serial", SerialFromText) \
  KEYWORD(15, u"ParallelPort", ParallelPortFromText) \
  KEYWORD(16, u"AcpiEx", AcpiExFromText) \
  KEYWORD(17, u"AcpiExp", AcpiExpFromText) \
  KEYWORD(18, u"AcpiAdr", AcpiAdrFromText)
// clang-format on

ACPI_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
ACPI_KEYWORDS(DEVICEPATH_DECLARE_READER)
// An extended node's three strings must each end with their NUL inside the node.
NodeLengthCheckFunction AcpiExLengthCheck;

}  // namespace devicepath

#endif
