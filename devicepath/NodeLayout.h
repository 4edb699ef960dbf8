// Typed views of a node through its packed layout. Every layout's fields are byte arrays (alignment 1),
// so a node at any address inside a path may be read through its layout.
#ifndef PCIHOOK_DEVICEPATH_NODE_LAYOUT_H
#define PCIHOOK_DEVICEPATH_NODE_LAYOUT_H

#include "ByteAccess.h"
#include "DevicePath.h"
#include "TextScan.h"

namespace devicepath {

// The path a whole-path reader is building, as NewDeviceNode sees it: Size bytes at Bytes, room for
// Capacity. The whole-path reader offers it around each reader of the library's own, so that a node that
// fits is built straight after the path, with no pool block to allocate, copy and free; NewDeviceNode takes
// the offer once, for the one node a reader builds.
struct NodeRoom {
  UINT8 *Bytes;
  UINTN Size;
  UINTN Capacity;
};
// NULL but around such a reader; one per thread on the host, as readers there may run on any.
#if defined(__linux__)
extern constinit thread_local NodeRoom *NextNodeRoom;
#else
extern NodeRoom *NextNodeRoom;
#endif

// A new zero-filled node of the layout's size, or of Length for a layout with a variable tail; NULL when
// the pool has no room. Callers bound Length to what 16 bits hold first.
template <typename Layout>
Layout *NewNode(UINT8 Type, UINT8 SubType, UINTN Length = sizeof(Layout)) {
  return reinterpret_cast<Layout *>(NewDeviceNode(Type, SubType, static_cast<UINT16>(Length)));
}

template <typename Layout>
const Layout *As(const EFI_DEVICE_PATH_PROTOCOL *Node) {
  return reinterpret_cast<const Layout *>(Node);
}

// The finished node, as a reader returns it.
template <typename Layout>
EFI_DEVICE_PATH_PROTOCOL *Done(Layout *Node) {
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Node);
}

// The bytes after a layout's fixed part: the variable tail of a node of that layout.
template <typename Layout>
UINT8 *Tail(Layout *Node) {
  return reinterpret_cast<UINT8 *>(Node) + sizeof(Layout);
}
template <typename Layout>
const UINT8 *Tail(const Layout *Node) {
  return reinterpret_cast<const UINT8 *>(Node) + sizeof(Layout);
}

// A node's bytes from its first header byte, and its Length.
inline const UINT8 *BytesOf(const EFI_DEVICE_PATH_PROTOCOL *Node) { return reinterpret_cast<const UINT8 *>(Node); }
inline UINT16 LengthOf(const EFI_DEVICE_PATH_PROTOCOL *Node) { return bytes::ReadLe<UINT16>(Node->Length); }

// A GUID field as nodes hold it (the first three fields little-endian, then the eight bytes in order),
// written and compared field by field so the node may sit at any address.
inline void StoreGuid(UINT8 *Field, const EFI_GUID &Guid) {
  bytes::WriteLe(Field, Guid.Data1);
  bytes::WriteLe(Field + 4, Guid.Data2);
  bytes::WriteLe(Field + 6, Guid.Data3);
  for (UINTN i = 0; i < sizeof(Guid.Data4); ++i) Field[8 + i] = Guid.Data4[i];
}

inline bool SameGuid(const UINT8 *Field, const EFI_GUID &Guid) {
  if (bytes::ReadLe<UINT32>(Field) != Guid.Data1 || bytes::ReadLe<UINT16>(Field + 4) != Guid.Data2 ||
      bytes::ReadLe<UINT16>(Field + 6) != Guid.Data3)
    return false;
  for (UINTN i = 0; i < sizeof(Guid.Data4); ++i)
    if (Field[8 + i] != Guid.Data4[i]) return false;
  return true;
}

// Each character of Text as its low byte, as the nodes' byte strings hold them; returns the byte after them.
// The count goes to the scan observer, so strict reading can tell whether a character did not fit a byte.
inline UINT8 *StoreNarrow(UINT8 *To, const CHAR16 *Text, UINTN Count) {
  for (UINTN i = 0; i < Count; ++i) To[i] = static_cast<UINT8>(Text[i]);
  ReportNarrowed(Text, Count);
  return To + Count;
}

// The number in Text as a field of its width keeps it (its low bits). The width goes to the scan observer,
// so strict reading knows what the field holds without trying smaller numbers.
template <typename Field>
Field FieldNumber(const CHAR16 *Text) {
  return static_cast<Field>(ScanNumberKept(Text, 8 * sizeof(Field)));
}

}  // namespace devicepath

#endif
