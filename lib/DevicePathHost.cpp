// The installed library's set-up: binds the product's pool calls to malloc and free, or to the caller's boot
// services. Host-only; the product code itself only ever calls through DriverBootServices.
#include "DevicePathHost.h"

#include <stdlib.h>

#include "PoolServices.h"

namespace {

EFI_STATUS EFIAPI MallocAllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  // A zero-byte request still gives a block of its own, as firmware pools do.
  *Buffer = malloc(Size == 0 ? 1 : Size);
  return *Buffer == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI MallocFreePool(VOID *Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  free(Buffer);
  return EFI_SUCCESS;
}

// Every other slot stays NULL: the library calls none of them.
EFI_BOOT_SERVICES MallocServices;
DEVICE_PATH_TABLES BoundTables{KeywordReaderTable, NodeWriterTable, NodeLengthTable, nullptr};

}  // namespace

extern "C" const DEVICE_PATH_TABLES *DevicePathHostInitialize(EFI_BOOT_SERVICES *BootServices) {
  MallocServices.AllocatePool = MallocAllocatePool;
  MallocServices.FreePool = MallocFreePool;
  EFI_BOOT_SERVICES *Bound = BootServices != nullptr ? BootServices : &MallocServices;
  // Node readers and writers allocate through DriverBootServices, the conversions through the tables: both
  // must name the same pool, since blocks pass between them.
  DriverBootServices = Bound;
  BoundTables.BootServices = Bound;
  return &BoundTables;
}

extern "C" VOID DevicePathHostFree(VOID *Block) {
  if (Block != nullptr && DriverBootServices != nullptr) DriverBootServices->FreePool(Block);
}

extern "C" const CHAR8 *DevicePathLibraryVersion(void) { return PCIHOOK_VERSION; }
