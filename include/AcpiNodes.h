/* ACPI node layouts and the compressed EISA identifier they name devices by. */
#ifndef PCIHOOK_ACPI_NODES_H
#define PCIHOOK_ACPI_NODES_H

#include "DevicePath.h"

PCIHOOK_EXTERN_C_BEGIN

/* Compressed EISA identifier: three five-bit letters (the first in bits 10 to 14, the third in bits 0 to 4;
   "A" is 1) and a 16-bit product number in the upper half. The letters "PNP" are 0x41D0. */
#define EISA_PNP_LETTERS 0x41D0u
#define EISA_PRODUCT(Id) ((UINT32)(Id) >> 16)
#define EISA_LETTERS(Id) ((UINT32)(Id)&0xFFFFu)

/* Product numbers of the PNP identifiers that have short forms. */
#define EISA_PRODUCT_PCI_ROOT 0x0A03u
#define EISA_PRODUCT_PCIE_ROOT 0x0A08u
#define EISA_PRODUCT_FLOPPY 0x0604u
#define EISA_PRODUCT_KEYBOARD 0x0301u
#define EISA_PRODUCT_SERIAL 0x0501u
#define EISA_PRODUCT_PARALLEL_PORT 0x0401u

/* Node SubTypes of Type ACPI_DEVICE_PATH. */
#define ACPI_DP 0x01
#define ACPI_EXTENDED_DP 0x02
#define ACPI_ADR_DP 0x03

/* Multi-byte fields are kept as bytes (little-endian): nodes may start at any address inside a path. */

/* ACPI_HID_DEVICE_PATH */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 HID[4];
  UINT8 UID[4];
} ACPI_HID_DEVICE_PATH;
LAYOUT_SIZE(ACPI_HID_DEVICE_PATH, 12);
LAYOUT_OFFSET(ACPI_HID_DEVICE_PATH, HID, 4);
LAYOUT_OFFSET(ACPI_HID_DEVICE_PATH, UID, 8);

/* ACPI_EXTENDED_HID_DEVICE_PATH: followed by HIDSTR, UIDSTR and CIDSTR, each NUL-terminated, in that order. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 HID[4];
  UINT8 UID[4];
  UINT8 CID[4];
} ACPI_EXTENDED_HID_DEVICE_PATH;
LAYOUT_SIZE(ACPI_EXTENDED_HID_DEVICE_PATH, 16);
LAYOUT_OFFSET(ACPI_EXTENDED_HID_DEVICE_PATH, HID, 4);
LAYOUT_OFFSET(ACPI_EXTENDED_HID_DEVICE_PATH, UID, 8);
LAYOUT_OFFSET(ACPI_EXTENDED_HID_DEVICE_PATH, CID, 12);

/* ACPI_ADR_DEVICE_PATH: the first address; further ones follow, 4 bytes each, up to the node's Length. */
typedef struct {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ADR[4];
} ACPI_ADR_DEVICE_PATH;
LAYOUT_SIZE(ACPI_ADR_DEVICE_PATH, 8);
LAYOUT_OFFSET(ACPI_ADR_DEVICE_PATH, ADR, 4);

/* The compressed identifier of a text such as "PNP0A03": the low five bits of the first three characters
   (a text of fewer gives 0 for each missing one and product 0), then a hexadecimal product number from the
   fourth, of which the low 16 bits are kept. */
UINT32 EisaIdFromText(const CHAR16 *Text);

PCIHOOK_EXTERN_C_END

#endif
