// Vendor-defined nodes of the hardware, messaging and media types, and the messaging GUIDs with text forms
// of their own (terminal types, UART flow control, SAS, debug port).
#ifndef PCIHOOK_DEVICEPATH_VENDOR_NODES_H
#define PCIHOOK_DEVICEPATH_VENDOR_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// The vendor node's SubType in each of its three types.
constexpr UINT8 HW_VENDOR_DP = 0x04;
constexpr UINT8 MSG_VENDOR_DP = 0x0A;
constexpr UINT8 MEDIA_VENDOR_DP = 0x03;

// Vendor-defined node: the GUID names the owner; vendor data follows up to Length.
struct VENDOR_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Guid[16];
};
LAYOUT_SIZE(VENDOR_DEVICE_PATH, 20);
LAYOUT_OFFSET(VENDOR_DEVICE_PATH, Guid, 4);

// Messaging vendor node with the UART flow-control GUID.
struct UART_FLOW_CONTROL_DEVICE_PATH {
  VENDOR_DEVICE_PATH Vendor;
  UINT8 FlowControlMap[4];
};
LAYOUT_SIZE(UART_FLOW_CONTROL_DEVICE_PATH, 24);
LAYOUT_OFFSET(UART_FLOW_CONTROL_DEVICE_PATH, FlowControlMap, 20);

// Messaging vendor node with the SAS GUID; the integers are little-endian numbers, not byte arrays.
struct SAS_DEVICE_PATH {
  VENDOR_DEVICE_PATH Vendor;
  UINT8 Reserved[4];
  UINT8 SasAddress[8];
  UINT8 Lun[8];
  UINT8 DeviceTopology[2];
  UINT8 RelativeTargetPort[2];
};
LAYOUT_SIZE(SAS_DEVICE_PATH, 44);
LAYOUT_OFFSET(SAS_DEVICE_PATH, Reserved, 20);
LAYOUT_OFFSET(SAS_DEVICE_PATH, SasAddress, 24);
LAYOUT_OFFSET(SAS_DEVICE_PATH, Lun, 32);
LAYOUT_OFFSET(SAS_DEVICE_PATH, DeviceTopology, 40);
LAYOUT_OFFSET(SAS_DEVICE_PATH, RelativeTargetPort, 42);

// clang-format off
// One writer for the three vendor kinds; short forms only for messaging GUIDs. One of its forms writes
// nothing at all, so a whole-path conversion checks the text.
#define VENDOR_NODE_KINDS(KIND) \
  KIND(3, HARDWARE_DEVICE_PATH, HW_VENDOR_DP, "Vendor", VendorToText, AtLeast<VENDOR_DEVICE_PATH>, VendorLengthCheck, ChecksText) \
  KIND(30, MESSAGING_DEVICE_PATH, MSG_VENDOR_DP, "Vendor", VendorToText, AtLeast<VENDOR_DEVICE_PATH>, VendorLengthCheck, ChecksText) \
  KIND(40, MEDIA_DEVICE_PATH, MEDIA_VENDOR_DP, "Vendor", VendorToText, AtLeast<VENDOR_DEVICE_PATH>, VendorLengthCheck, ChecksText)

#define VENDOR_KEYWORDS(KEYWORD) \
  KEYWORD(5, u"VenHw", VenHwFromText) \
  KEYWORD(28, u"VenMsg", VenMsgFromText) \
  KEYWORD(29, u"VenPcAnsi", VenPcAnsiFromText) \
  KEYWORD(30, u"VenVt100", VenVt100FromText) \
  KEYWORD(31, u"VenVt100Plus", VenVt100PlusFromText) \
  KEYWORD(32, u"VenUtf8", VenUtf8FromText) \
  KEYWORD(33, u"UartFlowCtrl", UartFlowCtrlFromText) \
  KEYWORD(34, u"SAS", SasFromText) \
  KEYWORD(40, u"DebugPort", DebugPortFromText) \
  KEYWORD(73, u"VenMedia", VenMediaFromText)
// clang-format on

VENDOR_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
VENDOR_KEYWORDS(DEVICEPATH_DECLARE_READER)
// A vendor node needs its GUID; one too short for its short form is written in the generic form.
NodeLengthCheckFunction VendorLengthCheck;

}  // namespace devicepath

#endif
