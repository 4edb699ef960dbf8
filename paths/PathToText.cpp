// A binary path to text: node by node through the writer table, each node checked against the buffer and
// against what its writer reads; any other node in the generic form that reads back to the same bytes.
#include "ByteAccess.h"
#include "PathSupport.h"

namespace paths {
namespace {

// Free room kept before each writer runs: writers grow the text by only what each piece needs, and the
// slack lets most nodes' pieces land without a copy of the whole text.
constexpr UINTN WriterSlack = 256;
// Text units kept free for each byte of the node: more than any writer writes a byte (two hex digits a
// data byte at most, a little more for lists of numbers). A writer grows the block by about one piece
// when a piece does not fit, so a long node written a byte at a time would otherwise copy the whole text
// for every other piece.
constexpr UINTN UnitsPerNodeByte = 3;

// The holder's side of the accumulator the writers append to. It grows the block from the same pool and
// keeps the accumulator's invariants: Text NUL-terminated at TextLength, Capacity its size in bytes.
struct PathText {
  const DEVICE_PATH_TABLES &Tables;
  TEXT_ACCUMULATOR Accumulator{};

  bool Reserve(UINTN Units) {
    UINTN Needed = 0;
    if (__builtin_add_overflow(Accumulator.TextLength, Units, &Needed) || __builtin_add_overflow(Needed, 1, &Needed) ||
        __builtin_mul_overflow(Needed, sizeof(CHAR16), &Needed))
      return false;
    if (Accumulator.Text != nullptr && Needed <= Accumulator.Capacity) return true;
    UINTN NewCapacity = 0;
    if (__builtin_mul_overflow(Needed, 2, &NewCapacity)) return false;
    auto *Grown = static_cast<CHAR16 *>(Allocate(Tables, NewCapacity));
    if (Grown == nullptr) return false;
    if (Accumulator.Text != nullptr) __builtin_memcpy(Grown, Accumulator.Text, Accumulator.TextLength * sizeof(CHAR16));
    Grown[Accumulator.TextLength] = u'\0';
    Release(Tables, Accumulator.Text);
    Accumulator.Text = Grown;
    Accumulator.Capacity = NewCapacity;
    return true;
  }

  // Call after Reserve.
  void Put(CHAR16 Unit) {
    Accumulator.Text[Accumulator.TextLength++] = Unit;
    Accumulator.Text[Accumulator.TextLength] = u'\0';
  }

  void PutDecimal(UINT8 Value) {
    if (Value >= 100) Put(static_cast<CHAR16>(u'0' + Value / 100));
    if (Value >= 10) Put(static_cast<CHAR16>(u'0' + Value / 10 % 10));
    Put(static_cast<CHAR16>(u'0' + Value % 10));
  }

