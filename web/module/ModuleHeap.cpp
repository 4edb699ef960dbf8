#include "ModuleHeap.h"

namespace web {

// Every block starts with this header; a free block keeps its list link in the bytes after it. Size counts
// the header and is a multiple of HeapAlignment. Tag tells a live block from a free one and from bytes that
// are no block at all, so a bad or repeated free is refused instead of corrupting the list.
struct HeapBlock {
  UINT32 Size;
  UINT32 Tag;
  HeapBlock *Next;  // free blocks only
};

namespace {

constexpr UINT32 LiveTag = 0x4C495645u;
constexpr UINT32 FreeTag = 0x46524545u;
constexpr UINTN HeaderSize = 8;
constexpr UINTN SmallestBlock = 16;  // a header and room for the link

PCIHOOK_STATIC_ASSERT(HeaderSize % HeapAlignment == 0, "payload alignment");

UINTN RoundUp(UINTN Value) { return (Value + HeapAlignment - 1) & ~(HeapAlignment - 1); }

UINT8 *Bytes(HeapBlock *Block) { return reinterpret_cast<UINT8 *>(Block); }

// Puts a free block into the list in address order and merges it with the blocks right before and after it.
void InsertFree(ModuleHeap *Heap, HeapBlock *Block) {
  Block->Tag = FreeTag;
  HeapBlock *Previous = nullptr;
  HeapBlock *Next = Heap->FreeList;
  while (Next != nullptr && Next < Block) {
    Previous = Next;
    Next = Next->Next;
  }
  Block->Next = Next;
  if (Next != nullptr && Bytes(Block) + Block->Size == Bytes(Next)) {
    Block->Size += Next->Size;
    Block->Next = Next->Next;
    Next->Tag = 0;
  }
  if (Previous != nullptr && Bytes(Previous) + Previous->Size == Bytes(Block)) {
    Previous->Size += Block->Size;
    Previous->Next = Block->Next;
    Block->Tag = 0;
  } else if (Previous != nullptr) {
    Previous->Next = Block;
  } else {
    Heap->FreeList = Block;
  }
}

// Takes Need bytes from the front of the free block *Link points at; the rest stays free when it can hold a
// block of its own.
VOID *TakeFrom(HeapBlock **Link, UINTN Need) {
  HeapBlock *Block = *Link;
  if (Block->Size - Need >= SmallestBlock) {
    auto *Rest = reinterpret_cast<HeapBlock *>(Bytes(Block) + Need);
    Rest->Size = static_cast<UINT32>(Block->Size - Need);
    Rest->Tag = FreeTag;
    Rest->Next = Block->Next;
    *Link = Rest;
    Block->Size = static_cast<UINT32>(Need);
  } else {
    *Link = Block->Next;
  }
  Block->Tag = LiveTag;
  return Bytes(Block) + HeaderSize;
}

VOID *FirstFit(ModuleHeap *Heap, UINTN Need) {
  for (HeapBlock **Link = &Heap->FreeList; *Link != nullptr; Link = &(*Link)->Next)
    if ((*Link)->Size >= Need) return TakeFrom(Link, Need);
  return nullptr;
}

// Grows the region so that a block of Need bytes fits at its end, counting a free block that already ends
// there, and adds the new bytes to the free list.
bool GrowFor(ModuleHeap *Heap, UINTN Need) {
  if (Heap->Grow == nullptr) return false;
  UINTN Missing = Need;
  for (HeapBlock *Block = Heap->FreeList; Block != nullptr; Block = Block->Next)
    if (Bytes(Block) + Block->Size == Heap->End) Missing = Need - Block->Size;  // the last free block is smaller
  const UINTN Added = Heap->Grow(Heap->GrowContext, Missing);
  if (Added < Missing) return false;
  auto *Block = reinterpret_cast<HeapBlock *>(Heap->End);
  Heap->End += Added & ~(HeapAlignment - 1);
  Block->Size = static_cast<UINT32>(Added & ~(HeapAlignment - 1));
  InsertFree(Heap, Block);
  return true;
}

}  // namespace

void HeapInit(ModuleHeap *Heap, UINT8 *Start, UINT8 *End, HEAP_GROW Grow, VOID *GrowContext) {
  const UINTN Skip = RoundUp(reinterpret_cast<uintptr_t>(Start)) - reinterpret_cast<uintptr_t>(Start);
  Heap->Start = Start + Skip;
  Heap->End = Heap->Start;
  Heap->FreeList = nullptr;
  Heap->Grow = Grow;
  Heap->GrowContext = GrowContext;
  const UINTN Usable = End > Heap->Start ? static_cast<UINTN>(End - Heap->Start) & ~(HeapAlignment - 1) : 0;
  if (Usable < SmallestBlock) return;
  auto *Block = reinterpret_cast<HeapBlock *>(Heap->Start);
  Block->Size = static_cast<UINT32>(Usable);
  Heap->End = Heap->Start + Usable;
  InsertFree(Heap, Block);
}

VOID *HeapAllocate(ModuleHeap *Heap, UINTN Size) {
  if (Size > HeapLargestRequest) return nullptr;  // bounds Need well below 2^32
  UINTN Need = HeaderSize + RoundUp(Size == 0 ? 1 : Size);
  if (Need < SmallestBlock) Need = SmallestBlock;
  if (VOID *Block = FirstFit(Heap, Need)) return Block;
  if (!GrowFor(Heap, Need)) return nullptr;
  return FirstFit(Heap, Need);
}

BOOLEAN HeapFree(ModuleHeap *Heap, VOID *Payload) {
  auto *At = static_cast<UINT8 *>(Payload);
  if (At == nullptr || At < Heap->Start + HeaderSize || At >= Heap->End) return FALSE;
  // Only the start of a block that the region's tiling reaches is a block: a stale header inside another
  // block's bytes is not taken for one.
  UINT8 *Wanted = At - HeaderSize;
  UINT8 *Tile = Heap->Start;
  while (Tile < Wanted) Tile += reinterpret_cast<HeapBlock *>(Tile)->Size;
  auto *Block = reinterpret_cast<HeapBlock *>(Wanted);
  if (Tile != Wanted || Block->Tag != LiveTag) return FALSE;
  InsertFree(Heap, Block);
  return TRUE;
}

HeapReport HeapMeasure(const ModuleHeap *Heap) {
  HeapReport Report{static_cast<UINTN>(Heap->End - Heap->Start), 0, 0, 0, 0};
  for (const HeapBlock *Block = Heap->FreeList; Block != nullptr; Block = Block->Next) {
    ++Report.FreeBlocks;
    Report.FreeBytes += Block->Size;
  }
  // Blocks tile the region, so walking it by Size visits every live block too.
  for (UINT8 *At = Heap->Start; At < Heap->End;) {
    const auto *Block = reinterpret_cast<const HeapBlock *>(At);
    if (Block->Tag == LiveTag) {
      ++Report.LiveBlocks;
      Report.LiveBytes += Block->Size;
    }
    At += Block->Size;
  }
  return Report;
}

}  // namespace web
