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

// ACPI nodes (AcpiNodes.cpp).

// BBS nodes (BbsNodes.cpp).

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

// A vendor node of the given kind from "Guid,HexData"; NULL when it cannot be created or the data would not
// fit its Length. The VenHw, VenMsg and VenMedia readers call it.
extern "C" EFI_DEVICE_PATH_PROTOCOL *VendorNodeFromText(CHAR16 *ParameterText, UINT8 Type, UINT8 SubType);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenHwFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenMsgFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenMediaFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenPcAnsiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenVt100FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenVt100PlusFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VenUtf8FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UartFlowCtrlFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI SasFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI DebugPortFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UartFromText(CHAR16 *ParameterText);
// One writer for the hardware, messaging and media vendor nodes; short forms only for messaging GUIDs.
VOID EFIAPI VendorToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts);
VOID EFIAPI UartToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
// The UART flow-control and SAS short forms read fields past the GUID.
BOOLEAN EFIAPI VendorLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Messaging network nodes (NetworkNodes.cpp).

// Messaging wireless nodes (WirelessNodes.cpp).

// Media nodes (MediaNodes.cpp).

// End nodes (EndNodes.cpp).
VOID EFIAPI EndInstanceToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

}  // namespace devicepath

#endif
