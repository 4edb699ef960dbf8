// Names of node types and kinds, for front ends that explain a path node by node; the kinds' names come
// from their families' descriptions.
#include "DevicePathTables.h"
#include "NodeFamilies.h"

using namespace devicepath;

namespace {

struct KindName {
  UINT8 Type;
  UINT8 SubType;
  const CHAR8 *Name;
};

#define AS_KIND_NAME(Row, Type, SubType, Name, ...) KindName{Type, SubType, Name},
constexpr KindName KindNames[] = {DEVICEPATH_NODE_KINDS(AS_KIND_NAME)
                                      KindName{END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, EndOfPathName}};

}  // namespace

extern "C" {

const CHAR8 *DeviceNodeTypeName(UINT8 Type) {
  switch (Type) {
    case 0x01:
      return "Hardware";
    case 0x02:
      return "ACPI";
    case 0x03:
      return "Messaging";
    case 0x04:
      return "Media";
    case 0x05:
      return "BBS";
    case END_DEVICE_PATH_TYPE:
      return "End";
    default:
      return nullptr;
  }
}

const CHAR8 *DeviceNodeKindName(UINT8 Type, UINT8 SubType) {
  for (const KindName &Row : KindNames)
    if (Row.Type == Type && Row.SubType == SubType) return Row.Name;
  return nullptr;
}

}  // extern "C"
