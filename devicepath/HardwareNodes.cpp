// Hardware nodes: PCI, PC Card, memory-mapped, controller and BMC. Each has one text form, whatever the
// flags, and every written form reads back into the same node.
#include "ByteAccess.h"
#include "NodeLayout.h"
#include "TextForms.h"
#include "TextScan.h"

using devicepath::As;
using devicepath::Done;
using devicepath::NewNode;

namespace {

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

// A zero-filled node of the layout's size; the readers fill in the fields.
}  // namespace

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *DeviceText = NextParameter(&Cursor);
  const CHAR16 *FunctionText = NextParameter(&Cursor);
  PCI_DEVICE_PATH *Node = NewNode<PCI_DEVICE_PATH>(HARDWARE_DEVICE_PATH, 0x01);
  if (Node == nullptr) return nullptr;
  Node->Device = devicepath::FieldNumber<UINT8>(DeviceText);
  Node->Function = devicepath::FieldNumber<UINT8>(FunctionText);
  return Done(Node);
}

VOID EFIAPI PciToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Pci = As<PCI_DEVICE_PATH>(Node);
  AppendFormatted(Accumulator, u"Pci(0x%x,0x%x)", Pci->Device, Pci->Function);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PcCardFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *FunctionText = NextParameter(&Cursor);
  PCCARD_DEVICE_PATH *Node = NewNode<PCCARD_DEVICE_PATH>(HARDWARE_DEVICE_PATH, 0x02);
  if (Node == nullptr) return nullptr;
  Node->FunctionNumber = devicepath::FieldNumber<UINT8>(FunctionText);
  return Done(Node);
}

VOID EFIAPI PcCardToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"PcCard(0x%x)", As<PCCARD_DEVICE_PATH>(Node)->FunctionNumber);
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI MemoryMappedFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *TypeText = NextParameter(&Cursor);
  const CHAR16 *StartText = NextParameter(&Cursor);
  const CHAR16 *EndText = NextParameter(&Cursor);
  MEMMAP_DEVICE_PATH *Node = NewNode<MEMMAP_DEVICE_PATH>(HARDWARE_DEVICE_PATH, 0x03);
  if (Node == nullptr) return nullptr;
  bytes::WriteLe<UINT32>(Node->MemoryType, devicepath::FieldNumber<UINT32>(TypeText));
  ScanNumber64(StartText, Node->StartingAddress);
  ScanNumber64(EndText, Node->EndingAddress);
  return Done(Node);
}

VOID EFIAPI MemoryMappedToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *MemoryMapped = As<MEMMAP_DEVICE_PATH>(Node);
  AppendFormatted(Accumulator, u"MemoryMapped(0x%x,0x%lx,0x%lx)", bytes::ReadLe<UINT32>(MemoryMapped->MemoryType),
                  bytes::ReadLe<UINT64>(MemoryMapped->StartingAddress),
                  bytes::ReadLe<UINT64>(MemoryMapped->EndingAddress));
}

EFI_DEVICE_PATH_PROTOCOL *EFIAPI CtrlFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *NumberText = NextParameter(&Cursor);
  CONTROLLER_DEVICE_PATH *Node = NewNode<CONTROLLER_DEVICE_PATH>(HARDWARE_DEVICE_PATH, 0x05);
  if (Node == nullptr) return nullptr;
  bytes::WriteLe<UINT32>(Node->ControllerNumber, devicepath::FieldNumber<UINT32>(NumberText));
  return Done(Node);
}

VOID EFIAPI CtrlToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"Ctrl(0x%x)",
                  bytes::ReadLe<UINT32>(As<CONTROLLER_DEVICE_PATH>(Node)->ControllerNumber));
}

// The base address is hexadecimal with or without "0x", as the writer's form always is.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BmcFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *InterfaceText = NextParameter(&Cursor);
  const CHAR16 *AddressText = NextParameter(&Cursor);
  BMC_DEVICE_PATH *Node = NewNode<BMC_DEVICE_PATH>(HARDWARE_DEVICE_PATH, 0x06);
  if (Node == nullptr) return nullptr;
  Node->InterfaceType = devicepath::FieldNumber<UINT8>(InterfaceText);
  bytes::WriteLe<UINT64>(Node->BaseAddress, ScanHex64Kept(AddressText, 64));
  return Done(Node);
}

VOID EFIAPI BmcToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Bmc = As<BMC_DEVICE_PATH>(Node);
  AppendFormatted(Accumulator, u"BMC(0x%x,0x%lx)", Bmc->InterfaceType, bytes::ReadLe<UINT64>(Bmc->BaseAddress));
}

}  // namespace devicepath
