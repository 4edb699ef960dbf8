// The browser module's pool: a first-fit allocator over one contiguous region that can grow at its end (the
// module's linear memory). Free blocks sit on one list in address order and merge with free neighbours when
// freed, so freed space is reused and does not fragment into ever smaller pieces. The host tests run it
// over an arena of their own.
#ifndef PCIHOOK_WEB_MODULE_HEAP_H
#define PCIHOOK_WEB_MODULE_HEAP_H

#include "Base.h"

namespace web {

// Adds at least Bytes to the region, starting at its current end; returns how many bytes it added, 0 when
// it cannot.
typedef UINTN (*HEAP_GROW)(VOID *Context, UINTN Bytes);

struct HeapBlock;

struct ModuleHeap {
  UINT8 *Start;
  UINT8 *End;
  HeapBlock *FreeList;  // address order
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

// Returns the block to the heap. FALSE, and nothing changes, for any address that is not a live block's
// (outside the region, inside a block, or a block already freed). The check walks the blocks, so a free
// costs time in proportion to the blocks in the region; the module keeps few.
BOOLEAN HeapFree(ModuleHeap *Heap, VOID *Block);

HeapReport HeapMeasure(const ModuleHeap *Heap);

}  // namespace web

#endif
