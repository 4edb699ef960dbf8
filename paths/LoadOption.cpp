// EFI_LOAD_OPTION read and built. Every field read is first checked to lie inside the buffer; the file path
// list is bounded by FilePathListLength, never by the first end node, since one option may hold several paths.
#include "LoadOption.h"
#include "ByteAccess.h"
#include "PathSupport.h"

namespace paths {
namespace {

// Reads two bytes, so the node must already be known to fit. An end-of-instance node shares the
// type but has another subtype, so it does not match and a multi-instance path still counts as one
// path.
bool IsPathEnd(const UINT8 *Node) {
  return Node[0] == END_DEVICE_PATH_TYPE && Node[1] == END_ENTIRE_DEVICE_PATH_SUBTYPE;
}

// Walks the whole list. With Count set it counts the paths; failures carry offsets in the list.
DEVICE_PATH_RESULT CheckList(const UINT8 *List, UINTN ListSize, UINTN *Count) {
  // Without this check the loop below would accept an empty list as zero paths. It also means a
  // NULL list never gets past this point in EncodeLoadOption.
  if (ListSize == 0) return Failure(EFI_INVALID_PARAMETER, "empty file path list", 0);
  UINTN Paths = 0;
  for (UINTN Offset = 0; Offset < ListSize; ++Paths) {
    UINTN PathSize = 0;
    const DEVICE_PATH_RESULT Result = MeasureListPath(List, ListSize, Offset, &PathSize);
    if (EFI_ERROR(Result.Status)) return Result;
    // A measured path is at least 4 bytes and never runs past the list, so the loop always
    // advances and can only stop exactly at ListSize.
    Offset += PathSize;
  }
  if (Count != nullptr) *Count = Paths;
  return Success();
}

// Fills Layout field by field as each check passes, so a failure leaves it half filled;
// DecodeLoadOption clears it then.
DEVICE_PATH_RESULT Decode(const UINT8 *Data, UINTN Size, BOOLEAN EfivarfsPrefix, LOAD_OPTION_LAYOUT &Layout) {
  UINTN Base = 0;
  if (EfivarfsPrefix) {
    if (Size < EFIVARFS_PREFIX_SIZE)
      return Failure(EFI_INVALID_PARAMETER, "variable attributes cut short: fewer than 4 bytes", 0);
    Layout.VariableAttributes = bytes::ReadLe<UINT32>(Data);
    Base = EFIVARFS_PREFIX_SIZE;
  }
  // Base is 0, or 4 once the prefix is known to fit, so the subtraction cannot wrap.
  if (Size - Base < LOAD_OPTION_HEADER_SIZE)
    return Failure(EFI_INVALID_PARAMETER, "load option header cut short: fewer than 6 bytes", Base);
  Layout.Attributes = bytes::ReadLe<UINT32>(Data + Base);
  Layout.FilePathListLength = bytes::ReadLe<UINT16>(Data + Base + 4);

  const UINTN Description = Base + LOAD_OPTION_HEADER_SIZE;
  UINTN Units = 0;
  for (;; ++Units) {
    const UINTN At = Description + 2 * Units;  // never past Size: each step checks that two bytes remain
    if (Size - At < 2) return Failure(EFI_INVALID_PARAMETER, "description has no NUL", Description);
    if (bytes::ReadLe<UINT16>(Data + At) == 0) break;
  }
  Layout.DescriptionOffset = Description;
  Layout.DescriptionLength = Units;

  // The + 1 skips the NUL. Without a prefix, "Hi" starts at 6 and has 2 units, so the list starts
  // at 6 + 2 * 3 = 12.
  const UINTN List = Description + 2 * (Units + 1);
  // The NUL's two bytes were found inside the buffer, so List is at most Size. The reported
  // position, Base + 4, is that of the length field itself.
  if (Size - List < Layout.FilePathListLength)
    return Failure(EFI_INVALID_PARAMETER, "FilePathListLength runs past the end of the option", Base + 4);
  Layout.FilePathListOffset = List;
  UINTN Count = 0;
  const DEVICE_PATH_RESULT Result = CheckList(Data + List, Layout.FilePathListLength, &Count);
  // CheckList counts from the start of the list; adding List turns its position into an offset in
  // the whole buffer.
  if (EFI_ERROR(Result.Status)) return Failure(Result.Status, Result.Message, List + Result.Position);
  Layout.PathCount = Count;
  Layout.OptionalDataOffset = List + Layout.FilePathListLength;
  // Everything after the list is optional data. With none, the size is 0 and the offset equals
  // Size.
  Layout.OptionalDataSize = Size - Layout.OptionalDataOffset;
  return Success();
}

}  // namespace
}  // namespace paths

using namespace paths;

