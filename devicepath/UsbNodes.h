// Messaging USB nodes: USB (port and interface), the USB class family under its sixteen keywords, and
// USB WWID.
#ifndef PCIHOOK_DEVICEPATH_USB_NODES_H
#define PCIHOOK_DEVICEPATH_USB_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of MESSAGING_DEVICE_PATH.
constexpr UINT8 MSG_USB_DP = 0x05;
constexpr UINT8 MSG_USB_CLASS_DP = 0x0F;
constexpr UINT8 MSG_USB_WWID_DP = 0x10;

// Node fields are byte arrays: nodes sit at any address inside a path.

// Longest serial number of a USB WWID node: its Length, 10 + 2 per code unit, must fit 16 bits.
constexpr UINTN USB_WWID_SERIAL_LIMIT = 32762;

// Node fields are byte arrays: nodes sit at any address inside a path.
struct USB_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ParentPortNumber;
  UINT8 InterfaceNumber;
};
LAYOUT_SIZE(USB_DEVICE_PATH, 6);
LAYOUT_OFFSET(USB_DEVICE_PATH, InterfaceNumber, 5);

struct USB_CLASS_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 VendorId[2];
  UINT8 ProductId[2];
  UINT8 DeviceClass;
  UINT8 DeviceSubClass;
  UINT8 DeviceProtocol;
};
LAYOUT_SIZE(USB_CLASS_DEVICE_PATH, 11);
LAYOUT_OFFSET(USB_CLASS_DEVICE_PATH, ProductId, 6);
LAYOUT_OFFSET(USB_CLASS_DEVICE_PATH, DeviceClass, 8);
LAYOUT_OFFSET(USB_CLASS_DEVICE_PATH, DeviceProtocol, 10);

// The serial number follows, n CHAR16 code units without a NUL.
struct USB_WWID_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 InterfaceNumber[2];
  UINT8 VendorId[2];
  UINT8 ProductId[2];
};
LAYOUT_SIZE(USB_WWID_DEVICE_PATH, 10);
LAYOUT_OFFSET(USB_WWID_DEVICE_PATH, VendorId, 6);
LAYOUT_OFFSET(USB_WWID_DEVICE_PATH, ProductId, 8);

// clang-format off
// The USB WWID text holds the serial number from the node.
#define USB_NODE_KINDS(KIND) \
  KIND(19, MESSAGING_DEVICE_PATH, MSG_USB_DP, "USB", UsbToText, Fixed<USB_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(20, MESSAGING_DEVICE_PATH, MSG_USB_WWID_DP, "USB WWID", UsbWwidToText, AtLeast<USB_WWID_DEVICE_PATH>, nullptr, ChecksText) \
  KIND(22, MESSAGING_DEVICE_PATH, MSG_USB_CLASS_DP, "USB class", UsbClassToText, Fixed<USB_CLASS_DEVICE_PATH>, nullptr, ReadsBack)

// Every class keyword builds the USB class node.
#define USB_KEYWORDS(KEYWORD) \
  KEYWORD(25, u"USB", UsbFromText) \
  KEYWORD(45, u"UsbClass", UsbClassKeywordFromText) \
  KEYWORD(46, u"UsbAudio", UsbAudioFromText) \
  KEYWORD(47, u"UsbCDCControl", UsbCdcControlFromText) \
  KEYWORD(48, u"UsbHID", UsbHidFromText) \
  KEYWORD(49, u"UsbImage", UsbImageFromText) \
  KEYWORD(50, u"UsbPrinter", UsbPrinterFromText) \
  KEYWORD(51, u"UsbMassStorage", UsbMassStorageFromText) \
  KEYWORD(52, u"UsbHub", UsbHubFromText) \
  KEYWORD(53, u"UsbCDCData", UsbCdcDataFromText) \
  KEYWORD(54, u"UsbSmartCard", UsbSmartCardFromText) \
  KEYWORD(55, u"UsbVideo", UsbVideoFromText) \
  KEYWORD(56, u"UsbDiagnostic", UsbDiagnosticFromText) \
  KEYWORD(57, u"UsbWireless", UsbWirelessFromText) \
  KEYWORD(58, u"UsbDeviceFirmwareUpdate", UsbDeviceFirmwareUpdateFromText) \
  KEYWORD(59, u"UsbIrdaBridge", UsbIrdaBridgeFromText) \
  KEYWORD(60, u"UsbTestAndMeasurement", UsbTestAndMeasurementFromText) \
  KEYWORD(61, u"UsbWwid", UsbWwidFromText)
// clang-format on

USB_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
USB_KEYWORDS(DEVICEPATH_DECLARE_READER)

}  // namespace devicepath

#endif
