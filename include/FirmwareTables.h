/* The firmware tables this system calls through: system table, boot services, runtime services. */
#ifndef PCIHOOK_FIRMWARE_TABLES_H
#define PCIHOOK_FIRMWARE_TABLES_H

#include "Base.h"

/* Describes firmware-owned memory, so field order and width are a binary contract, not a style
   choice. Control starts at the system table, follows its BootServices or RuntimeServices pointer,
   and calls through a function pointer at a fixed offset. Slots with a typed pointer can be called
   directly; the others only hold their place. The LAYOUT lines state the sizes and offsets
   expected with 8-byte pointers. The same boot services type can also be filled by the program
   itself, as the host library does with its malloc-backed pool. */
PCIHOOK_EXTERN_C_BEGIN

#define EFI_SYSTEM_TABLE_SIGNATURE 0x5453595320494249ULL
#define EFI_BOOT_SERVICES_SIGNATURE 0x56524553544F4F42ULL
#define EFI_RUNTIME_SERVICES_SIGNATURE 0x56524553544E5552ULL

typedef UINT32 EFI_MEMORY_TYPE;
/* These are macros over a UINT32 rather than an enum, so the PoolType argument has a fixed width
   whatever the compiler picks for enums. */
#define EfiReservedMemoryType 0u
#define EfiLoaderCode 1u
#define EfiLoaderData 2u
#define EfiBootServicesCode 3u
#define EfiBootServicesData 4u
#define EfiRuntimeServicesCode 5u
#define EfiRuntimeServicesData 6u

/* EFI_TABLE_HEADER */
typedef struct {
  UINT64 Signature;
  UINT32 Revision;
  /* Counts the bytes of the whole table that begins with this header, not just these 24. */
  UINT32 HeaderSize;
  /* Computed over HeaderSize bytes with this field taken as 0, so changing a slot in a live table
     makes the stored value stale. */
  UINT32 CRC32;
  UINT32 Reserved;
} EFI_TABLE_HEADER;
/* 8 + 4 * 4 = 24 with no padding, which is why the first member after Hdr sits at offset 24 in all
   three tables. */
LAYOUT_SIZE(EFI_TABLE_HEADER, 24);
LAYOUT_OFFSET(EFI_TABLE_HEADER, Revision, 8);
LAYOUT_OFFSET(EFI_TABLE_HEADER, HeaderSize, 12);
LAYOUT_OFFSET(EFI_TABLE_HEADER, CRC32, 16);

/* EFI_TIME */
typedef struct {
  UINT16 Year;
  UINT8 Month;
  UINT8 Day;
  UINT8 Hour;
  UINT8 Minute;
  UINT8 Second;
  /* Fills byte 7, since 2 + 5 single bytes end there, and puts Nanosecond on its 4-byte boundary
     at 8. */
  UINT8 Pad1;
  UINT32 Nanosecond;
  /* Signed minutes relative to UTC, with 2047 meaning that no zone is specified. */
  INT16 TimeZone;
  UINT8 Daylight;
  UINT8 Pad2;
} EFI_TIME;
LAYOUT_SIZE(EFI_TIME, 16);
LAYOUT_OFFSET(EFI_TIME, Month, 2);
LAYOUT_OFFSET(EFI_TIME, Minute, 5);
LAYOUT_OFFSET(EFI_TIME, Nanosecond, 8);
LAYOUT_OFFSET(EFI_TIME, TimeZone, 12);
LAYOUT_OFFSET(EFI_TIME, Daylight, 14);

typedef EFI_STATUS(EFIAPI *EFI_ALLOCATE_POOL)(EFI_MEMORY_TYPE PoolType, UINTN Size, VOID **Buffer);
typedef EFI_STATUS(EFIAPI *EFI_FREE_POOL)(VOID *Buffer);
/* Size comes before Value, the reverse of memset; swapped arguments can still compile. */
typedef VOID(EFIAPI *EFI_SET_MEM)(VOID *Buffer, UINTN Size, UINT8 Value);
/* The variable arguments are pairs of GUID pointer and interface pointer, ended by a NULL; without
   it the firmware reads on past the last pair. */
