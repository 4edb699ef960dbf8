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
