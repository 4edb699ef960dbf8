// Host firmware: boot and runtime services backed by the host, for tests, the image loader and devpath.
// One instance per process; Reset() puts it back to a fresh boot.
#ifndef PCIHOOK_HOST_FIRMWARE_H
#define PCIHOOK_HOST_FIRMWARE_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FirmwareTables.h"

namespace host {

// One service call as the call log keeps it: the service's name and its leading plain arguments.
struct ServiceCall {
  std::string Service;
  std::vector<uint64_t> Arguments;
};

// Pool statistics since the last Reset().
struct PoolReport {
  uint64_t LiveBlocks = 0;
  uint64_t LiveBytes = 0;
  uint64_t Allocations = 0;   // successful AllocatePool calls
  uint64_t DoubleFrees = 0;   // FreePool of a block that was already freed
  uint64_t ForeignFrees = 0;  // FreePool of an address the pool never handed out
};

// Fresh boot: frees every live block, empties the variable store, protocol database and call log,
// clears fault injection.
void Reset();

EFI_SYSTEM_TABLE *SystemTable();
EFI_BOOT_SERVICES *BootServices();
EFI_RUNTIME_SERVICES *RuntimeServices();

// Pool.
PoolReport Pool();
bool IsLiveBlock(const void *Block);
size_t BlockSize(const void *Block);  // 0 for an address that is not a live block
// The Nth AllocatePool call from now (1 = the next) fails with EFI_OUT_OF_RESOURCES; 0 turns this off.
void FailAllocation(uint64_t Nth);
// Frees a block on behalf of a test or tool without logging a call.
void ReleaseBlock(void *Block);

// Variable store.
void SetVariable(const std::u16string &Name, const EFI_GUID &Vendor, uint32_t Attributes,
                 const std::vector<uint8_t> &Data);
void DeleteVariable(const std::u16string &Name, const EFI_GUID &Vendor);

// Protocol database.
struct InstalledProtocol {
  EFI_HANDLE Handle;
  EFI_GUID Protocol;
  void *Interface;
};
std::vector<InstalledProtocol> Protocols();
size_t HandleCount();

// Call log, oldest first. Calls are logged only while recording is on (RecordCalls(true)); it is off at
// start-up and Reset() leaves it as it is. The test fixture turns it on; tools and benchmarks leave it off.
const std::vector<ServiceCall> &Calls();
std::vector<std::string> CallNames();
void ClearCalls();
void RecordCalls(bool On);

}  // namespace host

#endif
