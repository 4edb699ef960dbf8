/* PCI_DEVICE_HOOK_PROTOCOL, the caller's device record as the driver sees it, and the hook lists' entries. */
#ifndef PCIHOOK_PCI_DEVICE_HOOK_H
#define PCIHOOK_PCI_DEVICE_HOOK_H

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

/* PCI_RESOURCE_DESCRIPTOR: only the type code is the driver's business; the rest is the caller's. */
typedef struct {
  UINT32 ResourceType;
  UINT8 CallerData[60];
} PCI_RESOURCE_DESCRIPTOR;
LAYOUT_SIZE(PCI_RESOURCE_DESCRIPTOR, 64);

#define PCI_DEVICE_RESOURCE_COUNT 7

/* PCI_DEVICE_RECORD: the enumeration code owns this record; the driver relies only on the named fields. */
typedef struct PCI_DEVICE_RECORD PCI_DEVICE_RECORD;
struct PCI_DEVICE_RECORD {
  UINT8 CallerData0[192];
  PCI_DEVICE_RECORD *Parent;
  UINT8 CallerData1[32];
  UINT16 VendorId;
  UINT16 DeviceId;
  UINT8 CallerData2[12];
  PCI_RESOURCE_DESCRIPTOR Resources[PCI_DEVICE_RESOURCE_COUNT];
};
LAYOUT_OFFSET(PCI_DEVICE_RECORD, Parent, 192);
LAYOUT_OFFSET(PCI_DEVICE_RECORD, VendorId, 232);
LAYOUT_OFFSET(PCI_DEVICE_RECORD, DeviceId, 234);
LAYOUT_OFFSET(PCI_DEVICE_RECORD, Resources, 248);
LAYOUT_SIZE(PCI_DEVICE_RECORD, 696);

/* The shapes of the nine operations; a list's hooks have the shape of its operation. */
typedef EFI_STATUS(EFIAPI *PCI_HOOK_RECORD)(PCI_DEVICE_RECORD *Record);
typedef EFI_STATUS(EFIAPI *PCI_HOOK_RECORD_VALUE)(PCI_DEVICE_RECORD *Record, UINT64 Value);
typedef EFI_STATUS(EFIAPI *PCI_HOOK_RECORD_VALUE_BYTE)(PCI_DEVICE_RECORD *Record, UINT64 Value, UINT8 Byte);
typedef EFI_STATUS(EFIAPI *PCI_HOOK_RECORD_TWO_VALUES)(PCI_DEVICE_RECORD *Record, UINT64 Value1, UINT64 Value2);
typedef EFI_STATUS(EFIAPI *PCI_HOOK_RECORD_TWO_VALUES_BYTE)(PCI_DEVICE_RECORD *Record, UINT64 Value1, UINT64 Value2,
                                                            UINT8 Byte);
typedef EFI_STATUS(EFIAPI *PCI_HOOK_THREE_VALUES)(UINT64 Value1, UINT64 Value2, UINT64 Value3);

/* PCI_DEVICE_HOOK_PROTOCOL: nine operations, HookOperation0 first. */
typedef struct {
  PCI_HOOK_RECORD HookOperation0;
  PCI_HOOK_RECORD HookOperation1;
  PCI_HOOK_RECORD HookOperation2;
  PCI_HOOK_RECORD_TWO_VALUES_BYTE HookOperation3;
  PCI_HOOK_RECORD_VALUE HookOperation4;
  PCI_HOOK_RECORD_VALUE_BYTE HookOperation5;
  PCI_HOOK_RECORD_TWO_VALUES HookOperation6;
  PCI_HOOK_THREE_VALUES HookOperation7;
  PCI_HOOK_RECORD HookOperation8;
} PCI_DEVICE_HOOK_PROTOCOL;
LAYOUT_SIZE(PCI_DEVICE_HOOK_PROTOCOL, 72);
LAYOUT_OFFSET(PCI_DEVICE_HOOK_PROTOCOL, HookOperation7, 56);
LAYOUT_OFFSET(PCI_DEVICE_HOOK_PROTOCOL, HookOperation8, 64);

EFI_STATUS EFIAPI HookOperation0(PCI_DEVICE_RECORD *Record);
EFI_STATUS EFIAPI HookOperation1(PCI_DEVICE_RECORD *Record);
EFI_STATUS EFIAPI HookOperation2(PCI_DEVICE_RECORD *Record);
EFI_STATUS EFIAPI HookOperation3(PCI_DEVICE_RECORD *Record, UINT64 Value1, UINT64 Value2, UINT8 Byte);
EFI_STATUS EFIAPI HookOperation4(PCI_DEVICE_RECORD *Record, UINT64 Value);
EFI_STATUS EFIAPI HookOperation5(PCI_DEVICE_RECORD *Record, UINT64 Value, UINT8 Byte);
EFI_STATUS EFIAPI HookOperation6(PCI_DEVICE_RECORD *Record, UINT64 Value1, UINT64 Value2);
EFI_STATUS EFIAPI HookOperation7(UINT64 Value1, UINT64 Value2, UINT64 Value3);
EFI_STATUS EFIAPI HookOperation8(PCI_DEVICE_RECORD *Record);

/* Rewrites resource type codes 6 and 7 to 4 and 5 for a device below the platform's 0x8086:0x1901 bridge,
   when the "Setup" policy allows it. HookOperation8 applies it before its hooks run. */
VOID AdjustResourceTypes(PCI_DEVICE_RECORD *Record);

PCIHOOK_EXTERN_C_END

#ifdef __cplusplus
/* PCI_DEVICE_HOOK_ENTRY: one row of a hook list, typed by the shape of its hooks, so that a hook of another
   shape does not compile into it. A NULL Hook ends the list. C++ only, for lists of any shape (the tests');
   the image's nine lists have the C entry types of PciDeviceHookLists.h, laid out alike. */
template <typename HookType>
struct PCI_DEVICE_HOOK_ENTRY {
  UINT16 VendorId;
  UINT16 DeviceId;
  HookType Hook;
};
typedef PCI_DEVICE_HOOK_ENTRY<PCI_HOOK_RECORD> PCI_RECORD_HOOK_ENTRY; /* every shape lays out alike */
LAYOUT_SIZE(PCI_RECORD_HOOK_ENTRY, 16);
LAYOUT_OFFSET(PCI_RECORD_HOOK_ENTRY, DeviceId, 2);
LAYOUT_OFFSET(PCI_RECORD_HOOK_ENTRY, Hook, 8);
#endif

#endif
