// The node constructor every reader starts from: a zeroed pool block with the header filled in.
#include "DevicePath.h"

extern "C" EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length) {
  if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL)) return nullptr;
  auto *Node = static_cast<EFI_DEVICE_PATH_PROTOCOL *>(AllocateBuffer(Length));
  if (Node == nullptr) return nullptr;
  ZeroBytes(Node, Length);
  Node->Type = Type;
  Node->SubType = SubType;
  Node->Length[0] = static_cast<UINT8>(Length);
  Node->Length[1] = static_cast<UINT8>(Length >> 8);
  return Node;
}
