// The browser module's pool: one contiguous region that can grow at its end (the module's linear memory),
// tiled by blocks that know their physical neighbours. A free merges with free neighbours at once and a free
// block waits on the list of its size class, so freeing and merging take constant time whatever the number
// of blocks, and an allocation looks at one class or takes the first block of a larger one. Every live
// block is also on a list, newest first, so the blocks allocated since a mark can be released (what a call
// that trapped left behind). The host tests run it over an arena of their own.
#ifndef PCIHOOK_WEB_MODULE_HEAP_H
#define PCIHOOK_WEB_MODULE_HEAP_H

#include "Base.h"

namespace web {

// Adds at least Bytes to the region, starting at its current end; returns how many bytes it added, 0 when
// it cannot.
typedef UINTN (*HEAP_GROW)(VOID *Context, UINTN Bytes);

struct HeapBlock;

// Free blocks by size class: class k holds the sizes [2^k, 2^(k+1)).
constexpr UINTN HeapClasses = 32;

struct ModuleHeap {
  UINT8 *Start;
  UINT8 *End;
  HeapBlock *Last;  // the block that ends at End, NULL for an empty region
  HeapBlock *Free[HeapClasses];
  UINT32 NonEmpty;  // bit k: Free[k] holds a block
  HeapBlock *Live;  // newest first
  UINT32 NextSerial;
  HEAP_GROW Grow;
  VOID *GrowContext;
};

struct HeapReport {
  UINTN RegionBytes;
  UINTN LiveBlocks;
  UINTN LiveBytes;  // block sizes with their headers
  UINTN FreeBlocks;
  UINTN FreeBytes;
};

// Largest request served; anything above fails, so block sizes always fit their 32-bit header.
constexpr UINTN HeapLargestRequest = 0x40000000u;
// Every block's payload is aligned to this.
constexpr UINTN HeapAlignment = 8;

// The region [Start, End) becomes one free block (Start is rounded up to HeapAlignment).
void HeapInit(ModuleHeap *Heap, UINT8 *Start, UINT8 *End, HEAP_GROW Grow, VOID *GrowContext);

// Size bytes (at least one byte's block for 0), aligned; NULL when the request is too large or the region
// cannot grow enough.
VOID *HeapAllocate(ModuleHeap *Heap, UINTN Size);

// Returns the block to the heap in constant time. FALSE, and nothing changes, for any address that is not a
// live block's: outside the region, misaligned, inside a block, or a block already freed (its header, which
// names its own address, and its neighbours' must all agree).
BOOLEAN HeapFree(ModuleHeap *Heap, VOID *Block);

// A mark for HeapReleaseSince: blocks allocated after it are newer.
UINT32 HeapMark(const ModuleHeap *Heap);

// Frees every live block allocated since Mark; returns how many.
UINTN HeapReleaseSince(ModuleHeap *Heap, UINT32 Mark);

// Walks the whole region: for tests and reports only.
HeapReport HeapMeasure(const ModuleHeap *Heap);

}  // namespace web

#endif
