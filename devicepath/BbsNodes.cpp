// The BBS node: a legacy boot device by device type, description and status flags.
#include "BbsNodes.h"

#include "ByteAccess.h"
#include "NodeLayout.h"
#include "TextScan.h"

using namespace devicepath;

namespace {

constexpr UINTN StringOffset = __builtin_offsetof(BBS_BBS_DEVICE_PATH, String);
// The most description characters a 16-bit Length can describe beside the fixed part and the NUL.
constexpr UINTN DescriptionLimit = 0xFFFF - sizeof(BBS_BBS_DEVICE_PATH);
static_assert(DescriptionLimit == 65526, "what a 16-bit Length can describe");

// Device-type words, at DeviceType - 1; matched whole and with exact case.
constexpr const CHAR16 *DeviceTypeWords[] = {u"Floppy", u"HD", u"CDROM", u"PCMCIA", u"USB", u"Network"};

UINT16 DeviceTypeFromText(const CHAR16 *Text) {
  for (UINTN i = 0; i < sizeof DeviceTypeWords / sizeof DeviceTypeWords[0]; ++i)
    if (MatchWord(Text, DeviceTypeWords[i])) return static_cast<UINT16>(i + 1);
  return FieldNumber<UINT16>(Text);
}

}  // namespace

namespace devicepath {

// A description longer than the 16-bit Length can describe gives no node: a shorter one would lose text.
EFI_DEVICE_PATH_PROTOCOL *EFIAPI BbsFromText(CHAR16 *ParameterText) {
  CHAR16 *Cursor = ParameterText;
  const CHAR16 *TypeText = NextParameter(&Cursor);
  const CHAR16 *Description = NextParameter(&Cursor);
  const CHAR16 *FlagsText = NextParameter(&Cursor);
  const UINTN DescriptionLength = BoundedLength(Description, DescriptionLimit + 1);
  if (DescriptionLength > DescriptionLimit) return nullptr;
  auto *Bbs =
      NewNode<BBS_BBS_DEVICE_PATH>(BBS_DEVICE_PATH, BBS_BBS_DP, sizeof(BBS_BBS_DEVICE_PATH) + DescriptionLength);
  if (Bbs == nullptr) return nullptr;
  bytes::WriteLe<UINT16>(Bbs->DeviceType, DeviceTypeFromText(TypeText));
  bytes::WriteLe<UINT16>(Bbs->StatusFlag, FieldNumber<UINT16>(FlagsText));
  // Each character as its low byte; the NUL after them is NewDeviceNode's zero.
  StoreNarrow(reinterpret_cast<UINT8 *>(Bbs->String), Description, DescriptionLength);
  return Done(Bbs);
}

// The writer prints String up to its NUL, so the NUL must lie inside the node.
BOOLEAN EFIAPI BbsLengthCheck(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const UINT8 *Bytes = BytesOf(Node);
  const UINT16 Length = LengthOf(Node);
  for (UINTN Offset = StringOffset; Offset < Length; ++Offset)
    if (Bytes[Offset] == 0) return TRUE;
  return FALSE;
}

VOID EFIAPI BbsToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                      BOOLEAN) {
  const auto *Bbs = As<BBS_BBS_DEVICE_PATH>(Node);
  const UINT16 DeviceType = bytes::ReadLe<UINT16>(Bbs->DeviceType);
  if (DeviceType >= 1 && DeviceType <= sizeof DeviceTypeWords / sizeof DeviceTypeWords[0])
    AppendFormatted(Accumulator, u"BBS(%s,%a", DeviceTypeWords[DeviceType - 1], Bbs->String);
  else
    AppendFormatted(Accumulator, u"BBS(0x%x,%a", DeviceType, Bbs->String);
  if (DisplayOnly)
    AppendFormatted(Accumulator, u")");
  else
    AppendFormatted(Accumulator, u",0x%x)", bytes::ReadLe<UINT16>(Bbs->StatusFlag));
}

}  // namespace devicepath
