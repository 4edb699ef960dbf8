// A binary path to text: node by node through the writer table, each node checked against the buffer and
// against what its writer reads; any other node in the generic form that reads back to the same bytes. The
// walk that reports each node on its own runs the same checks and writers.
#include "ByteAccess.h"
#include "DevicePathWalk.h"
#include "PathSupport.h"
#include "TextAccumulatorRoom.h"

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

// The holder's side of the accumulator the writers append to: room made by the accumulator's own routine,
// characters written into it keeping the text NUL-terminated at TextLength.
struct PathText {
  const DEVICE_PATH_TABLES &Tables;
  TEXT_ACCUMULATOR Accumulator{};

  bool Reserve(UINTN Units) { return text::ReserveUnits(&Accumulator, Units); }

  // Call after Reserve.
  void Put(CHAR16 Unit) {
    Accumulator.Text[Accumulator.TextLength++] = Unit;
    Accumulator.Text[Accumulator.TextLength] = u'\0';
  }

  void Truncate(UINTN Length) {
    Accumulator.TextLength = Length;
    Accumulator.Text[Length] = u'\0';
  }
};

// "Path(T,S,HEX)", or "Path(T,S)" without data: the form the generic reader turns back into these bytes.
bool WriteGeneric(PathText &Text, const UINT8 *Node, UINT16 Length) {
  const UINTN DataSize = Length - HeaderSize;
  if (!Text.Reserve(sizeof("Path(255,255,)") + 2 * DataSize)) return false;
  CHAR16 *To = text::PutDecimal(text::PutWord(Text.Accumulator.Text + Text.Accumulator.TextLength, u"Path("), Node[0]);
  *To++ = u',';
  To = text::PutDecimal(To, Node[1]);
  if (DataSize != 0) *To++ = u',';
  To = text::PutHexBytes(To, Node + HeaderSize, DataSize);
  *To++ = u')';
  text::EndPiece(&Text.Accumulator, To);
  return true;
}

// Characters a node's text must not hold: C0 controls, DEL, C1 controls and the bidirectional controls
// (ALM, LRM, RLM, LRE..RLO, LRI..PDI), which would reach a terminal or a page as line breaks, escape
// sequences or reordered text, and lone surrogates, which no UTF-8 front end can show.
bool IsUnsafeUnit(CHAR16 c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return true;
  if (c < 0x061C) return false;
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069) ||
         (c >= 0xD800 && c <= 0xDFFF);
}

// Whether Text holds a lone surrogate or another unit IsUnsafeUnit refuses; a surrogate pair is one
// character.
bool HoldsUnsafeUnit(const CHAR16 *Text) {
  for (UINTN i = 0; Text[i] != u'\0'; ++i) {
    const CHAR16 c = Text[i];
    if (c - 0x20u < 0x5Fu) continue;  // printable ASCII, most of every text, on one compare
    if (c >= 0xD800 && c <= 0xDBFF && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF) {
      ++i;
      continue;
    }
    if (IsUnsafeUnit(c)) return true;
  }
  return false;
}

// The display-only short forms of the extended ACPI writer, PciRoot(...) and PcieRoot(...), stand for an
// extended ACPI node but read back as a plain ACPI node: a lossy form the library writes on purpose.
bool IsDisplayOnlyAcpiShortForm(const EFI_DEVICE_PATH_PROTOCOL *Node, UINT8 Type, UINT8 SubType, BOOLEAN DisplayOnly) {
  return DisplayOnly && Node->Type == ACPI_DEVICE_PATH && Node->SubType == 0x02 && Type == ACPI_DEVICE_PATH &&
         SubType == 0x01;
}

enum class ReadBack { SameKind, Other, OutOfMemory };

