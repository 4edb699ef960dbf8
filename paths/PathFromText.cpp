// A whole path text to one binary path: instances split at ',' and nodes at '/', outside parentheses.
#include "ByteAccess.h"
#include "PathSupport.h"

namespace paths {
namespace {

constexpr UINT8 FilePathType = MEDIA_DEVICE_PATH;
constexpr UINT8 FilePathSubType = 0x04;
// A file-path node holds the name and its NUL as CHAR16 within a 16-bit Length.
constexpr UINTN FilePathUnitLimit = (0xFFFF - HeaderSize) / sizeof(CHAR16) - 1;

// The binary path as it grows, in one pool block.
struct PathBuffer {
  const DEVICE_PATH_TABLES &Tables;
  UINT8 *Bytes = nullptr;
  UINTN Size = 0;
  UINTN Capacity = 0;
  UINTN FirstCapacity = 64;  // the first block's size; a guess from the text's length saves regrowing
  NodeWatch *Watch = nullptr;

  // Room for Count more bytes; the block at least doubles, so a long path is copied O(n) times in all.
  UINT8 *Extend(UINTN Count) {
    UINTN Needed = 0;
    if (__builtin_add_overflow(Size, Count, &Needed)) return nullptr;
    if (Needed > Capacity) {
      UINTN NewCapacity = Capacity < FirstCapacity ? FirstCapacity : Capacity;
      while (NewCapacity < Needed)
        if (__builtin_mul_overflow(NewCapacity, 2, &NewCapacity)) return nullptr;
      auto *Grown = static_cast<UINT8 *>(Allocate(Tables, NewCapacity));
      if (Grown == nullptr) return nullptr;
      if (Size != 0) __builtin_memcpy(Grown, Bytes, Size);
      Release(Tables, Bytes);
      Bytes = Grown;
      Capacity = NewCapacity;
    }
    UINT8 *Tail = Bytes + Size;
    Size = Needed;
    return Tail;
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
  for (UINTN i = 0; i <= Units; ++i)
    bytes::WriteLe<UINT16>(Node + HeaderSize + 2 * i, i < Units ? Text[Span.Start + i] : u'\0');
  return Success();
}

// Reads a "Keyword(parameters)" node. Text is the caller's writable copy: the reader splits the
// parameters in place, and the closing parenthesis becomes their NUL. An end-of-path node is refused inside
// a path (InPath) and allowed as a node on its own.
DEVICE_PATH_RESULT AppendKeywordNode(PathBuffer &Path, CHAR16 *Text, const NodeSpan &Span, bool InPath) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Path.Tables.Readers, Text + Span.Start, Span.Open - Span.Start);
  if (Row == nullptr) return Failure(EFI_NOT_FOUND, "unknown keyword", Span.Start);
  Text[Span.Close] = u'\0';
  if (Path.Watch != nullptr) Path.Watch->BeforeReader(Path.Watch, Span, Text + Span.Open + 1);
  EFI_DEVICE_PATH_PROTOCOL *Node = Row->Reader(Text + Span.Open + 1);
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
    __builtin_memcpy(Tail, Node, Length);
  } else {
    Result = Failure(EFI_OUT_OF_RESOURCES, OutOfMemory.Message, Span.Start);
  }
  Release(Path.Tables, Node);
  return Result;
}

// An empty node text is allowed only as the whole instance, or before a leading or after a trailing '/'.
bool EmptyNodeAllowed(UINTN NodeIndex, CHAR16 Delimiter) {
  const bool First = NodeIndex == 0;
  const bool Last = Delimiter != u'/';
  return First || (Last && NodeIndex > 0);
}

DEVICE_PATH_RESULT ReadPath(PathBuffer &Path, CHAR16 *Text) {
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
DEVICE_PATH_RESULT ReadOneNode(PathBuffer &Node, CHAR16 *Text) {
  NodeSpan Span;
  const DEVICE_PATH_RESULT Result = ScanNodeText(Text, 0, &Span);
  if (EFI_ERROR(Result.Status)) return Result;
  if (Span.End == Span.Start) return Failure(EFI_INVALID_PARAMETER, "empty node", 0);
  if (Text[Span.End] != u'\0') return Failure(EFI_INVALID_PARAMETER, "more than one node", Span.End);
  return Span.Open == NoPosition ? AppendFilePath(Node, Text, Span) : AppendKeywordNode(Node, Text, Span, false);
}

// Texts of up to this many code units, most paths, are copied to the stack instead of a pool block.
constexpr UINTN StackCopyUnits = 512;

// Runs Read over a writable copy of Text: readers split their parameter text in place, and the caller's
// text stays as it was. On failure no block is left, the copy's nor Buffer's.
DEVICE_PATH_RESULT ReadCopy(PathBuffer &Buffer, const CHAR16 *Text,
                            DEVICE_PATH_RESULT (*Read)(PathBuffer &, CHAR16 *)) {
  UINTN Units = 0;
  while (Text[Units] != u'\0' && Text[Units + 1] != u'\0' && Text[Units + 2] != u'\0' && Text[Units + 3] != u'\0')
    Units += 4;
  while (Text[Units] != u'\0') ++Units;
  UINTN CopySize = 0;
  if (__builtin_add_overflow(Units, 1, &CopySize) || __builtin_mul_overflow(CopySize, sizeof(CHAR16), &CopySize))
    return Failure(EFI_BAD_BUFFER_SIZE, "text too long", 0);
  CHAR16 Local[StackCopyUnits];
  CHAR16 *Copy = Units < StackCopyUnits ? Local : static_cast<CHAR16 *>(Allocate(Buffer.Tables, CopySize));
  if (Copy == nullptr) return OutOfMemory;
  __builtin_memcpy(Copy, Text, CopySize);
  // Typical paths take about as many bytes as their text has code units, file paths twice as many; the
  // guess is bounded so that a huge text does not claim a huge first block.
  constexpr UINTN GuessLimit = 4096;
  Buffer.FirstCapacity = Units < GuessLimit / 2 ? 2 * Units + 2 * HeaderSize : GuessLimit;
  if (Buffer.FirstCapacity < 64) Buffer.FirstCapacity = 64;
  const DEVICE_PATH_RESULT Result = Read(Buffer, Copy);
  if (Copy != Local) Release(Buffer.Tables, Copy);
  if (EFI_ERROR(Result.Status)) {
    Release(Buffer.Tables, Buffer.Bytes);
    Buffer.Bytes = nullptr;
  }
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
  const DEVICE_PATH_RESULT Result = ReadCopy(Buffer, Text, ReadPath);
  if (EFI_ERROR(Result.Status)) return Result;
  *Path = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Buffer.Bytes);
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
  const DEVICE_PATH_RESULT Result = ReadCopy(Buffer, Text, ReadOneNode);
  if (EFI_ERROR(Result.Status)) return Result;
  *Node = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Buffer.Bytes);
  return Result;
}
