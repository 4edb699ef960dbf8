// Unsized paths: the bounded walk to the end node, and the utilities that measure, copy, join and split
// paths. A path is only ever read up to the end node the walk found, so no byte past it is touched.
#include "ByteAccess.h"
#include "PathSupport.h"

namespace paths {
namespace {

constexpr UINT8 EndNode[] = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, HeaderSize, 0};
constexpr UINT8 EndInstanceNode[] = {END_DEVICE_PATH_TYPE, END_INSTANCE_DEVICE_PATH_SUBTYPE, HeaderSize, 0};

// The two Length bytes are little-endian and count the header too, so 04 00 is a node with no
// data. The caller must know that the four header bytes can be read.
UINT16 LengthOf(const UINT8 *Node) { return bytes::ReadLe<UINT16>(Node + 2); }

bool IsEnd(const UINT8 *Node, UINT8 SubType) { return Node[0] == END_DEVICE_PATH_TYPE && Node[1] == SubType; }

// A measured path: its bytes, all of them and those before its end node.
struct Measured {
  const UINT8 *Bytes;
  UINTN Size;
  UINTN EndOffset;
};

// On failure Size and EndOffset are left at 0, because the walk clears them before it checks
// anything; a null Path never reaches the walk.
bool Measure(const EFI_DEVICE_PATH_PROTOCOL *Path, Measured *Out) {
  *Out = Measured{reinterpret_cast<const UINT8 *>(Path), 0, 0};
  return Path != nullptr &&
         !EFI_ERROR(MeasureDevicePath(Path, DEVICE_PATH_SIZE_LIMIT, &Out->Size, &Out->EndOffset).Status);
}

struct Piece {
  const UINT8 *Bytes;
  UINTN Size;
};

// One new block holding the pieces in order; NULL when their sum overflows, passes the size limit (every
// result must be a path the walk accepts) or the pool fails.
EFI_DEVICE_PATH_PROTOCOL *Join(const DEVICE_PATH_TABLES *Tables, Piece A, Piece B = {}, Piece C = {}) {
  UINTN Size = 0;
  // A wrapped sum would allocate a small block while the loop below still copied the full sizes,
  // so both additions are checked before the limit is.
  if (Tables == nullptr || __builtin_add_overflow(A.Size, B.Size, &Size) ||
      __builtin_add_overflow(Size, C.Size, &Size) || Size > DEVICE_PATH_SIZE_LIMIT)
    return nullptr;
  auto *Block = static_cast<UINT8 *>(Allocate(*Tables, Size));
  if (Block == nullptr) return nullptr;
  UINT8 *To = Block;
  const Piece Parts[] = {A, B, C};
  for (const Piece &Part : Parts) {
    // An omitted piece has a null Bytes and Size 0, and memcpy must not be given a null pointer
    // even for zero bytes.
    if (Part.Size != 0) __builtin_memcpy(To, Part.Bytes, Part.Size);
    To += Part.Size;
  }
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Block);
}

Piece Whole(const Measured &Path) { return Piece{Path.Bytes, Path.Size}; }
Piece WithoutEnd(const Measured &Path) { return Piece{Path.Bytes, Path.EndOffset}; }
constexpr Piece End{EndNode, sizeof EndNode};

}  // namespace
}  // namespace paths

using namespace paths;

