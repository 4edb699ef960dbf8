/*
 * Holds the firmware table pointers and the flag switching type adjustment.
 */
#include "FirmwareServices.h"

extern "C" {
EFI_SYSTEM_TABLE *DriverSystemTable;
EFI_RUNTIME_SERVICES *DriverRuntimeServices;
BOOLEAN ResourceTypeAdjustEnabled = TRUE;
}
