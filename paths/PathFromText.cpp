// A whole path text to one binary path: instances split at ',' and nodes at '/', outside parentheses.
#include "ByteAccess.h"
#include "NodeLayout.h"
#include "PathSupport.h"
#include "TableIndex.h"

namespace paths {
namespace {

constexpr UINT8 FilePathType = MEDIA_DEVICE_PATH;
constexpr UINT8 FilePathSubType = 0x04;
// A file-path node holds the name and its NUL as CHAR16 within a 16-bit Length.
constexpr UINTN FilePathUnitLimit = (0xFFFF - HeaderSize) / sizeof(CHAR16) - 1;

// Paths of up to this many bytes, most of them, are built on the stack and copied once into a block of
// their exact size.
constexpr UINTN StackPathBytes = 512;

// The binary path as it grows: on the stack, then in one pool block.
// Bytes, Size and Capacity are the room the library's own readers build their nodes in (NodeRoom).
struct PathBuffer : devicepath::NodeRoom {
  const DEVICE_PATH_TABLES &Tables;
  UINT8 Local[StackPathBytes];
  NodeWatch *Watch = nullptr;

  explicit PathBuffer(const DEVICE_PATH_TABLES &T) : NodeRoom{Local, 0, StackPathBytes}, Tables(T) {}
  PathBuffer(const PathBuffer &) = delete;
  PathBuffer &operator=(const PathBuffer &) = delete;

  // Room for Count more bytes; the block at least doubles, so a long path is copied O(n) times in all.
  UINT8 *Extend(UINTN Count) {
    UINTN Needed = 0;
    if (__builtin_add_overflow(Size, Count, &Needed)) return nullptr;
    if (Needed > Capacity) {
      UINTN NewCapacity = Capacity;
      while (NewCapacity < Needed)
        if (__builtin_mul_overflow(NewCapacity, 2, &NewCapacity)) return nullptr;
      auto *Grown = static_cast<UINT8 *>(Allocate(Tables, NewCapacity));
      if (Grown == nullptr) return nullptr;
      if (Size != 0) __builtin_memcpy(Grown, Bytes, Size);
      Drop();
      Bytes = Grown;
      Capacity = NewCapacity;
    }
    UINT8 *Tail = Bytes + Size;
    Size = Needed;
    return Tail;
  }

  // The pool block of the finished path; a path still on the stack is copied into one of its size.
  UINT8 *Finish() {
    if (Bytes != Local) return Bytes;
    auto *Block = static_cast<UINT8 *>(Allocate(Tables, Size));
    if (Block != nullptr) __builtin_memcpy(Block, Local, Size);
    return Block;
  }

  // Releases the pool block, if the path has one.
  void Drop() {
    if (Bytes != Local) Release(Tables, Bytes);
    Bytes = Local;
  }

