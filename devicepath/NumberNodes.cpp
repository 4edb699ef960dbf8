// The reader and the writer of every node kind whose text is a plain list of numbers (NumberNodes.h).
#include "NumberNodes.h"

#include "ByteAccess.h"
#include "NodeLayout.h"
#include "TextAccumulatorRoom.h"
#include "TextScan.h"

namespace {

using devicepath::NumberField;

// The common cases first: a plain number, a one-byte field. The field's width in bits goes to the scan
// observer.
UINT64 FieldFromText(const CHAR16 *Text, const NumberField &Field) {
  const UINTN Bits = UINTN{8} * Field.Width;
  if (Field.Scan == devicepath::AnyRadix) return ScanNumberKept(Text, Bits);
  if (Field.Scan == devicepath::HexDigits) return ScanHex64Kept(Text, Bits);
  return devicepath::NumberOrAllOnes(Text, Bits);
}

void StoreField(UINT8 *At, UINT8 Width, UINT64 Value) {
  if (Width == 1)
    *At = static_cast<UINT8>(Value);
  else if (Width == 2)
    bytes::WriteLe(At, static_cast<UINT16>(Value));
  else if (Width == 4)
    bytes::WriteLe(At, static_cast<UINT32>(Value));
  else
    bytes::WriteLe(At, Value);
}

UINT64 LoadField(const UINT8 *At, UINT8 Width) {
  if (Width == 1) return *At;
  if (Width == 2) return bytes::ReadLe<UINT16>(At);
  if (Width == 4) return bytes::ReadLe<UINT32>(At);
  return bytes::ReadLe<UINT64>(At);
}

}  // namespace

namespace devicepath {

UINT64 NumberOrAllOnes(const CHAR16 *Text, UINTN Bits) { return *Text == 0 ? ~UINT64{0} : ScanNumberKept(Text, Bits); }

EFI_DEVICE_PATH_PROTOCOL *EFIAPI NumbersFromText(CHAR16 *ParameterText, const NumberKind &Kind) {
  auto *Node = NewNode<UINT8>(Kind.Type, Kind.SubType, Kind.Length);
  if (Node == nullptr) return nullptr;
  CHAR16 *Cursor = ParameterText;
  const NumberField *Field = Kind.Fields;
  const NumberField *const End = Field + Kind.FieldCount;
  do StoreField(Node + Field->Offset, Field->Width, FieldFromText(NextParameter(&Cursor), *Field));
  while (++Field != End);  // a kind has at least one field
  return Done(Node);
}

// The kind's format written straight into the block, the fields' numbers in place of its directives, which
// WellFormed holds to "%lx", "%lu" and "%0<N>lx": the print engine would give the same text.
VOID EFIAPI NumbersToText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, const NumberKind &Kind) {
  CHAR16 *To = text::BeginPiece(Accumulator, NumberFormatLimit + NumberFieldLimit * 20);
  if (To == nullptr) return;
  const NumberField *Field = Kind.Fields;
  for (const CHAR16 *p = Kind.Format; *p != 0; ++p) {
    if (*p != u'%') {
      *To++ = *p;
      continue;
    }
    UINTN Width = 0;
    while (*++p != u'l') Width = Width * 10 + static_cast<UINTN>(*p - u'0');
    const UINT64 Value = LoadField(BytesOf(Node) + Field->Offset, Field->Width);
    ++Field;
    To = *++p == u'u' ? text::PutDecimal(To, Value) : text::PutHex(To, Value, Width);
  }
  text::EndPiece(Accumulator, To);
}

}  // namespace devicepath