// Whether the text a writer produced for Node, from Start to its end, stands for Node when the path is read
// back: one node text (not empty, nothing that splits it at '/' or ','), read as a node of Node's kind
// (a file path's text without '(', any other by its keyword's reader), holding no unit IsUnsafeUnit
// refuses.
// Otherwise a file named "Pci(0x1F,0x2)" would show as a PCI node, and a name with ESC or U+202E would
// reach a terminal as it is. The reader runs on a pool copy of the parameter text, since it splits the
// text in place.
ReadBack CheckReadBack(const DEVICE_PATH_TABLES &Tables, const CHAR16 *Text, UINTN Start,
                       const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN DisplayOnly) {
  if (HoldsUnsafeUnit(Text + Start)) return ReadBack::Other;
  NodeSpan Span;
  if (EFI_ERROR(ScanNodeText(Text, Start, &Span).Status)) return ReadBack::Other;
  if (Text[Span.End] != u'\0' || Span.End == Start) return ReadBack::Other;
  // A file path's text must stay a bare name: "Path(4,4,4100)" would read back as a file path too, but as
  // another one.
  const bool FilePath = Node->Type == MEDIA_DEVICE_PATH && Node->SubType == 0x04;
  if (FilePath || Span.Open == NoPosition)
    return FilePath && Span.Open == NoPosition ? ReadBack::SameKind : ReadBack::Other;
  if (Tables.Readers == nullptr) return ReadBack::SameKind;
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, Text + Start, Span.Open - Start);
  if (Row == nullptr) return ReadBack::Other;
  const UINTN Units = Span.Close - Span.Open - 1;
  auto *Parameters = static_cast<CHAR16 *>(Allocate(Tables, (Units + 1) * sizeof(CHAR16)));
  if (Parameters == nullptr) return ReadBack::OutOfMemory;
  __builtin_memcpy(Parameters, Text + Span.Open + 1, Units * sizeof(CHAR16));
  Parameters[Units] = u'\0';
  EFI_DEVICE_PATH_PROTOCOL *Read = Row->Reader(Parameters);
  Release(Tables, Parameters);
  if (Read == nullptr) return ReadBack::OutOfMemory;
  const UINT8 Type = Read->Type, SubType = Read->SubType;
  Release(Tables, Read);
  if (Type == Node->Type && SubType == Node->SubType) return ReadBack::SameKind;
  return IsDisplayOnlyAcpiShortForm(Node, Type, SubType, DisplayOnly) ? ReadBack::SameKind : ReadBack::Other;
}

// Generic: the node went out in the generic form, having no writer or a Length its writer cannot take.
enum class Written { Node, Generic, InstanceEnd, OutOfMemory };

Written WriteNode(PathText &Text, const EFI_DEVICE_PATH_PROTOCOL *Node, UINT16 Length, BOOLEAN DisplayOnly,
                  BOOLEAN AllowShortcuts, bool AfterNode) {
  const NodeKindRows Kind = FindNodeKind(Text.Tables, Node->Type, Node->SubType);
  const bool UseWriter = Kind.Writer != nullptr && NodeFitsWriter(Kind.Length, Node, DisplayOnly, AllowShortcuts);
  const bool InstanceEnd =
      UseWriter && Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_INSTANCE_DEVICE_PATH_SUBTYPE;
  if (!Text.Reserve(WriterSlack + UnitsPerNodeByte * Length)) return Written::OutOfMemory;
  // Nodes are joined with '/'; the instance separator stands alone.
  if (AfterNode && !InstanceEnd) Text.Put(u'/');
  const UINTN Start = Text.Accumulator.TextLength;
  if (UseWriter) {
    Kind.Writer->Writer(&Text.Accumulator, Node, DisplayOnly, AllowShortcuts);
    // The accumulator drops its text when it cannot grow.
    if (Text.Accumulator.Text == nullptr) return Written::OutOfMemory;
    if (InstanceEnd) return Written::InstanceEnd;
    if (Kind.TextReadsBack) return Written::Node;
    const ReadBack Check = CheckReadBack(Text.Tables, Text.Accumulator.Text, Start, Node, DisplayOnly);
    if (Check == ReadBack::OutOfMemory) return Written::OutOfMemory;
    if (Check == ReadBack::SameKind) return Written::Node;
    Text.Truncate(Start);
  }
  return WriteGeneric(Text, reinterpret_cast<const UINT8 *>(Node), Length) ? Written::Generic : Written::OutOfMemory;
}

// What a walk finds at Offset. Every node's Length is checked against the rest of the buffer; the end node
// must be exactly 4 bytes and the last thing in the buffer.
struct NodeAt {
  DEVICE_PATH_RESULT Result;
  UINT16 Length;  // 0 when the header does not fit
  bool PathEnd;
};

NodeAt CheckNodeAt(const UINT8 *Path, UINTN PathSize, UINTN Offset) {
  const UINTN Remaining = PathSize - Offset;
  if (Remaining == 0) return {Failure(EFI_INVALID_PARAMETER, "no end-of-path node", Offset), 0, false};
  if (Remaining < HeaderSize)
    return {Failure(EFI_INVALID_PARAMETER, "node header runs past the end of the path", Offset), 0, false};
  const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path + Offset);
  const UINT16 Length = bytes::ReadLe<UINT16>(Node->Length);
  if (Length < HeaderSize) return {Failure(EFI_INVALID_PARAMETER, "node Length below 4", Offset), Length, false};
  if (Length > Remaining)
    return {Failure(EFI_INVALID_PARAMETER, "node runs past the end of the path", Offset), Length, false};
  if (Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
    // The end node has no text, so any other Length or trailing bytes would be lost on the way back.
    if (Length != HeaderSize)
      return {Failure(EFI_INVALID_PARAMETER, "end-of-path node Length is not 4", Offset), Length, true};
    if (Length != Remaining)
      return {Failure(EFI_INVALID_PARAMETER, "bytes after the end-of-path node", Offset + Length), Length, true};
  }
  return {Success(), Length, Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE};
}