  bool AppendEnd(UINT8 SubType) {
    UINT8 *Node = Extend(HeaderSize);
    if (Node == nullptr) return false;
    Node[0] = END_DEVICE_PATH_TYPE;
    Node[1] = SubType;
    bytes::WriteLe<UINT16>(Node + 2, HeaderSize);
    return true;
  }
};

const DEVICE_PATH_RESULT OutOfMemory = {EFI_OUT_OF_RESOURCES, "out of memory", 0};

DEVICE_PATH_RESULT AppendFilePath(PathBuffer &Path, const CHAR16 *Text, const NodeSpan &Span) {
  const UINTN Units = Span.End - Span.Start;
  if (Units > FilePathUnitLimit) return Failure(EFI_BAD_BUFFER_SIZE, "file path too long for one node", Span.Start);
  const UINTN Length = HeaderSize + (Units + 1) * sizeof(CHAR16);
  UINT8 *Node = Path.Extend(Length);
  if (Node == nullptr) return Failure(EFI_OUT_OF_RESOURCES, OutOfMemory.Message, Span.Start);
  Node[0] = FilePathType;
  Node[1] = FilePathSubType;
  bytes::WriteLe<UINT16>(Node + 2, static_cast<UINT16>(Length));
  // Every target is little-endian, so the units go in as they are held.
  __builtin_memcpy(Node + HeaderSize, Text + Span.Start, Units * sizeof(CHAR16));
  bytes::WriteLe<UINT16>(Node + HeaderSize + 2 * Units, u'\0');
  return Success();
}

// The reader's part of AppendKeywordNode, on the parameters' copy.
DEVICE_PATH_RESULT ReadKeywordNode(PathBuffer &Path, const KEYWORD_READER_ROW *Row, CHAR16 *Parameters,
                                   const NodeSpan &Span, bool InPath) {
  if (Path.Watch != nullptr) Path.Watch->BeforeReader(Path.Watch, Span, Parameters);
  // A reader of the library's own builds a node that fits the room straight after the path; any other node
  // is a pool block, copied and released.
  if (Path.Tables.Readers == DevicePathTableIndex.Readers) devicepath::NextNodeRoom = &Path;
  EFI_DEVICE_PATH_PROTOCOL *Node = Row->Reader(Parameters);
  devicepath::NextNodeRoom = nullptr;
  // Only a node in the room starts there: a full path's end is no room, and could be another block's start.
  const bool InPlace = Path.Size != Path.Capacity && reinterpret_cast<UINT8 *>(Node) == Path.Bytes + Path.Size;
  DEVICE_PATH_RESULT Result = Path.Watch != nullptr ? Path.Watch->AfterReader(Path.Watch, Row, Node) : Success();
  if (Node == nullptr) return Failure(EFI_OUT_OF_RESOURCES, "the node could not be created", Span.Start);
  const UINT16 Length = bytes::ReadLe<UINT16>(Node->Length);
  if (EFI_ERROR(Result.Status)) {
    // The watch's verdict on the node stops the path here.
  } else if (InPath && Node->Type == END_DEVICE_PATH_TYPE && Node->SubType == END_ENTIRE_DEVICE_PATH_SUBTYPE) {
    // It would end the path early and hide every node after it.
    Result = Failure(EFI_INVALID_PARAMETER, "end-of-path node inside the path", Span.Start);
  } else if (Length < HeaderSize) {
    Result = Failure(EFI_INVALID_PARAMETER, "the reader built a node shorter than its header", Span.Start);
  } else if (UINT8 *Tail = Path.Extend(Length); Tail != nullptr) {
    // A node built in the room is already where Extend puts it, as it fitted there.
    if (!InPlace) __builtin_memcpy(Tail, Node, Length);
  } else {
    Result = Failure(EFI_OUT_OF_RESOURCES, OutOfMemory.Message, Span.Start);
  }
  if (!InPlace) Release(Path.Tables, Node);
  return Result;
}

// Parameter texts of fewer code units than this, most of them, are copied to the stack for the reader.
constexpr UINTN StackParameterUnits = 256;

// Reads a "Keyword(parameters)" node. The reader gets a writable copy of the parameters, which it splits in
// place, NUL-ended where the closing parenthesis is. An end-of-path node is refused inside a path (InPath)
// and allowed as a node on its own.
DEVICE_PATH_RESULT AppendKeywordNode(PathBuffer &Path, const CHAR16 *Text, const NodeSpan &Span, bool InPath) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Path.Tables.Readers, Text + Span.Start, Span.Open - Span.Start);
  if (Row == nullptr) return Failure(EFI_NOT_FOUND, "unknown keyword", Span.Start);
  const UINTN Units = Span.Close - Span.Open - 1;
  CHAR16 Local[StackParameterUnits];
  // Units + 1 cannot wrap: Units is below the text's own length.
  CHAR16 *Parameters =
      Units < StackParameterUnits ? Local : static_cast<CHAR16 *>(Allocate(Path.Tables, (Units + 1) * sizeof(CHAR16)));
  if (Parameters == nullptr) return Failure(EFI_OUT_OF_RESOURCES, OutOfMemory.Message, Span.Start);
  __builtin_memcpy(Parameters, Text + Span.Open + 1, Units * sizeof(CHAR16));
  Parameters[Units] = u'\0';
  const DEVICE_PATH_RESULT Result = ReadKeywordNode(Path, Row, Parameters, Span, InPath);
  if (Parameters != Local) Release(Path.Tables, Parameters);
  return Result;
}

// An empty node text is allowed only as the whole instance, or before a leading or after a trailing '/'.
bool EmptyNodeAllowed(UINTN NodeIndex, CHAR16 Delimiter) {
  const bool First = NodeIndex == 0;
  const bool Last = Delimiter != u'/';
  return First || (Last && NodeIndex > 0);
}

