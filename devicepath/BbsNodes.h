// The BBS node: a legacy boot device by device type, description and status flags.
#ifndef PCIHOOK_DEVICEPATH_BBS_NODES_H
#define PCIHOOK_DEVICEPATH_BBS_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of BBS_DEVICE_PATH.
constexpr UINT8 BBS_BBS_DP = 0x01;

// BBS_BBS_DEVICE_PATH: String is NUL-terminated and runs to the end of the node. Multi-byte fields are kept
// as bytes: a node may sit at any address inside a path.
struct BBS_BBS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 DeviceType[2];
  UINT8 StatusFlag[2];
  CHAR8 String[1];
};
LAYOUT_SIZE(BBS_BBS_DEVICE_PATH, 9);
LAYOUT_OFFSET(BBS_BBS_DEVICE_PATH, DeviceType, 4);
LAYOUT_OFFSET(BBS_BBS_DEVICE_PATH, StatusFlag, 6);
LAYOUT_OFFSET(BBS_BBS_DEVICE_PATH, String, 8);

// clang-format off
#define BBS_NODE_KINDS(KIND) \
  KIND(47, BBS_DEVICE_PATH, BBS_BBS_DP, "BBS", BbsToText, AtLeast<BBS_BBS_DEVICE_PATH>, BbsLengthCheck, ChecksText)

#define BBS_KEYWORDS(KEYWORD) \
  KEYWORD(84, u"BBS", BbsFromText)
// clang-format on

BBS_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
BBS_KEYWORDS(DEVICEPATH_DECLARE_READER)
// The writer prints the description up to its NUL, so the NUL must lie inside the node.
NodeLengthCheckFunction BbsLengthCheck;

}  // namespace devicepath

#endif
