// The platform's hook lists, fixed at build time. This configuration has no hooks: each list holds only
// its ending entry, so every operation answers EFI_UNSUPPORTED.
#include "HookDispatch.h"

extern "C" {
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList0[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList1[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList2[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_TWO_VALUES_BYTE> HookList3[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_VALUE> HookList4[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_VALUE_BYTE> HookList5[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD_TWO_VALUES> HookList6[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_THREE_VALUES> HookList7[] = {{0, 0, nullptr}};
const PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> HookList8[] = {{0, 0, nullptr}};
}
