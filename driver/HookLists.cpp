// The platform's hook lists, fixed at build time. This configuration has no hooks: each list holds only
// its ending entry, so every operation answers EFI_UNSUPPORTED. A platform builds the image with its own
// lists instead by naming its file in PCIHOOK_HOOK_LISTS (examples/ holds one).
#include "PciDeviceHookLists.h"

const PCI_HOOK_LIST0_ENTRY HookList0[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST1_ENTRY HookList1[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST2_ENTRY HookList2[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST3_ENTRY HookList3[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST4_ENTRY HookList4[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST5_ENTRY HookList5[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST6_ENTRY HookList6[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST7_ENTRY HookList7[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST8_ENTRY HookList8[] = {PCI_HOOK_LIST_END};
