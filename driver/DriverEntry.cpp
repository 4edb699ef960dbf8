// Placeholder entry until start-up is built.
#include "FirmwareTables.h"

extern "C" EFI_STATUS EFIAPI PciDeviceHookEntry(EFI_HANDLE, EFI_SYSTEM_TABLE *) { return EFI_UNSUPPORTED; }
