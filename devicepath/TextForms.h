// The readers and writers of each node family, as the two tables list them.
#ifndef PCIHOOK_DEVICEPATH_TEXT_FORMS_H
#define PCIHOOK_DEVICEPATH_TEXT_FORMS_H

#include "DevicePathTables.h"

namespace devicepath {

// Generic forms: a node of any kind from raw data bytes (GenericNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI HardwarePathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiPathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MsgFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MediaPathFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BbsPathFromText(CHAR16 *ParameterText);

// Hardware nodes (HardwareNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PcCardFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MemoryMappedFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI CtrlFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BmcFromText(CHAR16 *ParameterText);
VOID EFIAPI PciToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI PcCardToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI MemoryMappedToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                               BOOLEAN AllowShortcuts);
VOID EFIAPI CtrlToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI BmcToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);

// ACPI nodes (AcpiNodes.cpp). The six short forms of PNP identifiers build the ACPI node too.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciRootFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI PcieRootFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI FloppyFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI KeyboardFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SerialFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI ParallelPortFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiExFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiExpFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI AcpiAdrFromText(CHAR16 *ParameterText);
VOID EFIAPI AcpiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI AcpiExToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI AcpiAdrToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                          BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI AcpiExLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// BBS nodes (BbsNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BbsFromText(CHAR16 *ParameterText);
VOID EFIAPI BbsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI BbsLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Messaging storage and bus nodes (StorageNodes.cpp), and the SAS topology group they share with the SAS
// vendor node (SasTopology.cpp).

// The SAS topology group: its four parameter texts (SASSATA, Location, Connect, DriveBay; the caller splits
// them, so a form's later parameters stay where they are) to the 16-bit DeviceTopology word, and the word
// back to the group's four texts joined by commas, with no comma before or after them.
UINT16 SasTopologyFromText(const CHAR16 *SasSata, const CHAR16 *Location, const CHAR16 *Connect,
                           const CHAR16 *DriveBay);
VOID SasTopologyToText(TEXT_ACCUMULATOR *Accumulator, UINT16 DeviceTopology);

// Messaging USB nodes (UsbNodes.cpp).

// Vendor-defined nodes and UART (VendorNodes.cpp, UartNodes.cpp).

// Messaging network nodes (NetworkNodes.cpp).

// Messaging wireless nodes (WirelessNodes.cpp).

// Media nodes (MediaNodes.cpp).

// End nodes (EndNodes.cpp).
VOID EFIAPI EndInstanceToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

}  // namespace devicepath

#endif
