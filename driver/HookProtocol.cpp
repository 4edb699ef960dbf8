// The nine operations of PCI_DEVICE_HOOK_PROTOCOL, each a walk over its own hook list, and the platform's
// resource type adjustment that HookOperation8 applies first.
#include "FirmwareServices.h"
#include "HookDispatch.h"

namespace {

// A record is adjusted when the ancestor TestedAncestor picks for it carries both of these
// identifiers.
constexpr UINT16 kAdjustedBridgeVendorId = 0x8086;
constexpr UINT16 kAdjustedBridgeDeviceId = 0x1901;

// The ancestor directly below the top of the tree; the record's own parent when that parent is the top.
const PCI_DEVICE_RECORD *TestedAncestor(const PCI_DEVICE_RECORD *Record) {
  // Record->Parent must not be null; AdjustResourceTypes tests that first. With a chain Top, A, B,
  // C, the walk for C starts at B, moves to A because B's grandparent exists, and stops there
  // because Top has no parent.
  const PCI_DEVICE_RECORD *Ancestor = Record->Parent;
  while (Ancestor->Parent != nullptr && Ancestor->Parent->Parent != nullptr) Ancestor = Ancestor->Parent;
  return Ancestor;
}

}  // namespace

extern "C" {

VOID AdjustResourceTypes(PCI_DEVICE_RECORD *Record) {
  if (Record->Parent == nullptr || !ResourceTypeAdjustEnabled) return;
  const PCI_DEVICE_RECORD *Ancestor = TestedAncestor(Record);
  if (Ancestor->VendorId != kAdjustedBridgeVendorId || Ancestor->DeviceId != kAdjustedBridgeDeviceId) return;
  for (PCI_RESOURCE_DESCRIPTOR &Resource : Record->Resources) {
    // The two tests cannot chain: 6 becomes 4 and 7 becomes 5, and neither result matches a test.
    // Running the adjustment again on the same record therefore changes nothing.
    if (Resource.ResourceType == 6) Resource.ResourceType = 4;
    if (Resource.ResourceType == 7) Resource.ResourceType = 5;
  }
}

// A hook that answers EFI_UNSUPPORTED does not hide another hook's success here, unlike in the
// first-error walks.
EFI_STATUS EFIAPI HookOperation0(PCI_DEVICE_RECORD *Record) { return hooks::WalkAnySuccess(HookList0, Record); }

EFI_STATUS EFIAPI HookOperation1(PCI_DEVICE_RECORD *Record) { return hooks::WalkFirstError(HookList1, Record); }

EFI_STATUS EFIAPI HookOperation2(PCI_DEVICE_RECORD *Record) { return hooks::WalkFirstError(HookList2, Record); }

EFI_STATUS EFIAPI HookOperation3(PCI_DEVICE_RECORD *Record, UINT64 Value1, UINT64 Value2, UINT8 Byte) {
  return hooks::WalkFirstError(HookList3, Record, Value1, Value2, Byte);
}

EFI_STATUS EFIAPI HookOperation4(PCI_DEVICE_RECORD *Record, UINT64 Value) {
  return hooks::WalkFirstError(HookList4, Record, Value);
}

EFI_STATUS EFIAPI HookOperation5(PCI_DEVICE_RECORD *Record, UINT64 Value, UINT8 Byte) {
  return hooks::WalkFirstError(HookList5, Record, Value, Byte);
}

EFI_STATUS EFIAPI HookOperation6(PCI_DEVICE_RECORD *Record, UINT64 Value1, UINT64 Value2) {
  return hooks::WalkFirstError(HookList6, Record, Value1, Value2);
}

// There is no record to match, so the identifiers in HookList7 are ignored.
EFI_STATUS EFIAPI HookOperation7(UINT64 Value1, UINT64 Value2, UINT64 Value3) {
  return hooks::WalkLastStatus(HookList7, Value1, Value2, Value3);
}

EFI_STATUS EFIAPI HookOperation8(PCI_DEVICE_RECORD *Record) {
  // This runs before the walk so that the hooks see the rewritten types. The rewrite stays in the
  // record whatever the walk answers.
  AdjustResourceTypes(Record);
  return hooks::WalkFirstError(HookList8, Record);
}
}
