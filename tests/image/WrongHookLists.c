/* Hook lists that must not compile for the image, one for each case the build defines: a hook whose shape
   is not its list's, and a list defined with another list's entry type. */
#include "PciDeviceHookLists.h"

static EFI_STATUS EFIAPI RecordOnly(PCI_DEVICE_RECORD *Record) {
  (void)Record;
  return EFI_SUCCESS;
}

#if defined(HOOK_OF_ANOTHER_SHAPE)
/* HookList3's hooks take the record, two values and a byte. */
const PCI_HOOK_LIST3_ENTRY HookList3[] = {{0x8086, 0x1234, RecordOnly}, PCI_HOOK_LIST_END};
#elif defined(ENTRIES_OF_ANOTHER_LIST)
const PCI_HOOK_LIST0_ENTRY HookList7[] = {{0x8086, 0x1234, RecordOnly}, PCI_HOOK_LIST_END};
#endif
