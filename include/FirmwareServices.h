/* Driver-wide state: the firmware tables start-up keeps, and the one policy flag. */
#ifndef PCIHOOK_FIRMWARE_SERVICES_H
#define PCIHOOK_FIRMWARE_SERVICES_H

#include "FirmwareTables.h"

PCIHOOK_EXTERN_C_BEGIN

extern EFI_SYSTEM_TABLE *DriverSystemTable;
extern EFI_BOOT_SERVICES *DriverBootServices; /* every pool call of the library goes through it */
extern EFI_RUNTIME_SERVICES *DriverRuntimeServices;
extern BOOLEAN ResourceTypeAdjustEnabled;

/* The image entry point: sets the state above and installs PCI_DEVICE_HOOK_PROTOCOL on a new handle. */
EFI_STATUS EFIAPI PciDeviceHookEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

PCIHOOK_EXTERN_C_END

#endif
