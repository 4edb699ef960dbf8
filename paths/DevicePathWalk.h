/* A binary path node by node, for front ends that show what each node's bytes mean: one record a node, with
   its place, header, names and text, through the same Length checks, writers and generic fallback as
   DevicePathToText. */
#ifndef PCIHOOK_PATHS_DEVICE_PATH_WALK_H
#define PCIHOOK_PATHS_DEVICE_PATH_WALK_H

#include "DevicePathText.h"

PCIHOOK_EXTERN_C_BEGIN

/* What a record stands for. */
#define NODE_RECORD_NODE 0         /* a node with a text of its own */
#define NODE_RECORD_INSTANCE_END 1 /* end of one instance (Type 0x7F, SubType 0x01); Text "," */
#define NODE_RECORD_PATH_END 2     /* end of the whole path (Type 0x7F, SubType 0xFF); Text "" */
#define NODE_RECORD_MALFORMED 3    /* the walk stops here: Problem says why; Text NULL */

/* One node of a walk. The pointers are valid only during the visitor's call. */
typedef struct {
  UINTN Offset;       /* of the node's first byte in the path */
  UINTN Size;         /* bytes of the path the record covers: Length; for a malformed node what of it lies in the
                         path, at least its header when that fits; for bytes after the end node, all of them */
  UINT16 Length;      /* the node's Length field; 0 when its header does not fit */
  UINT8 Type;         /* 0 when the header does not fit */
  UINT8 SubType;      /* 0 when the header does not fit */
  UINT8 Mark;         /* NODE_RECORD_* */
  BOOLEAN Generic;    /* Text is the generic Path(...) form: no writer, or a Length its writer cannot take */
  BOOLEAN HeaderRead; /* Length, Type and SubType were read: FALSE for a cut-short header or trailing bytes */
  UINT8 Reserved;
  const CHAR8 *TypeName; /* DeviceNodeTypeName(Type) */
  const CHAR8 *KindName; /* DeviceNodeKindName(Type, SubType) */
  const CHAR16 *Text;    /* NUL-terminated; NULL for a malformed node */
  UINTN TextLength;      /* code units, without the NUL */
  const CHAR8 *Problem;  /* a malformed node's problem, the message DevicePathToText gives; else NULL */
} DEVICE_PATH_NODE_RECORD;
TABLE_LAYOUT_SIZE(DEVICE_PATH_NODE_RECORD, 64);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, Size, 8);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, Length, 16);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, Mark, 20);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, HeaderRead, 22);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, TypeName, 24);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, Text, 40);
TABLE_LAYOUT_OFFSET(DEVICE_PATH_NODE_RECORD, Problem, 56);

/* Called once a node, in order. Returning FALSE stops the walk, which then fails with EFI_ABORTED. */
typedef BOOLEAN (*DEVICE_PATH_NODE_VISITOR)(VOID *Context, const DEVICE_PATH_NODE_RECORD *Record);

/* Walks PathSize bytes of binary path, calling Visit for each node up to and including the end-of-entire-path
   node. A malformed node (the problems DevicePathToText reports, at the same offsets) is visited as a
   NODE_RECORD_MALFORMED record and the walk returns that failure; its Offset is where the problem lies.
   Bytes after the end node are their own record, after the end node's. Each node's text comes from a block
   of the Tables' pool that the walk frees before it returns. */
DEVICE_PATH_RESULT WalkDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                                  BOOLEAN AllowShortcuts, const DEVICE_PATH_TABLES *Tables,
                                  DEVICE_PATH_NODE_VISITOR Visit, VOID *Context);

/* DeviceNodeTypeName and DeviceNodeKindName, which name the records' types and kinds, are declared in
   DevicePathTables.h. */

PCIHOOK_EXTERN_C_END

#endif
