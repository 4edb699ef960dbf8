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

// End nodes (EndNodes.cpp).
VOID EFIAPI EndInstanceToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                              BOOLEAN AllowShortcuts);

}  // namespace devicepath

#endif
