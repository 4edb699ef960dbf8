#include "BenchCases.h"

#include <cstdlib>

#include "FirmwareServices.h"
#include "HostFirmware.h"

namespace {

// The pool on malloc, as the baselines allocate: the host firmware's pool keeps books on every block (a
// table of live blocks, poison on fresh and freed ones) that a firmware pool does not, and timing them
// would measure the test support, not the library.
EFI_STATUS EFIAPI MallocAllocatePool(EFI_MEMORY_TYPE, UINTN Size, VOID **Buffer) {
  if (Buffer == nullptr) return EFI_INVALID_PARAMETER;
  *Buffer = malloc(Size == 0 ? 1 : Size);
  return *Buffer == nullptr ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

EFI_STATUS EFIAPI MallocFreePool(VOID *Buffer) {
  free(Buffer);
  return EFI_SUCCESS;
}

}  // namespace

const std::vector<BenchCase> &AllCases() {
  static EFI_BOOT_SERVICES MallocBootServices;
  static const std::vector<BenchCase> Cases = [] {
    // No call log, as for any tool; the other services are the host firmware's.
    host::Reset();
    MallocBootServices = *host::BootServices();
    MallocBootServices.AllocatePool = MallocAllocatePool;
    MallocBootServices.FreePool = MallocFreePool;
    DriverSystemTable = host::SystemTable();
    DriverBootServices = &MallocBootServices;
    DriverRuntimeServices = host::RuntimeServices();
    std::vector<BenchCase> All;
    AddFormatCases(All);
    AddScanCases(All);
    AddPathCases(All);
    AddStrictCases(All);
    return All;
  }();
  return Cases;
}
