/* EFI_LOAD_OPTION, the contents of a Boot#### variable, read and built with every field checked against the
   buffer. Offsets in results count from the start of the buffer given, the efivarfs attribute prefix
   included when there is one. */
#ifndef PCIHOOK_PATHS_LOAD_OPTION_H
#define PCIHOOK_PATHS_LOAD_OPTION_H

#include "DevicePathText.h"

PCIHOOK_EXTERN_C_BEGIN

/* Attributes of a load option. */
#define LOAD_OPTION_ACTIVE 0x00000001u
#define LOAD_OPTION_FORCE_RECONNECT 0x00000002u
#define LOAD_OPTION_HIDDEN 0x00000008u
#define LOAD_OPTION_CATEGORY 0x00001F00u /* bits 8-12 */
#define LOAD_OPTION_CATEGORY_BOOT 0x00000000u
#define LOAD_OPTION_CATEGORY_APP 0x00000100u

/* Variable attributes, the UINT32 that starts every efivarfs file. A Boot#### variable is non-volatile and
   seen by boot and runtime services. */
#define EFI_VARIABLE_NON_VOLATILE 0x00000001u
#define EFI_VARIABLE_BOOTSERVICE_ACCESS 0x00000002u
#define EFI_VARIABLE_RUNTIME_ACCESS 0x00000004u
#define LOAD_OPTION_VARIABLE_ATTRIBUTES \
  (EFI_VARIABLE_NON_VOLATILE | EFI_VARIABLE_BOOTSERVICE_ACCESS | EFI_VARIABLE_RUNTIME_ACCESS)
#define EFIVARFS_PREFIX_SIZE 4u

/* Fixed part of EFI_LOAD_OPTION: Attributes, then FilePathListLength; the description follows at once. */
#define LOAD_OPTION_HEADER_SIZE 6u

/* Where the parts of a load option lie in the buffer it was decoded from. */
typedef struct {
  UINT32 VariableAttributes; /* the efivarfs prefix; 0 without one */
  UINT32 Attributes;
  UINT16 FilePathListLength;
  UINT16 Reserved[3];
  UINTN DescriptionOffset; /* the CHAR16 description (little-endian, any alignment) */
  UINTN DescriptionLength; /* code units, without its NUL */
  UINTN FilePathListOffset;
  UINTN PathCount; /* device paths in the list, each ended by an end-of-entire-path node */
  UINTN OptionalDataOffset;
  UINTN OptionalDataSize;
} LOAD_OPTION_LAYOUT;
LAYOUT_SIZE(LOAD_OPTION_LAYOUT, 64);
LAYOUT_OFFSET(LOAD_OPTION_LAYOUT, Attributes, 4);
LAYOUT_OFFSET(LOAD_OPTION_LAYOUT, FilePathListLength, 8);
LAYOUT_OFFSET(LOAD_OPTION_LAYOUT, DescriptionOffset, 16);
LAYOUT_OFFSET(LOAD_OPTION_LAYOUT, FilePathListOffset, 32);
LAYOUT_OFFSET(LOAD_OPTION_LAYOUT, OptionalDataSize, 56);

/* Reads Size bytes of load option (after a 4-byte variable-attribute prefix when EfivarfsPrefix is TRUE):
   the header, a NUL-terminated description, and a file path list of exactly FilePathListLength bytes made of
   one or more paths one after another, each split off at its end-of-entire-path node. Only the nodes' Length
   fields are followed; DevicePathToText checks each path's nodes. On failure the message names the problem,
   the position is its byte offset, and *Layout is zero-filled. */
DEVICE_PATH_RESULT DecodeLoadOption(const UINT8 *Data, UINTN Size, BOOLEAN EfivarfsPrefix, LOAD_OPTION_LAYOUT *Layout);

/* The size of the device path that starts Offset bytes into a file path list of ListSize bytes: up to and
   including its first end-of-entire-path node. Fails, with the byte offset in the list, on a node Length
   below 4, a node that runs past the list, and a list that ends before the end node. */
DEVICE_PATH_RESULT MeasureListPath(const UINT8 *List, UINTN ListSize, UINTN Offset, UINTN *PathSize);

/* Builds a load option in one pool block of the Tables' pool: the efivarfs prefix (variable attributes
   LOAD_OPTION_VARIABLE_ATTRIBUTES) when EfivarfsPrefix is TRUE, Attributes, the NUL-terminated Description,
   FilePathListSize bytes of paths (each ended by an end-of-entire-path node, all of them at most 65535
   bytes) and the optional data. On failure *Option is NULL, *OptionSize 0 and no block is left; a problem in
   the path list is reported with its byte offset in the list. */
DEVICE_PATH_RESULT EncodeLoadOption(UINT32 Attributes, const CHAR16 *Description, const UINT8 *FilePathList,
                                    UINTN FilePathListSize, const UINT8 *OptionalData, UINTN OptionalDataSize,
                                    BOOLEAN EfivarfsPrefix, const DEVICE_PATH_TABLES *Tables, UINT8 **Option,
                                    UINTN *OptionSize);

PCIHOOK_EXTERN_C_END

#endif