typedef EFI_STATUS(EFIAPI *EFI_INSTALL_MULTIPLE_PROTOCOL_INTERFACES)(EFI_HANDLE *Handle, ...);
typedef EFI_STATUS(EFIAPI *EFI_LOCATE_PROTOCOL)(EFI_GUID *Protocol, VOID *Registration, VOID **Interface);
/* DataSize goes both ways: the capacity of Data in bytes on entry, the variable's size on return,
   also when the result is EFI_BUFFER_TOO_SMALL. Set it again before each call. */
typedef EFI_STATUS(EFIAPI *EFI_GET_VARIABLE)(CHAR16 *VariableName, EFI_GUID *VendorGuid, UINT32 *Attributes,
                                             UINTN *DataSize, VOID *Data);

/* A slot this system never calls: kept as an untyped pointer so the table keeps its layout. */
typedef VOID *EFI_UNUSED_SERVICE;

/* EFI_BOOT_SERVICES */
typedef struct {
  EFI_TABLE_HEADER Hdr;
  /* Slot n, counted from 0 here, lies at 24 + 8 * n: AllocatePool is slot 5, so 64. To start
     calling an untyped service, change its type in place; adding or removing a line shifts every
     later slot. */
  EFI_UNUSED_SERVICE RaiseTPL;
  EFI_UNUSED_SERVICE RestoreTPL;
  EFI_UNUSED_SERVICE AllocatePages;
  EFI_UNUSED_SERVICE FreePages;
  EFI_UNUSED_SERVICE GetMemoryMap;
  EFI_ALLOCATE_POOL AllocatePool;
  EFI_FREE_POOL FreePool;
  EFI_UNUSED_SERVICE CreateEvent;
  EFI_UNUSED_SERVICE SetTimer;
  EFI_UNUSED_SERVICE WaitForEvent;
  EFI_UNUSED_SERVICE SignalEvent;
  EFI_UNUSED_SERVICE CloseEvent;
  EFI_UNUSED_SERVICE CheckEvent;
  EFI_UNUSED_SERVICE InstallProtocolInterface;
  EFI_UNUSED_SERVICE ReinstallProtocolInterface;
  EFI_UNUSED_SERVICE UninstallProtocolInterface;
  EFI_UNUSED_SERVICE HandleProtocol;
  /* Slot 17, at 160; dropping it would move LocateProtocol and the other later services 8 bytes
     down. */
  VOID *Reserved;
  EFI_UNUSED_SERVICE RegisterProtocolNotify;
  EFI_UNUSED_SERVICE LocateHandle;
  EFI_UNUSED_SERVICE LocateDevicePath;
  EFI_UNUSED_SERVICE InstallConfigurationTable;
  EFI_UNUSED_SERVICE LoadImage;
  EFI_UNUSED_SERVICE StartImage;
  EFI_UNUSED_SERVICE Exit;
  EFI_UNUSED_SERVICE UnloadImage;
  EFI_UNUSED_SERVICE ExitBootServices;
  EFI_UNUSED_SERVICE GetNextMonotonicCount;
  EFI_UNUSED_SERVICE Stall;
  EFI_UNUSED_SERVICE SetWatchdogTimer;
  EFI_UNUSED_SERVICE ConnectController;
  EFI_UNUSED_SERVICE DisconnectController;
  EFI_UNUSED_SERVICE OpenProtocol;
  EFI_UNUSED_SERVICE CloseProtocol;
  EFI_UNUSED_SERVICE OpenProtocolInformation;
  EFI_UNUSED_SERVICE ProtocolsPerHandle;
  EFI_UNUSED_SERVICE LocateHandleBuffer;
  EFI_LOCATE_PROTOCOL LocateProtocol;
  EFI_INSTALL_MULTIPLE_PROTOCOL_INTERFACES InstallMultipleProtocolInterfaces;
  EFI_UNUSED_SERVICE UninstallMultipleProtocolInterfaces;
  EFI_UNUSED_SERVICE CalculateCrc32;
  EFI_UNUSED_SERVICE CopyMem;
  EFI_SET_MEM SetMem;
  EFI_UNUSED_SERVICE CreateEventEx;
} EFI_BOOT_SERVICES;
LAYOUT_SIZE(EFI_BOOT_SERVICES, 376);
/* Swapping two pointer slots leaves the total at 24 + 44 * 8 = 376, so the size alone can't show
   it; the offsets also pin each typed slot. */
