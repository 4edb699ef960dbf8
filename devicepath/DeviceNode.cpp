// The node constructor every reader starts from: a zeroed block with the header filled in, from the pool or
// from the room a whole-path reader offers.
#include "DevicePath.h"
#include "NodeLayout.h"

namespace devicepath {
#if defined(__linux__)
constinit thread_local NodeRoom *NextNodeRoom = nullptr;
#else
NodeRoom *NextNodeRoom = nullptr;
#endif
}  // namespace devicepath

using devicepath::NextNodeRoom;

extern "C" EFI_DEVICE_PATH_PROTOCOL *NewDeviceNode(UINT8 Type, UINT8 SubType, UINT16 Length) {
  if (Length < sizeof(EFI_DEVICE_PATH_PROTOCOL)) return nullptr;
  const devicepath::NodeRoom *Room = NextNodeRoom;
  NextNodeRoom = nullptr;
  auto *Node = static_cast<EFI_DEVICE_PATH_PROTOCOL *>(
      Room != nullptr && Length <= Room->Capacity - Room->Size ? Room->Bytes + Room->Size : AllocateBuffer(Length));
  if (Node == nullptr) return nullptr;
  ZeroBytes(Node, Length);
  Node->Type = Type;
  Node->SubType = SubType;
  Node->Length[0] = static_cast<UINT8>(Length);
  Node->Length[1] = static_cast<UINT8>(Length >> 8);
  return Node;
}
