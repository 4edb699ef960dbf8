/* PciDeviceHook.efi's own state: the firmware tables start-up keeps and the one policy flag, beside the
   pool seam (PoolServices.h) that its entry point sets too. */
#ifndef PCIHOOK_FIRMWARE_SERVICES_H
#define PCIHOOK_FIRMWARE_SERVICES_H

#include "FirmwareTables.h"
#include "PoolServices.h"

PCIHOOK_EXTERN_C_BEGIN

extern EFI_SYSTEM_TABLE *DriverSystemTable;
extern EFI_RUNTIME_SERVICES *DriverRuntimeServices;
extern BOOLEAN ResourceTypeAdjustEnabled;

/* The image entry point: sets the state above and installs PCI_DEVICE_HOOK_PROTOCOL on a new handle. */
EFI_STATUS EFIAPI PciDeviceHookEntry(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

PCIHOOK_EXTERN_C_END

#endif