LAYOUT_OFFSET(EFI_BOOT_SERVICES, RaiseTPL, 24);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, AllocatePool, 64);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, FreePool, 72);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, InstallProtocolInterface, 128);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, Reserved, 160);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, LoadImage, 200);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, OpenProtocol, 280);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, LocateProtocol, 320);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, InstallMultipleProtocolInterfaces, 328);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, SetMem, 360);
LAYOUT_OFFSET(EFI_BOOT_SERVICES, CreateEventEx, 368);

/* EFI_RUNTIME_SERVICES */
typedef struct {
  EFI_TABLE_HEADER Hdr;
  EFI_UNUSED_SERVICE GetTime;
  EFI_UNUSED_SERVICE SetTime;
  EFI_UNUSED_SERVICE GetWakeupTime;
  EFI_UNUSED_SERVICE SetWakeupTime;
  EFI_UNUSED_SERVICE SetVirtualAddressMap;
  EFI_UNUSED_SERVICE ConvertPointer;
  /* Slot 6 after the header: 24 + 6 * 8 = 72. */
  EFI_GET_VARIABLE GetVariable;
  EFI_UNUSED_SERVICE GetNextVariableName;
  EFI_UNUSED_SERVICE SetVariable;
  EFI_UNUSED_SERVICE GetNextHighMonotonicCount;
  EFI_UNUSED_SERVICE ResetSystem;
  EFI_UNUSED_SERVICE UpdateCapsule;
  EFI_UNUSED_SERVICE QueryCapsuleCapabilities;
  EFI_UNUSED_SERVICE QueryVariableInfo;
} EFI_RUNTIME_SERVICES;
LAYOUT_SIZE(EFI_RUNTIME_SERVICES, 136);
LAYOUT_OFFSET(EFI_RUNTIME_SERVICES, GetTime, 24);
LAYOUT_OFFSET(EFI_RUNTIME_SERVICES, GetVariable, 72);
LAYOUT_OFFSET(EFI_RUNTIME_SERVICES, SetVariable, 88);
LAYOUT_OFFSET(EFI_RUNTIME_SERVICES, QueryVariableInfo, 128);

/* EFI_SYSTEM_TABLE */
typedef struct {
  EFI_TABLE_HEADER Hdr;
  CHAR16 *FirmwareVendor;
  /* Four bytes at 32; the compiler pads to 40 so that the next handle is 8-byte aligned. */
  UINT32 FirmwareRevision;
  EFI_HANDLE ConsoleInHandle;
  VOID *ConIn;
  EFI_HANDLE ConsoleOutHandle;
  VOID *ConOut;
  EFI_HANDLE StandardErrorHandle;
  VOID *StdErr;
  EFI_RUNTIME_SERVICES *RuntimeServices;
  /* Usable only until ExitBootServices succeeds, whereas RuntimeServices outlives it. */
  EFI_BOOT_SERVICES *BootServices;
  UINTN NumberOfTableEntries;
  /* Points to an array of NumberOfTableEntries elements; being VOID, it needs a cast to an entry
     type before it can be indexed. */
  VOID *ConfigurationTable;
} EFI_SYSTEM_TABLE;
LAYOUT_SIZE(EFI_SYSTEM_TABLE, 120);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, FirmwareVendor, 24);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, FirmwareRevision, 32);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, ConsoleInHandle, 40);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, StdErr, 80);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, RuntimeServices, 88);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, BootServices, 96);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, NumberOfTableEntries, 104);
LAYOUT_OFFSET(EFI_SYSTEM_TABLE, ConfigurationTable, 112);

/* The image entry point's shape. */
typedef EFI_STATUS(EFIAPI *EFI_IMAGE_ENTRY_POINT)(EFI_HANDLE ImageHandle, EFI_SYSTEM_TABLE *SystemTable);

PCIHOOK_EXTERN_C_END

#endif
