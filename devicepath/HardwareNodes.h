// Hardware nodes: PCI, PC Card, memory-mapped, controller and BMC (the vendor node is the vendor family's).
#ifndef PCIHOOK_DEVICEPATH_HARDWARE_NODES_H
#define PCIHOOK_DEVICEPATH_HARDWARE_NODES_H

#include "NodeKinds.h"

namespace devicepath {

// SubTypes of HARDWARE_DEVICE_PATH.
constexpr UINT8 HW_PCI_DP = 0x01;
constexpr UINT8 HW_PCCARD_DP = 0x02;
constexpr UINT8 HW_MEMMAP_DP = 0x03;
constexpr UINT8 HW_CONTROLLER_DP = 0x05;
constexpr UINT8 HW_BMC_DP = 0x06;

// Multi-byte fields are kept as bytes: a node may sit at any address inside a path, and the BMC node's
// base address is unaligned even in a node of its own.

// PCI_DEVICE_PATH: the function stands before the device, the reverse of the text's order.
struct PCI_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 Function;
  UINT8 Device;
};
LAYOUT_SIZE(PCI_DEVICE_PATH, 6);
LAYOUT_OFFSET(PCI_DEVICE_PATH, Function, 4);
LAYOUT_OFFSET(PCI_DEVICE_PATH, Device, 5);

// PCCARD_DEVICE_PATH
struct PCCARD_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 FunctionNumber;
};
LAYOUT_SIZE(PCCARD_DEVICE_PATH, 5);
LAYOUT_OFFSET(PCCARD_DEVICE_PATH, FunctionNumber, 4);

// MEMMAP_DEVICE_PATH
struct MEMMAP_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 MemoryType[4];
  UINT8 StartingAddress[8];
  UINT8 EndingAddress[8];
};
LAYOUT_SIZE(MEMMAP_DEVICE_PATH, 24);
LAYOUT_OFFSET(MEMMAP_DEVICE_PATH, MemoryType, 4);
LAYOUT_OFFSET(MEMMAP_DEVICE_PATH, StartingAddress, 8);
LAYOUT_OFFSET(MEMMAP_DEVICE_PATH, EndingAddress, 16);

// CONTROLLER_DEVICE_PATH
struct CONTROLLER_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 ControllerNumber[4];
};
LAYOUT_SIZE(CONTROLLER_DEVICE_PATH, 8);
LAYOUT_OFFSET(CONTROLLER_DEVICE_PATH, ControllerNumber, 4);

// BMC_DEVICE_PATH: no gap after the one-byte interface type, so the base address starts at offset 5.
struct BMC_DEVICE_PATH {
  EFI_DEVICE_PATH_PROTOCOL Header;
  UINT8 InterfaceType;
  UINT8 BaseAddress[8];
};
LAYOUT_SIZE(BMC_DEVICE_PATH, 13);
LAYOUT_OFFSET(BMC_DEVICE_PATH, InterfaceType, 4);
LAYOUT_OFFSET(BMC_DEVICE_PATH, BaseAddress, 5);

// clang-format off
#define HARDWARE_NODE_KINDS(KIND) \
  KIND(0, HARDWARE_DEVICE_PATH, HW_PCI_DP, "PCI", PciToText, Fixed<PCI_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(1, HARDWARE_DEVICE_PATH, HW_PCCARD_DP, "PC Card", PcCardToText, Fixed<PCCARD_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(2, HARDWARE_DEVICE_PATH, HW_MEMMAP_DP, "Memory-mapped", MemoryMappedToText, Fixed<MEMMAP_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(4, HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, "Controller", CtrlToText, Fixed<CONTROLLER_DEVICE_PATH>, nullptr, ReadsBack) \
  KIND(5, HARDWARE_DEVICE_PATH, HW_BMC_DP, "BMC", BmcToText, Fixed<BMC_DEVICE_PATH>, nullptr, ReadsBack)

#define HARDWARE_KEYWORDS(KEYWORD) \
  KEYWORD(2, u"Pci", PciFromText) \
  KEYWORD(3, u"PcCard", PcCardFromText) \
  KEYWORD(4, u"MemoryMapped", MemoryMappedFromText) \
  KEYWORD(6, u"Ctrl", CtrlFromText) \
  KEYWORD(7, u"BMC", BmcFromText)
// clang-format on

HARDWARE_NODE_KINDS(DEVICEPATH_DECLARE_WRITER)
HARDWARE_KEYWORDS(DEVICEPATH_DECLARE_READER)

}  // namespace devicepath

#endif
