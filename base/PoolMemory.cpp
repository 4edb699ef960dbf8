// The pool seam and the pool and byte helpers that the whole library allocates and copies with.
#include "PoolServices.h"

namespace {

// Word moves go through the compiler's byte-safe copy so unaligned addresses are defined behaviour; with a
// constant size it becomes one 8-byte load or store.
inline UINT64 LoadWord(const UINT8 *From) {
  UINT64 Word;
  __builtin_memcpy(&Word, From, sizeof Word);
  return Word;
}

inline void StoreWord(UINT8 *To, UINT64 Word) { __builtin_memcpy(To, &Word, sizeof Word); }

}  // namespace

extern "C" {

EFI_BOOT_SERVICES *DriverBootServices;

VOID *AllocateBuffer(UINTN Size) {
  VOID *Block = nullptr;
  if (EFI_ERROR(DriverBootServices->AllocatePool(EfiBootServicesData, Size, &Block))) return nullptr;
  return Block;
}

VOID *DuplicateBuffer(UINTN Size, const VOID *Source) {
  VOID *Block = AllocateBuffer(Size);
  if (Block != nullptr && Size != 0) CopyBytes(Block, Source, Size);
  return Block;
}

VOID *ResizeBuffer(UINTN OldSize, UINTN NewSize, VOID *OldBuffer) {
  VOID *Block = AllocateBuffer(NewSize);
  if (Block == nullptr) return nullptr;
  if (NewSize != 0) ZeroBytes(Block, NewSize);
  if (OldBuffer == nullptr) return Block;
  CopyBytes(Block, OldBuffer, OldSize < NewSize ? OldSize : NewSize);
  DriverBootServices->FreePool(OldBuffer);
  return Block;
}

VOID FreeBuffer(VOID *Buffer) {
  if (Buffer != nullptr) DriverBootServices->FreePool(Buffer);
}

VOID *CopyBytes(VOID *Destination, const VOID *Source, UINTN Count) {
  auto *To = static_cast<UINT8 *>(Destination);
  const auto *From = static_cast<const UINT8 *>(Source);
  if (Count == 0 || To == From) return Destination;
  const uintptr_t ToAddress = reinterpret_cast<uintptr_t>(To);
  const uintptr_t FromAddress = reinterpret_cast<uintptr_t>(From);
  // "The last source byte lies below Destination" written as a distance, so it cannot wrap.
  if (FromAddress >= ToAddress || ToAddress - FromAddress >= Count) {
    // Forward: the destination starts below the source or past its end, so no byte is overwritten before
    // it is read (a word is loaded whole before it is stored).
    for (UINTN Words = Count / 8; Words != 0; --Words, To += 8, From += 8) StoreWord(To, LoadWord(From));
    for (UINTN Rest = Count % 8; Rest != 0; --Rest) *To++ = *From++;
  } else {
    // The destination starts inside the source: copy from the last byte down.
    for (UINTN i = Count; i-- != 0;) To[i] = From[i];
  }
  return Destination;
}

VOID *ZeroBytes(VOID *Buffer, UINTN Count) {
#if defined(__OPTIMIZE_SIZE__)
  // A build for size (the images, the page module) takes the memset it has anyway.
  return __builtin_memset(Buffer, 0, Count);
#else
  auto *To = static_cast<UINT8 *>(Buffer);
  if (Count < 8) {
    for (; Count != 0; --Count) *To++ = 0;
    return Buffer;
  }
  // Whole words, then the last eight bytes as one more word over the end of the one before: most nodes are
  // not a multiple of eight long, and their tail takes one store in place of a byte loop.
  for (UINTN Words = Count / 8; Words != 0; --Words, To += 8) StoreWord(To, 0);
  StoreWord(static_cast<UINT8 *>(Buffer) + Count - 8, 0);
  return Buffer;
#endif
}

}  // extern "C"
