// Hardware nodes: PCI, PC Card, memory-mapped, controller and BMC. Each is a plain list of numbers with one
// text form, whatever the flags, and every written form reads back into the same node.
#include "HardwareNodes.h"

#include "NumberNodes.h"

namespace devicepath {

// The text gives the device before the function, the reverse of the layout's order.
DEVICEPATH_NUMBER_NODE(PciFromText, PciToText, PCI_DEVICE_PATH, HARDWARE_DEVICE_PATH, HW_PCI_DP, u"Pci(0x%lx,0x%lx)",
                       NUMBER_FIELD(Device, AnyRadix), NUMBER_FIELD(Function, AnyRadix))

DEVICEPATH_NUMBER_NODE(PcCardFromText, PcCardToText, PCCARD_DEVICE_PATH, HARDWARE_DEVICE_PATH, HW_PCCARD_DP,
                       u"PcCard(0x%lx)", NUMBER_FIELD(FunctionNumber, AnyRadix))

DEVICEPATH_NUMBER_NODE(MemoryMappedFromText, MemoryMappedToText, MEMMAP_DEVICE_PATH, HARDWARE_DEVICE_PATH, HW_MEMMAP_DP,
                       u"MemoryMapped(0x%lx,0x%lx,0x%lx)", NUMBER_FIELD(MemoryType, AnyRadix),
                       NUMBER_FIELD(StartingAddress, AnyRadix), NUMBER_FIELD(EndingAddress, AnyRadix))

DEVICEPATH_NUMBER_NODE(CtrlFromText, CtrlToText, CONTROLLER_DEVICE_PATH, HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP,
                       u"Ctrl(0x%lx)", NUMBER_FIELD(ControllerNumber, AnyRadix))

// The base address is hexadecimal with or without "0x", as the writer's form always is.
DEVICEPATH_NUMBER_NODE(BmcFromText, BmcToText, BMC_DEVICE_PATH, HARDWARE_DEVICE_PATH, HW_BMC_DP, u"BMC(0x%lx,0x%lx)",
                       NUMBER_FIELD(InterfaceType, AnyRadix), NUMBER_FIELD(BaseAddress, HexDigits))

}  // namespace devicepath
