// Typed views of a node through its packed layout. Every layout's fields are byte arrays (alignment 1),
// so a node at any address inside a path may be read through its layout.
#ifndef PCIHOOK_DEVICEPATH_NODE_LAYOUT_H
#define PCIHOOK_DEVICEPATH_NODE_LAYOUT_H

#include "DevicePath.h"
#include "TextScan.h"

namespace devicepath {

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

// The number in Text as a field of its width keeps it (its low bits). The width goes to the scan observer,
// so strict reading knows what the field holds without trying smaller numbers.
template <typename Field>
Field FieldNumber(const CHAR16 *Text) {
  return static_cast<Field>(ScanNumberKept(Text, 8 * sizeof(Field)));
}

}  // namespace devicepath

#endif