DEVICE_PATH_RESULT WritePath(PathText &Text, const UINT8 *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                             BOOLEAN AllowShortcuts) {
  bool AfterNode = false;
  for (UINTN Offset = 0;;) {
    const NodeAt At = CheckNodeAt(Path, PathSize, Offset);
    if (EFI_ERROR(At.Result.Status)) return At.Result;
    if (At.PathEnd) return Success();
    const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path + Offset);
    switch (WriteNode(Text, Node, At.Length, DisplayOnly, AllowShortcuts, AfterNode)) {
      case Written::Node:
      case Written::Generic:
        AfterNode = true;
        break;
      case Written::InstanceEnd:
        AfterNode = false;
        break;
      case Written::OutOfMemory:
      default:
        return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Offset);
    }
    Offset += At.Length;
  }
}

// A record of what lies at Offset: with ReadHeader and a header that fits, the node's header fields, and as
// Size its Length, cut to what is left of the path but never below the header; else the bytes that are left.
DEVICE_PATH_NODE_RECORD RecordAt(const UINT8 *Path, UINTN PathSize, UINTN Offset, UINT16 Length, bool ReadHeader) {
  DEVICE_PATH_NODE_RECORD Record{};
  Record.Offset = Offset;
  const UINTN Remaining = PathSize - Offset;
  Record.Size = Remaining;
  if (ReadHeader && Remaining >= HeaderSize) {
    Record.Size = Length < HeaderSize ? HeaderSize : (Length < Remaining ? Length : Remaining);
    Record.HeaderRead = TRUE;
    Record.Length = Length;
    Record.Type = Path[Offset];
    Record.SubType = Path[Offset + 1];
    Record.TypeName = DeviceNodeTypeName(Record.Type);
    Record.KindName = DeviceNodeKindName(Record.Type, Record.SubType);
  }
  return Record;
}

// The walk behind WalkDevicePath: CheckNodeAt and WriteNode as DevicePathToText runs them, each node's text
// written alone into Text.
DEVICE_PATH_RESULT WalkPath(PathText &Text, const UINT8 *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                            BOOLEAN AllowShortcuts, DEVICE_PATH_NODE_VISITOR Visit, VOID *Context) {
  for (UINTN Offset = 0;;) {
    const NodeAt At = CheckNodeAt(Path, PathSize, Offset);
    DEVICE_PATH_NODE_RECORD Record = RecordAt(Path, PathSize, Offset, At.Length, true);
    Text.Truncate(0);
    if (EFI_ERROR(At.Result.Status)) {
      // Trailing bytes are a problem of their own place, not of the end node before them, and no node: the
      // end node is shown as it is, then the bytes after it.
      if (At.Result.Position != Offset) {
        Record.Mark = NODE_RECORD_PATH_END;
        Record.Text = Text.Accumulator.Text;
        if (Visit(Context, &Record) == FALSE) return Failure(EFI_ABORTED, "stopped by the visitor", Offset);
        Record = RecordAt(Path, PathSize, At.Result.Position, 0, false);
      }
      Record.Mark = NODE_RECORD_MALFORMED;
      Record.Problem = At.Result.Message;
      Visit(Context, &Record);
      return At.Result;
    }
    if (At.PathEnd) {
      Record.Mark = NODE_RECORD_PATH_END;
    } else {
      const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path + Offset);
      const Written Outcome = WriteNode(Text, Node, At.Length, DisplayOnly, AllowShortcuts, false);
      if (Outcome == Written::OutOfMemory) return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Offset);
      Record.Mark = Outcome == Written::InstanceEnd ? NODE_RECORD_INSTANCE_END : NODE_RECORD_NODE;
      Record.Generic = Outcome == Written::Generic ? TRUE : FALSE;
    }
    Record.Text = Text.Accumulator.Text;
    Record.TextLength = Text.Accumulator.TextLength;
    if (Visit(Context, &Record) == FALSE) return Failure(EFI_ABORTED, "stopped by the visitor", Offset);
    if (At.PathEnd) return Success();
    Offset += At.Length;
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

extern "C" DEVICE_PATH_RESULT WalkDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN PathSize, BOOLEAN DisplayOnly,
                                             BOOLEAN AllowShortcuts, const DEVICE_PATH_TABLES *Tables,
                                             DEVICE_PATH_NODE_VISITOR Visit, VOID *Context) {
  if ((Path == nullptr && PathSize != 0) || Tables == nullptr || Visit == nullptr)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  PathText Text{*Tables};
  DEVICE_PATH_RESULT Result = Text.Reserve(WriterSlack) ? Success() : Failure(EFI_OUT_OF_RESOURCES, "out of memory", 0);
  if (!EFI_ERROR(Result.Status))
    Result =
        WalkPath(Text, reinterpret_cast<const UINT8 *>(Path), PathSize, DisplayOnly, AllowShortcuts, Visit, Context);
  Release(*Tables, Text.Accumulator.Text);
  return Result;
}
