#include "ModuleHeap.h"

namespace web {

// Every block starts with this header. Size counts the header and is a multiple of HeapAlignment;
// PreviousSize is the size of the block just before it in the region, 0 for the first. Tag tells a live
// block from a free one and from bytes that are no block at all: it holds the block's own address, so a
// stale header copied elsewhere does not pass. Next and Previous link the block into its free class or into
// the live list.
struct HeapBlock {
  UINT32 Size;
  UINT32 PreviousSize;
  UINT32 Tag;
  UINT32 Serial;  // live blocks: when they were allocated
  HeapBlock *Next;
  HeapBlock *Previous;
};

namespace {

constexpr UINT32 LiveTag = 0x4C495645u;
constexpr UINT32 FreeTag = 0x46524545u;
constexpr UINTN HeaderSize = (sizeof(HeapBlock) + HeapAlignment - 1) & ~(HeapAlignment - 1);
constexpr UINTN SmallestBlock = HeaderSize + HeapAlignment;

UINTN RoundUp(UINTN Value) { return (Value + HeapAlignment - 1) & ~(HeapAlignment - 1); }

UINT8 *Bytes(HeapBlock *Block) { return reinterpret_cast<UINT8 *>(Block); }

UINT32 TagFor(const HeapBlock *Block, UINT32 Kind) {
  return Kind ^ static_cast<UINT32>(reinterpret_cast<uintptr_t>(Block) * 0x9E3779B1u);
}

UINT32 ClassOf(UINTN Size) { return 31u - static_cast<UINT32>(__builtin_clz(static_cast<UINT32>(Size))); }

HeapBlock *NextInRegion(const ModuleHeap *Heap, HeapBlock *Block) {
  UINT8 *After = Bytes(Block) + Block->Size;
  return After < Heap->End ? reinterpret_cast<HeapBlock *>(After) : nullptr;
}

HeapBlock *PreviousInRegion(HeapBlock *Block) {
  return Block->PreviousSize == 0 ? nullptr : reinterpret_cast<HeapBlock *>(Bytes(Block) - Block->PreviousSize);
}

// The block after Block learns Block's new size; Block may have become the last.
void SizeChanged(ModuleHeap *Heap, HeapBlock *Block) {
  if (HeapBlock *After = NextInRegion(Heap, Block))
    After->PreviousSize = Block->Size;
  else
    Heap->Last = Block;
}

void Link(HeapBlock **Head, HeapBlock *Block) {
  Block->Previous = nullptr;
  Block->Next = *Head;
  if (*Head != nullptr) (*Head)->Previous = Block;
  *Head = Block;
}

void Unlink(HeapBlock **Head, HeapBlock *Block) {
  if (Block->Previous != nullptr)
    Block->Previous->Next = Block->Next;
  else
    *Head = Block->Next;
  if (Block->Next != nullptr) Block->Next->Previous = Block->Previous;
}

void AddFree(ModuleHeap *Heap, HeapBlock *Block) {
  const UINT32 Class = ClassOf(Block->Size);
  Block->Tag = TagFor(Block, FreeTag);
  Link(&Heap->Free[Class], Block);
  Heap->NonEmpty |= 1u << Class;
}

void RemoveFree(ModuleHeap *Heap, HeapBlock *Block) {
  const UINT32 Class = ClassOf(Block->Size);
  Unlink(&Heap->Free[Class], Block);
  if (Heap->Free[Class] == nullptr) Heap->NonEmpty &= ~(1u << Class);
}

bool IsFree(const HeapBlock *Block) { return Block != nullptr && Block->Tag == TagFor(Block, FreeTag); }

// Merges a block that just became free with its free neighbours and files the result.
void Release(ModuleHeap *Heap, HeapBlock *Block) {
  if (HeapBlock *After = NextInRegion(Heap, Block); IsFree(After)) {
    RemoveFree(Heap, After);
    Block->Size += After->Size;
    After->Tag = 0;
  }
  if (HeapBlock *Before = PreviousInRegion(Block); IsFree(Before)) {
    RemoveFree(Heap, Before);
    Before->Size += Block->Size;
    Block->Tag = 0;
    Block = Before;
  }
  SizeChanged(Heap, Block);
  AddFree(Heap, Block);
}

// Takes Need bytes from the front of a free block; the rest stays free when it can hold a block of its own.
VOID *TakeFrom(ModuleHeap *Heap, HeapBlock *Block, UINTN Need) {
  RemoveFree(Heap, Block);
  if (Block->Size - Need >= SmallestBlock) {
    auto *Rest = reinterpret_cast<HeapBlock *>(Bytes(Block) + Need);
    Rest->Size = static_cast<UINT32>(Block->Size - Need);
    Rest->PreviousSize = static_cast<UINT32>(Need);
    Block->Size = static_cast<UINT32>(Need);
    SizeChanged(Heap, Rest);
    AddFree(Heap, Rest);
  }
  Block->Tag = TagFor(Block, LiveTag);
  Block->Serial = Heap->NextSerial++;
  Link(&Heap->Live, Block);
  return Bytes(Block) + HeaderSize;
}

// A free block of at least Need bytes: the first that fits in Need's own class, else the first of the
// smallest larger class that holds any (every block there fits).
HeapBlock *FindFree(ModuleHeap *Heap, UINTN Need) {
  const UINT32 Class = ClassOf(Need);
  for (HeapBlock *Block = Heap->Free[Class]; Block != nullptr; Block = Block->Next)
    if (Block->Size >= Need) return Block;
  const UINT32 Larger = Class + 1 < HeapClasses ? Heap->NonEmpty & ~((2u << Class) - 1) : 0;
  return Larger == 0 ? nullptr : Heap->Free[__builtin_ctz(Larger)];
}

// Grows the region so that a block of Need bytes fits at its end, counting a free block that already ends
// there, and files the new bytes as free.
bool GrowFor(ModuleHeap *Heap, UINTN Need) {
  if (Heap->Grow == nullptr) return false;
  const UINTN Missing = IsFree(Heap->Last) ? Need - Heap->Last->Size : Need;
  const UINTN Added = Heap->Grow(Heap->GrowContext, Missing) & ~(HeapAlignment - 1);
  if (Added < Missing) return false;
  auto *Block = reinterpret_cast<HeapBlock *>(Heap->End);
  Block->Size = static_cast<UINT32>(Added);
  Block->PreviousSize = Heap->Last == nullptr ? 0 : Heap->Last->Size;
  Heap->End += Added;
  Heap->Last = Block;
  Release(Heap, Block);
  return true;
}

// The live block whose payload is at Payload, or NULL: checked against the region, its own tag and both
// neighbours, so any other address is refused without a walk.
HeapBlock *LiveBlockAt(const ModuleHeap *Heap, VOID *Payload) {
  auto *At = static_cast<UINT8 *>(Payload);
  if (At == nullptr || At < Heap->Start + HeaderSize || At >= Heap->End) return nullptr;
  if ((reinterpret_cast<uintptr_t>(At) & (HeapAlignment - 1)) != 0) return nullptr;
  auto *Block = reinterpret_cast<HeapBlock *>(At - HeaderSize);
  if (Block->Tag != TagFor(Block, LiveTag)) return nullptr;
  if (Block->Size < SmallestBlock || Block->Size % HeapAlignment != 0 ||
      Block->Size > static_cast<UINTN>(Heap->End - Bytes(Block)))
    return nullptr;
  if (HeapBlock *After = NextInRegion(Heap, Block); After != nullptr && After->PreviousSize != Block->Size)
    return nullptr;
  if (Block->PreviousSize == 0) return Bytes(Block) == Heap->Start ? Block : nullptr;
  if (Block->PreviousSize > static_cast<UINTN>(Bytes(Block) - Heap->Start)) return nullptr;
  return PreviousInRegion(Block)->Size == Block->PreviousSize ? Block : nullptr;
}

}  // namespace

void HeapInit(ModuleHeap *Heap, UINT8 *Start, UINT8 *End, HEAP_GROW Grow, VOID *GrowContext) {
  const UINTN Skip = RoundUp(reinterpret_cast<uintptr_t>(Start)) - reinterpret_cast<uintptr_t>(Start);
  *Heap = ModuleHeap{};
  Heap->Start = Start + Skip;
  Heap->End = Heap->Start;
  Heap->Grow = Grow;
  Heap->GrowContext = GrowContext;
  const UINTN Usable = End > Heap->Start ? static_cast<UINTN>(End - Heap->Start) & ~(HeapAlignment - 1) : 0;
  if (Usable < SmallestBlock) return;
  auto *Block = reinterpret_cast<HeapBlock *>(Heap->Start);
  Block->Size = static_cast<UINT32>(Usable);
  Block->PreviousSize = 0;
  Heap->End = Heap->Start + Usable;
  Heap->Last = Block;
  AddFree(Heap, Block);
}

VOID *HeapAllocate(ModuleHeap *Heap, UINTN Size) {
  if (Size > HeapLargestRequest) return nullptr;  // bounds Need well below 2^32
  UINTN Need = HeaderSize + RoundUp(Size == 0 ? 1 : Size);
  if (Need < SmallestBlock) Need = SmallestBlock;
  if (HeapBlock *Block = FindFree(Heap, Need)) return TakeFrom(Heap, Block, Need);
  if (!GrowFor(Heap, Need)) return nullptr;
  HeapBlock *Block = FindFree(Heap, Need);
  return Block == nullptr ? nullptr : TakeFrom(Heap, Block, Need);
}

BOOLEAN HeapFree(ModuleHeap *Heap, VOID *Payload) {
  HeapBlock *Block = LiveBlockAt(Heap, Payload);
  if (Block == nullptr) return FALSE;
  Unlink(&Heap->Live, Block);
  Release(Heap, Block);
  return TRUE;
}

UINT32 HeapMark(const ModuleHeap *Heap) { return Heap->NextSerial; }

UINTN HeapReleaseSince(ModuleHeap *Heap, UINT32 Mark) {
  UINTN Released = 0;
  // Newest first, so the walk stops at the first block older than the mark.
  while (Heap->Live != nullptr && Heap->Live->Serial - Mark < Heap->NextSerial - Mark) {
    HeapBlock *Block = Heap->Live;
    Unlink(&Heap->Live, Block);
    Release(Heap, Block);
    ++Released;
  }
  return Released;
}

HeapReport HeapMeasure(const ModuleHeap *Heap) {
  HeapReport Report{static_cast<UINTN>(Heap->End - Heap->Start), 0, 0, 0, 0};
  // Blocks tile the region, so walking it by Size visits every block.
  for (UINT8 *At = Heap->Start; At < Heap->End;) {
    const auto *Block = reinterpret_cast<const HeapBlock *>(At);
    if (Block->Tag == TagFor(Block, LiveTag)) {
      ++Report.LiveBlocks;
      Report.LiveBytes += Block->Size;
    } else {
      ++Report.FreeBlocks;
      Report.FreeBytes += Block->Size;
    }
    At += Block->Size;
  }
  return Report;
}

}  // namespace web