extern "C" {

// Steps from header to header by each node's Length. With a 12-byte node and a 4-byte end node,
// EndOffset is 12 and Size 16; under a Limit of 15 the walk fails at offset 12, where only 3 bytes
// of room remain.
DEVICE_PATH_RESULT MeasureDevicePath(const EFI_DEVICE_PATH_PROTOCOL *Path, UINTN Limit, UINTN *Size, UINTN *EndOffset) {
  if (Size != nullptr) *Size = 0;
  if (EndOffset != nullptr) *EndOffset = 0;
  if (Path == nullptr || Size == nullptr) return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  const auto *Bytes = reinterpret_cast<const UINT8 *>(Path);
  // Offset never passes Limit, so Limit - Offset is the room left.
  for (UINTN Offset = 0;;) {
    // This comes before the Length is read, so that the whole header lies within Limit.
    if (Limit - Offset < HeaderSize)
      return Failure(EFI_BAD_BUFFER_SIZE, "no end-of-path node within the size limit", Offset);
    const UINT16 Length = LengthOf(Bytes + Offset);
    // A Length of 0 would keep the loop on the same node forever, and 1 to 3 would step into the
    // node's own header.
    if (Length < HeaderSize) return Failure(EFI_INVALID_PARAMETER, "node Length below 4", Offset);
    if (Length > Limit - Offset)
      return Failure(EFI_BAD_BUFFER_SIZE, "no end-of-path node within the size limit", Offset);
    // Only the end of the entire path stops the walk; an end-of-instance node is stepped over like
    // any other. The end node's own Length counts in Size, even when it is more than 4.
    if (IsEnd(Bytes + Offset, END_ENTIRE_DEVICE_PATH_SUBTYPE)) {
      *Size = Offset + Length;
      if (EndOffset != nullptr) *EndOffset = Offset;
      return Success();
    }
    Offset += Length;
  }
}

// A path that measures has at least its 4-byte end node, so 0 always means a null or malformed
// path.
UINTN PathSize(const EFI_DEVICE_PATH_PROTOCOL *Path) {
  Measured P;
  return Measure(Path, &P) ? P.Size : 0;
}

EFI_DEVICE_PATH_PROTOCOL *DuplicatePath(const EFI_DEVICE_PATH_PROTOCOL *Path, const DEVICE_PATH_TABLES *Tables) {
  Measured P;
  return Measure(Path, &P) ? Join(Tables, Whole(P)) : nullptr;
}

EFI_DEVICE_PATH_PROTOCOL *AppendPath(const EFI_DEVICE_PATH_PROTOCOL *First, const EFI_DEVICE_PATH_PROTOCOL *Second,
                                     const DEVICE_PATH_TABLES *Tables) {
  // Two null paths give a path of just an end node, not NULL.
  if (First == nullptr && Second == nullptr) return Join(Tables, End);
  if (First == nullptr) return DuplicatePath(Second, Tables);
  if (Second == nullptr) return DuplicatePath(First, Tables);
  Measured A, B;
  if (!Measure(First, &A) || !Measure(Second, &B)) return nullptr;
  // Dropping the first end node lets the walk run on into Second: 16 bytes with the end node at
  // 12, joined to 20 bytes, make 32.
  return Join(Tables, WithoutEnd(A), Whole(B));
}

EFI_DEVICE_PATH_PROTOCOL *AppendNode(const EFI_DEVICE_PATH_PROTOCOL *Path, const EFI_DEVICE_PATH_PROTOCOL *Node,
                                     const DEVICE_PATH_TABLES *Tables) {
  if (Node == nullptr) return Path == nullptr ? Join(Tables, End) : DuplicatePath(Path, Tables);
  // The node's size comes from its own header, with no limit to check it against, so the caller
  // must supply that many readable bytes.
  const Piece NodeBytes{reinterpret_cast<const UINT8 *>(Node), LengthOf(reinterpret_cast<const UINT8 *>(Node))};
  if (NodeBytes.Size < HeaderSize) return nullptr;
  if (Path == nullptr) return Join(Tables, NodeBytes, End);
  Measured P;
  if (!Measure(Path, &P)) return nullptr;
  return Join(Tables, WithoutEnd(P), NodeBytes, End);
}

EFI_DEVICE_PATH_PROTOCOL *AppendInstance(const EFI_DEVICE_PATH_PROTOCOL *Path, const EFI_DEVICE_PATH_PROTOCOL *Instance,
                                         const DEVICE_PATH_TABLES *Tables) {
  if (Instance == nullptr) return nullptr;
  if (Path == nullptr) return DuplicatePath(Instance, Tables);
  Measured P, I;
  if (!Measure(Path, &P) || !Measure(Instance, &I)) return nullptr;
  // The separator takes the place of the first path's end node: 12 bytes before it, 4 of separator
  // and a 20-byte instance make 36.
  return Join(Tables, WithoutEnd(P), Piece{EndInstanceNode, sizeof EndInstanceNode}, Whole(I));
}

// Returns a new copy of the first instance and moves *Path on within the caller's original block,
// or to NULL after the last one. The caller must keep its own pointer to the start if it has to
// free the path.
EFI_DEVICE_PATH_PROTOCOL *NextInstance(EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *InstanceSize,
                                       const DEVICE_PATH_TABLES *Tables) {
  if (InstanceSize != nullptr) *InstanceSize = 0;
  if (Path == nullptr || InstanceSize == nullptr || *Path == nullptr) return nullptr;
  Measured P;
  const bool Valid = Measure(*Path, &P);
  *Path = nullptr;
  // *Path is already NULL here, so a malformed path or a failed allocation also ends a caller's
  // loop over the instances.
  if (!Valid) return nullptr;
  // The walk found the end node, so every node before it lies inside the measured bytes.
  UINTN Offset = 0;
  while (Offset < P.EndOffset && !IsEnd(P.Bytes + Offset, END_INSTANCE_DEVICE_PATH_SUBTYPE))
    Offset += LengthOf(P.Bytes + Offset);
  // The copy gets a fresh end node where the separator or the original end node stood, so it is a
  // complete path by itself.
  EFI_DEVICE_PATH_PROTOCOL *Instance = Join(Tables, Piece{P.Bytes, Offset}, End);
  if (Instance == nullptr) return nullptr;
  *InstanceSize = Offset + sizeof EndNode;
  // Stopping short of the end node means a separator was found. If it is at 12 with Length 4, the
  // next instance starts at 16.
  if (Offset < P.EndOffset) {
    const UINTN Next = Offset + LengthOf(P.Bytes + Offset);
    *Path = reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(const_cast<UINT8 *>(P.Bytes + Next));
  }
  return Instance;
}

// A separator directly before the end node is enough for TRUE; a null or malformed path gives
// FALSE.
BOOLEAN IsMultiInstance(const EFI_DEVICE_PATH_PROTOCOL *Path) {
  Measured P;
  if (!Measure(Path, &P)) return FALSE;
  for (UINTN Offset = 0; Offset < P.EndOffset; Offset += LengthOf(P.Bytes + Offset))
    if (IsEnd(P.Bytes + Offset, END_INSTANCE_DEVICE_PATH_SUBTYPE)) return TRUE;
  return FALSE;
}

// Length covers the 4-byte header, so 4 makes a bare header; any data bytes after it start as zero
// for the caller to fill in.
EFI_DEVICE_PATH_PROTOCOL *CreateNode(UINT8 Type, UINT8 SubType, UINT16 Length, const DEVICE_PATH_TABLES *Tables) {
  if (Length < HeaderSize || Tables == nullptr) return nullptr;
  auto *Node = static_cast<UINT8 *>(Allocate(*Tables, Length));
  if (Node == nullptr) return nullptr;
  __builtin_memset(Node, 0, Length);
  Node[0] = Type;
  Node[1] = SubType;
  bytes::WriteLe<UINT16>(Node + 2, Length);
  return reinterpret_cast<EFI_DEVICE_PATH_PROTOCOL *>(Node);
}

}  // extern "C"
