// Hardware nodes: PCI, PC Card, memory-mapped, controller and BMC. Each is a plain list of numbers with one
// text form, whatever the flags, and every written form reads back into the same node.
#include "HardwareNodes.h"

#include "NumberNodes.h"

namespace devicepath {

// The text gives the device before the function, the reverse of the layout's order.
DEVICEPATH_NUMBER_NODE(PciFromText, PciToText,
                       NumbersOf<PCI_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_PCI_DP, u"Pci(0x%lx,0x%lx)",
                                                  NUMBER_FIELD(PCI_DEVICE_PATH, Device, AnyRadix),
                                                  NUMBER_FIELD(PCI_DEVICE_PATH, Function, AnyRadix)))

DEVICEPATH_NUMBER_NODE(PcCardFromText, PcCardToText,
                       NumbersOf<PCCARD_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_PCCARD_DP, u"PcCard(0x%lx)",
                                                     NUMBER_FIELD(PCCARD_DEVICE_PATH, FunctionNumber, AnyRadix)))

DEVICEPATH_NUMBER_NODE(MemoryMappedFromText, MemoryMappedToText,
                       NumbersOf<MEMMAP_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_MEMMAP_DP,
                                                     u"MemoryMapped(0x%lx,0x%lx,0x%lx)",
                                                     NUMBER_FIELD(MEMMAP_DEVICE_PATH, MemoryType, AnyRadix),
                                                     NUMBER_FIELD(MEMMAP_DEVICE_PATH, StartingAddress, AnyRadix),
                                                     NUMBER_FIELD(MEMMAP_DEVICE_PATH, EndingAddress, AnyRadix)))

DEVICEPATH_NUMBER_NODE(CtrlFromText, CtrlToText,
                       NumbersOf<CONTROLLER_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP, u"Ctrl(0x%lx)",
                                                         NUMBER_FIELD(CONTROLLER_DEVICE_PATH, ControllerNumber,
                                                                      AnyRadix)))

// The base address is hexadecimal with or without "0x", as the writer's form always is.
DEVICEPATH_NUMBER_NODE(BmcFromText, BmcToText,
                       NumbersOf<BMC_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_BMC_DP, u"BMC(0x%lx,0x%lx)",
                                                  NUMBER_FIELD(BMC_DEVICE_PATH, InterfaceType, AnyRadix),
                                                  NUMBER_FIELD(BMC_DEVICE_PATH, BaseAddress, HexDigits)))

}  // namespace devicepath