  void Truncate(UINTN Length) {
    Accumulator.TextLength = Length;
    Accumulator.Text[Length] = u'\0';
  }
};

// "Path(T,S,HEX)", or "Path(T,S)" without data: the form the generic reader turns back into these bytes.
bool WriteGeneric(PathText &Text, const UINT8 *Node, UINT16 Length) {
  static constexpr CHAR16 Digits[] = u"0123456789ABCDEF";
  const UINTN DataSize = Length - HeaderSize;
  if (!Text.Reserve(sizeof("Path(255,255,)") + 2 * DataSize)) return false;
  for (const CHAR16 *c = u"Path("; *c != u'\0'; ++c) Text.Put(*c);
  Text.PutDecimal(Node[0]);
  Text.Put(u',');
  Text.PutDecimal(Node[1]);
  if (DataSize != 0) Text.Put(u',');
  for (UINTN i = 0; i < DataSize; ++i) {
    Text.Put(Digits[Node[HeaderSize + i] >> 4]);
    Text.Put(Digits[Node[HeaderSize + i] & 0xF]);
  }
  Text.Put(u')');
  return true;
}

// Whether the text a writer produced reads back as one node of the path: a known keyword with balanced
// parentheses and nothing after them, or a file path without '(', ')', '/' or ','. Otherwise a node text
// (an empty file path, a name holding '/' or ')') would split differently when the path is read back.
bool ReadsBackAsOneNode(const DEVICE_PATH_TABLES &Tables, const CHAR16 *Text, UINTN Start) {
  NodeSpan Span;
  if (EFI_ERROR(ScanNodeText(Text, Start, &Span).Status)) return false;
  if (Text[Span.End] != u'\0' || Span.End == Start) return false;
  if (Span.Open == NoPosition || Tables.Readers == nullptr) return true;
  return FindKeywordReader(Tables.Readers, Text + Start, Span.Open - Start) != nullptr;
}

enum class Written { Node, InstanceEnd, OutOfMemory };

Written WriteNode(PathText &Text, const EFI_DEVICE_PATH_PROTOCOL *Node, UINT16 Length, BOOLEAN DisplayOnly,
                  BOOLEAN AllowShortcuts, bool AfterNode) {
  const NODE_WRITER_ROW *Row = FindNodeWriter(Text.Tables.Writers, Node->Type, Node->SubType);
  const bool UseWriter =
      Row != nullptr &&
      NodeFitsWriter(FindNodeLength(Text.Tables.Lengths, Node->Type, Node->SubType), Node, DisplayOnly, AllowShortcuts);
  const bool InstanceEnd =
      UseWriter && Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_INSTANCE_DEVICE_PATH_SUBTYPE;
  if (!Text.Reserve(WriterSlack + UnitsPerNodeByte * Length)) return Written::OutOfMemory;
  // Nodes are joined with '/'; the instance separator stands alone.
  if (AfterNode && !InstanceEnd) Text.Put(u'/');
  const UINTN Start = Text.Accumulator.TextLength;
  if (UseWriter) {
    Row->Writer(&Text.Accumulator, Node, DisplayOnly, AllowShortcuts);
    // The accumulator drops its text when it cannot grow.
    if (Text.Accumulator.Text == nullptr) return Written::OutOfMemory;
    if (InstanceEnd) return Written::InstanceEnd;
    if (ReadsBackAsOneNode(Text.Tables, Text.Accumulator.Text, Start)) return Written::Node;
    Text.Truncate(Start);
  }
  return WriteGeneric(Text, reinterpret_cast<const UINT8 *>(Node), Length) ? Written::Node : Written::OutOfMemory;
}

DEVICE_PATH_RESULT WritePath(PathText &Text, const UINT8 *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                             BOOLEAN AllowShortcuts) {
  bool AfterNode = false;
  for (UINTN Offset = 0;;) {
    const UINTN Remaining = PathSize - Offset;
    if (Remaining == 0) return Failure(EFI_INVALID_PARAMETER, "no end-of-path node", Offset);
    if (Remaining < HeaderSize)
      return Failure(EFI_INVALID_PARAMETER, "node header runs past the end of the path", Offset);
    const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path + Offset);
    const UINT16 Length = bytes::ReadLe<UINT16>(Node->Length);
    if (Length < HeaderSize) return Failure(EFI_INVALID_PARAMETER, "node Length below 4", Offset);
    if (Length > Remaining) return Failure(EFI_INVALID_PARAMETER, "node runs past the end of the path", Offset);
    if (Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
      // The end node has no text, so any other Length or trailing bytes would be lost on the way back.
      if (Length != HeaderSize) return Failure(EFI_INVALID_PARAMETER, "end-of-path node Length is not 4", Offset);
      if (Length != Remaining)
        return Failure(EFI_INVALID_PARAMETER, "bytes after the end-of-path node", Offset + Length);
      return Success();
    }
    switch (WriteNode(Text, Node, Length, DisplayOnly, AllowShortcuts, AfterNode)) {
      case Written::Node:
        AfterNode = true;
        break;
      case Written::InstanceEnd:
        AfterNode = false;
        break;
      case Written::OutOfMemory:
      default:
        return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Offset);
    }
    Offset += Length;
  }
}

}  // namespace
}  // namespace paths

using namespace paths;

extern "C" DEVICE_PATH_RESULT DevicePathToText(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN PathSize,
                                               BOOLEAN DisplayOnly, BOOLEAN AllowShortcuts,
                                               const DEVICE_PATH_TABLES *Tables, CHAR16 **Text) {
  if (Text != nullptr) *Text = nullptr;
  if ((Path == nullptr && PathSize != 0) || Tables == nullptr || Text == nullptr)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  PathText Output{*Tables};
  // Allocated up front, so that a NULL Text after a writer always means a failed growth.
  DEVICE_PATH_RESULT Result =
      Output.Reserve(WriterSlack) ? Success() : Failure(EFI_OUT_OF_RESOURCES, "out of memory", 0);
  if (!EFI_ERROR(Result.Status))
    Result = WritePath(Output, reinterpret_cast<const UINT8 *>(Path), PathSize, DisplayOnly, AllowShortcuts);
  if (EFI_ERROR(Result.Status)) {
    Release(*Tables, Output.Accumulator.Text);
    return Result;
  }
  *Text = Output.Accumulator.Text;
  return Result;
}

extern "C" DEVICE_PATH_RESULT DeviceNodeToText(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly,
                                               BOOLEAN AllowShortcuts, const DEVICE_PATH_TABLES *Tables,
                                               CHAR16 **Text) {
  if (Text != nullptr) *Text = nullptr;
  if (Node == nullptr || Tables == nullptr || Text == nullptr)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  const UINT16 Length = bytes::ReadLe<UINT16>(Node->Length);
  if (Length < HeaderSize) return Failure(EFI_INVALID_PARAMETER, "node Length below 4", 0);
  PathText Output{*Tables};
  if (!Output.Reserve(WriterSlack) ||
      WriteNode(Output, Node, Length, DisplayOnly, AllowShortcuts, false) == Written::OutOfMemory) {
    Release(*Tables, Output.Accumulator.Text);
    return Failure(EFI_OUT_OF_RESOURCES, "out of memory", 0);
  }
  *Text = Output.Accumulator.Text;
  return Success();
}
