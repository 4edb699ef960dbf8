/* The nine hook lists that PciDeviceHook.efi is built with, as a platform's own C or C++ file defines them
   (driver/HookLists.cpp holds the shipped, empty ones; PCIHOOK_HOOK_LISTS names another file).

   Each list has its own entry type and hook type, named after it: HookList3 is an array of
   PCI_HOOK_LIST3_ENTRY whose hooks are PCI_HOOK_LIST3_HOOK. A hook of another shape in a list, or a list of
   another list's entries, does not compile, and the compiler's message names the list's hook or entry type.
   Every list ends with PCI_HOOK_LIST_END (an entry whose Hook is NULL); the walk stops there. */
#ifndef PCIHOOK_PCI_DEVICE_HOOK_LISTS_H
#define PCIHOOK_PCI_DEVICE_HOOK_LISTS_H

#include "PciDeviceHook.h"

PCIHOOK_EXTERN_C_BEGIN

/* Each list's hook shape: the parameters of its operation (HookOperation0 to HookOperation8). */
typedef PCI_HOOK_RECORD PCI_HOOK_LIST0_HOOK;                 /* Record */
typedef PCI_HOOK_RECORD PCI_HOOK_LIST1_HOOK;                 /* Record */
typedef PCI_HOOK_RECORD PCI_HOOK_LIST2_HOOK;                 /* Record */
typedef PCI_HOOK_RECORD_TWO_VALUES_BYTE PCI_HOOK_LIST3_HOOK; /* Record, Value1, Value2, Byte */
typedef PCI_HOOK_RECORD_VALUE PCI_HOOK_LIST4_HOOK;           /* Record, Value */
typedef PCI_HOOK_RECORD_VALUE_BYTE PCI_HOOK_LIST5_HOOK;      /* Record, Value, Byte */
typedef PCI_HOOK_RECORD_TWO_VALUES PCI_HOOK_LIST6_HOOK;      /* Record, Value1, Value2 */
typedef PCI_HOOK_THREE_VALUES PCI_HOOK_LIST7_HOOK;           /* Value1, Value2, Value3; every entry runs */
typedef PCI_HOOK_RECORD PCI_HOOK_LIST8_HOOK;                 /* Record, after AdjustResourceTypes */

/* One row of list N: the identifiers it applies to (both 0 for every device) and its hook. Every list's
   entry is laid out as PCI_DEVICE_HOOK_ENTRY: 16 bytes, DeviceId at 2, Hook at 8. */
#define PCI_HOOK_LIST_ENTRY_TYPE(HookType) \
  struct {                                 \
    UINT16 VendorId;                       \
    UINT16 DeviceId;                       \
    HookType Hook;                         \
  }
#define PCI_HOOK_LIST_ENTRY_LAYOUT(Type) \
  LAYOUT_SIZE(Type, 16);                 \
  LAYOUT_OFFSET(Type, VendorId, 0);      \
  LAYOUT_OFFSET(Type, DeviceId, 2);      \
  LAYOUT_OFFSET(Type, Hook, 8)

typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST0_HOOK) PCI_HOOK_LIST0_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST1_HOOK) PCI_HOOK_LIST1_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST2_HOOK) PCI_HOOK_LIST2_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST3_HOOK) PCI_HOOK_LIST3_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST4_HOOK) PCI_HOOK_LIST4_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST5_HOOK) PCI_HOOK_LIST5_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST6_HOOK) PCI_HOOK_LIST6_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST7_HOOK) PCI_HOOK_LIST7_ENTRY;
typedef PCI_HOOK_LIST_ENTRY_TYPE(PCI_HOOK_LIST8_HOOK) PCI_HOOK_LIST8_ENTRY;
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST0_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST1_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST2_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST3_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST4_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST5_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST6_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST7_ENTRY);
PCI_HOOK_LIST_ENTRY_LAYOUT(PCI_HOOK_LIST8_ENTRY);

/* The entry that ends every list. */
#define PCI_HOOK_LIST_END \
  { 0, 0, NULL }

/* Declared here so that a C++ definition gets C linkage (a const array would otherwise be internal to its
   file) and a definition of the wrong type is refused with the list named. */
extern const PCI_HOOK_LIST0_ENTRY HookList0[];
extern const PCI_HOOK_LIST1_ENTRY HookList1[];
extern const PCI_HOOK_LIST2_ENTRY HookList2[];
extern const PCI_HOOK_LIST3_ENTRY HookList3[];
extern const PCI_HOOK_LIST4_ENTRY HookList4[];
extern const PCI_HOOK_LIST5_ENTRY HookList5[];
extern const PCI_HOOK_LIST6_ENTRY HookList6[];
extern const PCI_HOOK_LIST7_ENTRY HookList7[];
extern const PCI_HOOK_LIST8_ENTRY HookList8[];

PCIHOOK_EXTERN_C_END

#endif
