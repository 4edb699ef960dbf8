// Hardware nodes: PCI, PC Card, memory-mapped, controller and BMC. Each has one text form, whatever the
// flags, and every written form reads back into the same node.
#include "HardwareNodes.h"
#include "ByteAccess.h"
#include "NodeLayout.h"
#include "TextScan.h"

using devicepath::As;
using devicepath::Done;
using devicepath::NewNode;

namespace devicepath {

EFI_DEVICE_PATH_PROTOCOL *EFIAPI PciFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *DeviceText = NextParameter(&Cursor);
  const CHAR16 *FunctionText = NextParameter(&Cursor);
  PCI_DEVICE_PATH *Node = NewNode<PCI_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_PCI_DP);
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
  PCCARD_DEVICE_PATH *Node = NewNode<PCCARD_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_PCCARD_DP);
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
  MEMMAP_DEVICE_PATH *Node = NewNode<MEMMAP_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_MEMMAP_DP);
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
  CONTROLLER_DEVICE_PATH *Node = NewNode<CONTROLLER_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_CONTROLLER_DP);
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
  BMC_DEVICE_PATH *Node = NewNode<BMC_DEVICE_PATH>(HARDWARE_DEVICE_PATH, HW_BMC_DP);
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
