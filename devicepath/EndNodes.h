// End nodes: the end of an instance, written as the comma between instances, and the end of the entire
// path, which ends the walk and so has no text.
#ifndef PCIHOOK_DEVICEPATH_END_NODES_H
#define PCIHOOK_DEVICEPATH_END_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// clang-format off
#define END_NODE_KINDS(KIND) \
  KIND(48, END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, "End of instance", EndInstanceToText, Fixed<EFI_DEVICE_PATH_PROTOCOL>, nullptr, ChecksText)
// clang-format on

END_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)

// The end of the entire path has a name but no writer row.
constexpr const CHAR8 *EndOfPathName = "End of path";

}  // namespace devicepath

#endif