DEVICE_PATH_RESULT ReadPath(PathBuffer &Path, const CHAR16 *Text) {
  UINTN NodeIndex = 0;
  for (UINTN i = 0;;) {
    NodeSpan Span;
    DEVICE_PATH_RESULT Result = ScanNodeText(Text, i, &Span);
    if (EFI_ERROR(Result.Status)) return Result;
    const CHAR16 Delimiter = Text[Span.End];
    if (Span.End == Span.Start) {
      if (!EmptyNodeAllowed(NodeIndex, Delimiter)) return Failure(EFI_INVALID_PARAMETER, "empty node", Span.Start);
    } else {
      Result = Span.Open == NoPosition ? AppendFilePath(Path, Text, Span) : AppendKeywordNode(Path, Text, Span, true);
      if (EFI_ERROR(Result.Status)) return Result;
      // With the end node still to come: no protocol or utility of the services image takes a longer path.
      if (Path.Size > DEVICE_PATH_SIZE_LIMIT - HeaderSize)
        return Failure(EFI_BAD_BUFFER_SIZE, "path longer than the 1 MiB limit", Span.Start);
    }
    ++NodeIndex;
    i = Span.End + 1;
    if (Delimiter == u'/') continue;
    const bool LastInstance = Delimiter == u'\0';
    if (!Path.AppendEnd(LastInstance ? END_ENTIRE_DEVICE_PATH_SUBTYPE : END_INSTANCE_DEVICE_PATH_SUBTYPE))
      return Failure(EFI_OUT_OF_RESOURCES, OutOfMemory.Message, Span.End);
    if (LastInstance) return Success();
    NodeIndex = 0;
  }
}

// The text of exactly one node, with no end node after it.
DEVICE_PATH_RESULT ReadOneNode(PathBuffer &Node, const CHAR16 *Text) {
  NodeSpan Span;
  const DEVICE_PATH_RESULT Result = ScanNodeText(Text, 0, &Span);
  if (EFI_ERROR(Result.Status)) return Result;
  if (Span.End == Span.Start) return Failure(EFI_INVALID_PARAMETER, "empty node", 0);
  if (Text[Span.End] != u'\0') return Failure(EFI_INVALID_PARAMETER, "more than one node", Span.End);
  return Span.Open == NoPosition ? AppendFilePath(Node, Text, Span) : AppendKeywordNode(Node, Text, Span, false);
}

// Runs Read over Text and gives the finished path's pool block to Bytes. On failure no block is left.
DEVICE_PATH_RESULT ReadInto(PathBuffer &Buffer, const CHAR16 *Text,
                            DEVICE_PATH_RESULT (*Read)(PathBuffer &, const CHAR16 *), UINT8 **Bytes) {
  DEVICE_PATH_RESULT Result = Read(Buffer, Text);
  if (!EFI_ERROR(Result.Status)) {
    *Bytes = Buffer.Finish();
    if (*Bytes == nullptr) Result = OutOfMemory;
  }
  if (EFI_ERROR(Result.Status)) Buffer.Drop();
  return Result;
}

}  // namespace

DEVICE_PATH_RESULT ReadPathText(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables, NodeWatch *Watch,
                                EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *PathSize) {
  if (Path != nullptr) *Path = nullptr;
  if (PathSize != nullptr) *PathSize = 0;
  if (Text == nullptr || Tables == nullptr || Path == nullptr || PathSize == nullptr)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);

  PathBuffer Buffer{*Tables};
  Buffer.Watch = Watch;
  UINT8 *Bytes = nullptr;
  const DEVICE_PATH_RESULT Result = ReadInto(Buffer, Text, ReadPath, &Bytes);
  if (EFI_ERROR(Result.Status)) return Result;
  *Path = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Bytes);
  *PathSize = Buffer.Size;
  return Result;
}

}  // namespace paths

using namespace paths;

extern "C" DEVICE_PATH_RESULT DevicePathFromText(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables,
                                                 EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *PathSize) {
  return ReadPathText(Text, Tables, nullptr, Path, PathSize);
}

extern "C" DEVICE_PATH_RESULT DeviceNodeFromText(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables,
                                                 EFI_DEVICE_PATH_PROTOCOL **Node) {
  if (Node != nullptr) *Node = nullptr;
  if (Text == nullptr || Tables == nullptr || Node == nullptr)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  PathBuffer Buffer{*Tables};
  UINT8 *Bytes = nullptr;
  const DEVICE_PATH_RESULT Result = ReadInto(Buffer, Text, ReadOneNode, &Bytes);
  if (EFI_ERROR(Result.Status)) return Result;
  *Node = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Bytes);
  return Result;
}
