#include "BenchCases.h"

#include "FirmwareServices.h"
#include "HostFirmware.h"

const std::vector<BenchCase> &AllCases() {
  static const std::vector<BenchCase> Cases = [] {
    // The library allocates from the host firmware's pool; no call log, as for any tool.
    host::Reset();
    DriverSystemTable = host::SystemTable();
    DriverBootServices = host::BootServices();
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
