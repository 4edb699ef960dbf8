// The reader and the writer of every node kind whose text is a plain list of numbers (NumberNodes.h).
#include "NumberNodes.h"

#include "ByteAccess.h"
#include "NodeLayout.h"
#include "TextScan.h"

namespace {

using devicepath::NumberField;

UINT64 FieldFromText(const CHAR16 *Text, const NumberField &Field) {
  const UINTN Bits = UINTN{8} * Field.Width;
  switch (Field.Scan) {
    case devicepath::HexDigits:
      return ScanHex64Kept(Text, Bits);
    case devicepath::AnyRadixOrAllOnes:
      return devicepath::NumberOrAllOnes(Text, Bits);
    default:
      return ScanNumberKept(Text, Bits);
  }
}

void StoreField(UINT8 *At, UINT8 Width, UINT64 Value) {
  switch (Width) {
    case 1:
      *At = static_cast<UINT8>(Value);
      break;
    case 2:
      bytes::WriteLe(At, static_cast<UINT16>(Value));
      break;
    case 4:
      bytes::WriteLe(At, static_cast<UINT32>(Value));
      break;
    default:
      bytes::WriteLe(At, Value);
      break;
  }
}

UINT64 LoadField(const UINT8 *At, UINT8 Width) {
  switch (Width) {
    case 1:
      return *At;
    case 2:
      return bytes::ReadLe<UINT16>(At);
    case 4:
      return bytes::ReadLe<UINT32>(At);
    default:
      return bytes::ReadLe<UINT64>(At);
  }
}

}  // namespace

namespace devicepath {

UINT64 NumberOrAllOnes(const CHAR16 *Text, UINTN Bits) { return *Text == 0 ? ~UINT64{0} : ScanNumberKept(Text, Bits); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI NumbersFromText(const NumberKind &Kind, CHAR16 *ParameterText) {
  auto *Node = NewNode<UINT8>(Kind.Type, Kind.SubType, Kind.Length);
  if (Node == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  for (UINTN i = 0; i < Kind.FieldCount; ++i) {
    const NumberField &Field = Kind.Fields[i];
    StoreField(Node + Field.Offset, Field.Width, FieldFromText(NextParameter(&Cursor), Field));
  }
  return Done(Node);
}

// One formatted append for the whole node; a format with fewer fields leaves the later values unread.
VOID EFIAPI NumbersToText(const NumberKind &Kind, TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  UINT64 Values[NumberFieldLimit] = {};
  for (UINTN i = 0; i < Kind.FieldCount; ++i)
    Values[i] = LoadField(BytesOf(Node) + Kind.Fields[i].Offset, Kind.Fields[i].Width);
  static_assert(NumberFieldLimit == 3, "one argument a field");
  AppendFormatted(Accumulator, Kind.Format, Values[0], Values[1], Values[2]);
}

}  // namespace devicepath
