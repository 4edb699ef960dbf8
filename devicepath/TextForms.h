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

// Messaging network nodes (NetworkNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI MacFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI Ipv4FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI Ipv6FromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI IscsiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI VlanFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI DnsFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI UriFromText(CHAR16 *ParameterText);
VOID EFIAPI MacToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI Ipv4ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI Ipv6ToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI IscsiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                        BOOLEAN AllowShortcuts);
VOID EFIAPI VlanToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI DnsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
VOID EFIAPI UriToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN AllowShortcuts);
// Whether the text reads back to the node: a target name or URI that fills its node and holds no comma, a
// DNS list of one or more whole entries.
BOOLEAN EFIAPI IscsiLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI DnsLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);
BOOLEAN EFIAPI UriLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts);

// Messaging wireless nodes (WirelessNodes.cpp).
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BluetoothFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI WiFiFromText(CHAR16 *ParameterText);
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BluetoothLeFromText(CHAR16 *ParameterText);
VOID EFIAPI BluetoothToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                            BOOLEAN AllowShortcuts);
VOID EFIAPI WiFiToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                       BOOLEAN AllowShortcuts);
VOID EFIAPI BluetoothLeToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

// Media nodes (MediaNodes.cpp).

// End nodes (EndNodes.cpp).
VOID EFIAPI EndInstanceToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

}  // namespace devicepath

#endif
