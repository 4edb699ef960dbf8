// The hook lists and the three ways an operation walks its list. C++ only: the operations use it, and tests
// run the same walks over lists of their own.
#ifndef PCIHOOK_HOOK_DISPATCH_H
#define PCIHOOK_HOOK_DISPATCH_H

#include "PciDeviceHook.h"

// Fixed when the image is built; each ends at its first entry with a NULL Hook.
extern "C" {
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList0[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList1[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList2[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_TWO_VALUES_BYTE> HookList3[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_VALUE> HookList4[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_VALUE_BYTE> HookList5[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_TWO_VALUES> HookList6[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_THREE_VALUES> HookList7[];
extern const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList8[];
}

namespace hooks {

// Both identifiers equal, or an entry whose identifiers are both 0 (a wildcard). An entry with only one
// identifier 0 is no wildcard.
inline bool Matches(UINT16 VendorId, UINT16 DeviceId, const PCI_DEVICE_RECORD *Record) {
  const bool Wildcard = VendorId == 0 && DeviceId == 0;
  return Wildcard || (VendorId == Record->VendorId && DeviceId == Record->DeviceId);
}

// First error: each matching hook's status becomes the result, and an error (EFI_UNSUPPORTED included)
// ends the walk at once.
template <typename HookType, typename... Values>
EFI_STATUS WalkFirstError(const PCI_DEVICE_HOOK_ENTRY<HookType> *List, PCI_DEVICE_RECORD *Record, Values... Rest) {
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
template <typename HookType>
EFI_STATUS WalkAnySuccess(const PCI_DEVICE_HOOK_ENTRY<HookType> *List, PCI_DEVICE_RECORD *Record) {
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
template <typename HookType, typename... Values>
EFI_STATUS WalkLastStatus(const PCI_DEVICE_HOOK_ENTRY<HookType> *List, Values... Arguments) {
  EFI_STATUS Result = EFI_UNSUPPORTED;
  for (const auto *Entry = List; Entry->Hook != nullptr; ++Entry) Result = Entry->Hook(Arguments...);
  return Result;
}

}  // namespace hooks

#endif
