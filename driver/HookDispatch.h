// The three ways an operation walks its hook list (PciDeviceHookLists.h). C++ only: the operations use it,
// and tests run the same walks over lists of their own (any entry with VendorId, DeviceId and Hook).
#ifndef PCIHOOK_HOOK_DISPATCH_H
#define PCIHOOK_HOOK_DISPATCH_H

#include "PciDeviceHookLists.h"

namespace hooks {

// Both identifiers equal, or an entry whose identifiers are both 0 (a wildcard). An entry with only one
// identifier 0 is no wildcard.
inline bool Matches(UINT16 VendorId, UINT16 DeviceId, const PCI_DEVICE_RECORD *Record) {
  const bool Wildcard = VendorId == 0 && DeviceId == 0;
  return Wildcard || (VendorId == Record->VendorId && DeviceId == Record->DeviceId);
}

// First error: each matching hook's status becomes the result, and an error (EFI_UNSUPPORTED included)
// ends the walk at once.
template <typename EntryType, typename... Values>
EFI_STATUS WalkFirstError(const EntryType *List, PCI_DEVICE_RECORD *Record, Values... Rest) {
  EFI_STATUS Result = EFI_UNSUPPORTED;
  for (const auto *Entry = List; Entry->Hook != nullptr; ++Entry) {
    if (!Matches(Entry->VendorId, Entry->DeviceId, Record)) continue;
    Result = Entry->Hook(Record, Rest...);
    if (EFI_ERROR(Result)) return Result;
  }
  return Result;
}

// Any success: EFI_SUCCESS from one matching hook is the answer unless a later hook fails with an error
// other than EFI_UNSUPPORTED; EFI_UNSUPPORTED and warnings only let the walk go on.
template <typename EntryType>
EFI_STATUS WalkAnySuccess(const EntryType *List, PCI_DEVICE_RECORD *Record) {
  EFI_STATUS Result = EFI_UNSUPPORTED;
  for (const auto *Entry = List; Entry->Hook != nullptr; ++Entry) {
    if (!Matches(Entry->VendorId, Entry->DeviceId, Record)) continue;
    const EFI_STATUS Status = Entry->Hook(Record);
    if (EFI_ERROR(Status) && Status != EFI_UNSUPPORTED) return Status;
    if (Status == EFI_SUCCESS) Result = EFI_SUCCESS;
  }
  return Result;
}

// Last status: every hook runs, whatever its identifiers, and the last one's status is the answer.
template <typename EntryType, typename... Values>
EFI_STATUS WalkLastStatus(const EntryType *List, Values... Arguments) {
  EFI_STATUS Result = EFI_UNSUPPORTED;
  for (const auto *Entry = List; Entry->Hook != nullptr; ++Entry) Result = Entry->Hook(Arguments...);
  return Result;
}

}  // namespace hooks

#endif
