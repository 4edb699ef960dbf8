// Start-up and HookOperation8 cases as data, with runners that boot a given entry point in the host
// firmware and check each case through the protocol found by its GUID. The host build's driver tests run
// them with PciDeviceHookEntry; the image tests can run the very same tables with the entry point of the
// loaded PciDeviceHook.efi. Every runner expects a fresh host firmware (a FirmwareTest) and returns the
// number of pool blocks it leaves live on purpose (the installed interface), for ExpectLiveBlocks.
#ifndef PCIHOOK_TESTS_DRIVER_CASES_H
#define PCIHOOK_TESTS_DRIVER_CASES_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "FirmwareTables.h"
#include "PciDeviceHook.h"

namespace driver_cases {

// The "Setup" variable the firmware holds at boot.
struct SetupVariable {
  bool Present = false;
  std::vector<uint8_t> Data;
};
SetupVariable NoSetup();
// Size bytes of filler 0x02 (neither 0 nor 1, so a neighbouring offset read by mistake shows), with the
// two policy bytes set where the variable is long enough to hold them.
SetupVariable SetupOf(size_t Size, uint8_t Byte3295, uint8_t Byte3251);

// A fault the runner puts into the firmware before booting.
enum class Fault {
  None,
  VariableBufferAllocation,  // the first AllocatePool fails
  InterfaceAllocation,       // the second AllocatePool fails
  InstallRefused,            // InstallMultipleProtocolInterfaces returns FaultStatus and installs nothing
  GetVariableWarning,        // GetVariable succeeds but returns the warning FaultStatus
};

struct StartupCase {
  const char *Name;
  SetupVariable Setup;
  Fault Injected;
  EFI_STATUS FaultStatus;
  EFI_STATUS ExpectedStatus;
  bool ExpectedAdjustEnabled;  // seen through HookOperation8 when the protocol is installed
  std::vector<std::string> ExpectedCalls;
};
const std::vector<StartupCase> &StartupCases();
uint64_t RunStartupCase(EFI_IMAGE_ENTRY_POINT Entry, const StartupCase &Case);

struct PciIds {
  UINT16 VendorId;
  UINT16 DeviceId;
};
using ResourceTypes = std::array<UINT32, PCI_DEVICE_RESOURCE_COUNT>;

struct AdjustCase {
  const char *Name;
  bool AdjustEnabled;  // booted with a "Setup" that leaves the adjustment on, or one that switches it off
  PciIds Device;
  std::vector<PciIds> Ancestors;  // Parent first, the top of the tree last; none: the device has no Parent
  ResourceTypes Before;
  ResourceTypes After;
};
const std::vector<AdjustCase> &AdjustCases();
// Calls HookOperation8 twice (the second call must change nothing) and checks that only the expected type
// codes of the device's record changed, and no byte of its ancestors.
uint64_t RunAdjustCase(EFI_IMAGE_ENTRY_POINT Entry, const AdjustCase &Case);

// With the shipped, empty lists: all nine operations answer EFI_UNSUPPORTED; only HookOperation8 touches
// the record.
uint64_t RunEmptyListsCase(EFI_IMAGE_ENTRY_POINT Entry);

// The installed protocol, or NULL.
PCI_DEVICE_HOOK_PROTOCOL *LocateHookProtocol();
// Boots Entry with a "Setup" variable that leaves the adjustment on or switches it off, and returns the
// installed protocol (NULL, with a failure, when there is none).
PCI_DEVICE_HOOK_PROTOCOL *BootForDispatch(EFI_IMAGE_ENTRY_POINT Entry, bool AdjustEnabled);

// A gtest-safe test name from a case name, and the name for gtest to print.
std::string TestName(const char *CaseName);
void PrintTo(const StartupCase &Case, std::ostream *Out);
void PrintTo(const AdjustCase &Case, std::ostream *Out);

}  // namespace driver_cases

#endif
