/* A sample platform's hook lists for PciDeviceHook.efi, written in C. The image is built with them when the
   build is configured with
       cmake --preset host -DPCIHOOK_HOOK_LISTS=$PWD/examples/SamplePlatformHooks.c
   Three lists have hooks; the other six hold only their ending entry, so their operations answer
   EFI_UNSUPPORTED for every device. Hooks run on the caller's thread during PCI enumeration, and, like the
   rest of the driver, may call no C library: only what the driver's headers declare. */
#include "PciDeviceHookLists.h"

/* HookOperation0 for the platform's onboard network controller, 8086:15B8, found by its identifiers: the
   platform takes the device, so the operation answers EFI_SUCCESS for it. */
static EFI_STATUS EFIAPI ClaimOnboardNetwork(PCI_DEVICE_RECORD *Record) {
  (void)Record;
  return EFI_SUCCESS;
}

/* HookOperation4 for the platform's storage controller, 1B21:0612, which decodes only 32-bit addresses: a
   value at or above 4 GiB is refused with an error, which ends the walk and is the operation's answer. */
static EFI_STATUS EFIAPI LimitStorageTo32Bits(PCI_DEVICE_RECORD *Record, UINT64 Value) {
  (void)Record;
  return Value > 0xFFFFFFFFULL ? EFI_OUT_OF_RESOURCES : EFI_SUCCESS;
}

/* HookOperation8 for every device (the 0/0 entry). This platform's resource code knows type codes 0 to 5
   only; the driver has already rewritten 6 and 7 to 4 and 5 below the 8086:1901 bridge, so a 6 or 7 that
   is still there belongs to another device, or the "Setup" variable switched the rewrite off. */
static EFI_STATUS EFIAPI CheckResourceTypes(PCI_DEVICE_RECORD *Record) {
  for (unsigned Index = 0; Index < PCI_DEVICE_RESOURCE_COUNT; ++Index) {
    const UINT32 Type = Record->Resources[Index].ResourceType;
    if (Type == 6 || Type == 7) return EFI_UNSUPPORTED;
  }
  return EFI_SUCCESS;
}

const PCI_HOOK_LIST0_ENTRY HookList0[] = {{0x8086, 0x15B8, ClaimOnboardNetwork}, PCI_HOOK_LIST_END};
const PCI_HOOK_LIST1_ENTRY HookList1[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST2_ENTRY HookList2[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST3_ENTRY HookList3[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST4_ENTRY HookList4[] = {{0x1B21, 0x0612, LimitStorageTo32Bits}, PCI_HOOK_LIST_END};
const PCI_HOOK_LIST5_ENTRY HookList5[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST6_ENTRY HookList6[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST7_ENTRY HookList7[] = {PCI_HOOK_LIST_END};
const PCI_HOOK_LIST8_ENTRY HookList8[] = {{0, 0, CheckResourceTypes}, PCI_HOOK_LIST_END};
