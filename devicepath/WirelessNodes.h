// Messaging wireless nodes: Bluetooth(...), Wi-Fi(...) and BluetoothLE(...).
#ifndef PCIHOOK_DEVICEPATH_WIRELESS_NODES_H
#define PCIHOOK_DEVICEPATH_WIRELESS_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of MESSAGING_DEVICE_PATH.
constexpr UINT8 MSG_BLUETOOTH_DP = 0x1B;
constexpr UINT8 MSG_WIFI_DP = 0x1C;
constexpr UINT8 MSG_BLUETOOTH_LE_DP = 0x1E;

// BLUETOOTH_DEVICE_PATH: the address in text order, first two digits at offset 4.
struct BLUETOOTH_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 BD_ADDR[6];
};
LAYOUT_SIZE(BLUETOOTH_DEVICE_PATH, 10);
LAYOUT_OFFSET(BLUETOOTH_DEVICE_PATH, BD_ADDR, 4);

// WIFI_DEVICE_PATH: the network name, one byte a character, zero-filled; 32 bytes have no terminator.
struct WIFI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 SSId[32];
};
LAYOUT_SIZE(WIFI_DEVICE_PATH, 36);
LAYOUT_OFFSET(WIFI_DEVICE_PATH, SSId, 4);

// BLUETOOTH_LE_DEVICE_PATH.
struct BLUETOOTH_LE_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Address[6];
  UINT8 AddressType;
};
LAYOUT_SIZE(BLUETOOTH_LE_DEVICE_PATH, 11);
LAYOUT_OFFSET(BLUETOOTH_LE_DEVICE_PATH, Address, 4);
LAYOUT_OFFSET(BLUETOOTH_LE_DEVICE_PATH, AddressType, 10);

// clang-format off
// The Wi-Fi text holds the network name from the node.
#define WIRELESS_NODE_KINDS(KIND) \
  KIND(35, MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_DP, "Bluetooth", BluetoothToText, Fixed<BLUETOOTH_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(36, MESSAGING_DEVICE_PATH, MSG_WIFI_DP, "Wi-Fi", WiFiToText, Fixed<WIFI_DEVICE_PATH>, nullptr, ChecksText) \
  KIND(37, MESSAGING_DEVICE_PATH, MSG_BLUETOOTH_LE_DP, "Bluetooth LE", BluetoothLeToText, Fixed<BLUETOOTH_LE_DEVICE_PATH>, nullptr, ReadsBack)

#define WIRELESS_KEYWORDS(KEYWORD) \
  KEYWORD(67, u"Bluetooth", BluetoothFromText) \
  KEYWORD(68, u"Wi-Fi", WiFiFromText) \
  KEYWORD(69, u"BluetoothLE", BluetoothLeFromText)
// clang-format on

WIRELESS_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
WIRELESS_KEYWORDS(DEVICEPATH_DECLARE_READER)

}  // namespace devicepath

#endif
