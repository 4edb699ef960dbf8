/* The device-path node header and the node constructor; the pool and byte helpers they are made with come
   from PoolMemory.h. */
#ifndef PCIHOOK_DEVICE_PATH_H
#define PCIHOOK_DEVICE_PATH_H

#include "Base.h"
#include "PoolMemory.h"

PCIHOOK_EXTERN_C_BEGIN

/* Node types. */
#define HARDWARE_DEVICE_PATH 0x01
#define ACPI_DEVICE_PATH 0x02
#define MESSAGING_DEVICE_PATH 0x03
#define MEDIA_DEVICE_PATH 0x04
#define BBS_DEVICE_PATH 0x05
#define END_DEVICE_PATH_TYPE 0x7F
#define END_INSTANCE_DEVICE_PATH_SUBTYPE 0x01
#define END_ENTIRE_DEVICE_PATH_SUBTYPE 0xFF

/* EFI_DEVICE_PATH_PROTOCOL: every node starts with it; Length (little-endian) counts the header too. Node
   fields are packed, so Length is kept as bytes and nodes may start at any address. */
typedef struct {
  UINT8 Type;
  UINT8 SubType;
  UINT8 Length[2];
} EFI_DEVICE_PATH_PROTOCOL;
LAYOUT_SIZE(EFI_DEVICE_PATH_PROTOCOL, 4);
LAYOUT_OFFSET(EFI_DEVICE_PATH_PROTOCOL, SubType, 1);
LAYOUT_OFFSET(EFI_DEVICE_PATH_PROTOCOL, Length, 2);

EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length);

PCIHOOK_EXTERN_C_END

#endif
