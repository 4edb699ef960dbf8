// The UART node: Uart(BaudRate,DataBits,Parity,StopBits).
#ifndef PCIHOOK_DEVICEPATH_UART_NODES_H
#define PCIHOOK_DEVICEPATH_UART_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of MESSAGING_DEVICE_PATH.
constexpr UINT8 MSG_UART_DP = 0x0E;

// UART node: zero in BaudRate, DataBits, Parity or StopBits means the port's default.
struct UART_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Reserved[4];
  UINT8 BaudRate[8];
  UINT8 DataBits;
  UINT8 Parity;
  UINT8 StopBits;
};
LAYOUT_SIZE(UART_DEVICE_PATH, 19);
LAYOUT_OFFSET(UART_DEVICE_PATH, Reserved, 4);
LAYOUT_OFFSET(UART_DEVICE_PATH, BaudRate, 8);
LAYOUT_OFFSET(UART_DEVICE_PATH, DataBits, 16);
LAYOUT_OFFSET(UART_DEVICE_PATH, Parity, 17);
LAYOUT_OFFSET(UART_DEVICE_PATH, StopBits, 18);

// clang-format off
#define UART_NODE_KINDS(KIND) \
  KIND(29, MESSAGING_DEVICE_PATH, MSG_UART_DP, "UART", UartToText, Fixed<UART_DEVICE_PATH>, nullptr, ReadsBack)

#define UART_KEYWORDS(KEYWORD) \
  KEYWORD(44, u"Uart", UartFromText)
// clang-format on

UART_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
UART_KEYWORDS(DEVICEPATH_DECLARE_READER)

}  // namespace devicepath

#endif