extern "C" DEVICE_PATH_RESULT MeasureListPath(const UINT8 *List, UINTN ListSize, UINTN Offset, UINTN *PathSize) {
  if (PathSize != nullptr) *PathSize = 0;
  // An Offset equal to ListSize passes here and is then reported as a path without an end node.
  if ((List == nullptr && ListSize != 0) || PathSize == nullptr || Offset > ListSize)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  for (UINTN At = Offset;;) {
    const UINTN Remaining = ListSize - At;
    if (Remaining == 0) return Failure(EFI_INVALID_PARAMETER, "path has no end node before the list ends", At);
    if (Remaining < HeaderSize) return Failure(EFI_INVALID_PARAMETER, "node header runs past the list", At);
    const UINT16 Length = bytes::ReadLe<UINT16>(List + At + 2);
    // The header counts towards Length, so a smaller value is malformed, and 0 would keep the loop
    // on the same node forever.
    if (Length < HeaderSize) return Failure(EFI_INVALID_PARAMETER, "node Length below 4", At);
    // Keeps At within ListSize, so the next round's subtraction cannot wrap.
    if (Length > Remaining) return Failure(EFI_INVALID_PARAMETER, "node runs past FilePathListLength", At);
    // Must be tested before At moves on to the next node. A 12-byte node followed by a 4-byte end
    // node measures 16.
    const bool End = IsPathEnd(List + At);
    At += Length;
    if (End) {
      *PathSize = At - Offset;
      return Success();
    }
  }
}

extern "C" DEVICE_PATH_RESULT DecodeLoadOption(const UINT8 *Data, UINTN Size, BOOLEAN EfivarfsPrefix,
                                               LOAD_OPTION_LAYOUT *Layout) {
  if ((Data == nullptr && Size != 0) || Layout == nullptr) return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  *Layout = LOAD_OPTION_LAYOUT{};
  const DEVICE_PATH_RESULT Result = Decode(Data, Size, EfivarfsPrefix, *Layout);
  if (EFI_ERROR(Result.Status)) *Layout = LOAD_OPTION_LAYOUT{};
  return Result;
}

extern "C" DEVICE_PATH_RESULT EncodeLoadOption(UINT32 Attributes, const CHAR16 *Description, const UINT8 *FilePathList,
                                               UINTN FilePathListSize, const UINT8 *OptionalData,
                                               UINTN OptionalDataSize, BOOLEAN EfivarfsPrefix,
                                               const DEVICE_PATH_TABLES *Tables, UINT8 **Option, UINTN *OptionSize) {
  // Outputs are cleared before the arguments are checked, so every failure leaves them empty; a
  // NULL output pointer is skipped here and rejected below.
  if (Option != nullptr) *Option = nullptr;
  if (OptionSize != nullptr) *OptionSize = 0;
  if (Description == nullptr || (FilePathList == nullptr && FilePathListSize != 0) ||
      (OptionalData == nullptr && OptionalDataSize != 0) || Tables == nullptr || Option == nullptr ||
      OptionSize == nullptr)
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  // The length is stored in a UINT16, so a longer list would be silently cut by the cast below.
  if (FilePathListSize > 0xFFFF) return Failure(EFI_BAD_BUFFER_SIZE, "file path list longer than 65535 bytes", 0xFFFF);
  const DEVICE_PATH_RESULT Listed = CheckList(FilePathList, FilePathListSize, nullptr);
  if (EFI_ERROR(Listed.Status)) return Listed;

  UINTN Units = 0;
  while (Description[Units] != u'\0') ++Units;
  const UINTN Prefix = EfivarfsPrefix ? EFIVARFS_PREFIX_SIZE : 0;
  UINTN Size = 0;
  // Prefix, header and list add up to at most 4 + 6 + 65535, so that inner sum needs no check of
  // its own. "Hi" with a 4-byte list and nothing else gives 6 + 6 + 4 = 16.
  if (__builtin_add_overflow(Units, 1, &Size) || __builtin_mul_overflow(Size, sizeof(CHAR16), &Size) ||
      __builtin_add_overflow(Size, Prefix + LOAD_OPTION_HEADER_SIZE + FilePathListSize, &Size) ||
      __builtin_add_overflow(Size, OptionalDataSize, &Size))
    return Failure(EFI_BAD_BUFFER_SIZE, "load option too large", 0);
  // Every check that can fail comes before this allocation, so no later step has to free the
  // block.
  auto *Bytes = static_cast<UINT8 *>(Allocate(*Tables, Size));
  if (Bytes == nullptr) return Failure(EFI_OUT_OF_RESOURCES, "out of memory", 0);

  UINT8 *At = Bytes;
  if (EfivarfsPrefix) {
    bytes::WriteLe<UINT32>(At, LOAD_OPTION_VARIABLE_ATTRIBUTES);
    At += EFIVARFS_PREFIX_SIZE;
  }
  bytes::WriteLe<UINT32>(At, Attributes);
  bytes::WriteLe<UINT16>(At + 4, static_cast<UINT16>(FilePathListSize));
  At += LOAD_OPTION_HEADER_SIZE;
  // Runs to i == Units so that the NUL is written too; Decode relies on it to find the list.
  for (UINTN i = 0; i <= Units; ++i, At += 2) bytes::WriteLe<UINT16>(At, Description[i]);
  __builtin_memcpy(At, FilePathList, FilePathListSize);
  At += FilePathListSize;
  // OptionalData may be NULL when its size is 0, and memcpy must not be given a NULL pointer even
  // for zero bytes. The list needs no such guard, since CheckList refused an empty one.
  if (OptionalDataSize != 0) __builtin_memcpy(At, OptionalData, OptionalDataSize);
  *Option = Bytes;
  *OptionSize = Size;
  return Success();
}
