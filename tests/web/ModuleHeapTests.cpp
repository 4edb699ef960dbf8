// The browser module's pool over an arena: reuse of freed blocks, merging of neighbours, growth at the end,
// refused frees, and a random run against a model of the live blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>
#include <vector>

#include "ModuleHeap.h"

namespace {

// A region that starts at Initial bytes and grows, like linear memory, in 64 KiB pages up to Limit.
struct Arena {
  explicit Arena(size_t Initial, size_t Limit = 1 << 20) : Memory(Limit + 16), Used(Initial), Limit(Limit) {
    web::HeapInit(&Heap, Base(), Base() + Initial, &Arena::GrowBy, this);
  }
  UINT8 *Base() { return Memory.data() + (8 - reinterpret_cast<uintptr_t>(Memory.data()) % 8) % 8; }
  static UINTN GrowBy(VOID *Context, UINTN Bytes) {
    auto *Self = static_cast<Arena *>(Context);
    const size_t Pages = (Bytes + 65535) / 65536;
    if (Self->Used + Pages * 65536 > Self->Limit) return 0;
    Self->Used += Pages * 65536;
    ++Self->Grown;
    return Pages * 65536;
  }
  web::HeapReport Report() const { return web::HeapMeasure(&Heap); }

  std::vector<UINT8> Memory;
  size_t Used;
  size_t Limit;
  int Grown = 0;
  web::ModuleHeap Heap{};
};

TEST(ModuleHeap, FreedBlockIsReusedAndNeighboursMerge) {
  Arena A(4096);
  void *First = web::HeapAllocate(&A.Heap, 100);
  void *Second = web::HeapAllocate(&A.Heap, 200);
  void *Third = web::HeapAllocate(&A.Heap, 300);
  ASSERT_NE(Third, nullptr);
  EXPECT_TRUE(web::HeapFree(&A.Heap, First));
  EXPECT_EQ(web::HeapAllocate(&A.Heap, 90), First) << "a freed block that fits is taken first";

  // Freed out of order, the three blocks and the rest of the region become one block again.
  EXPECT_TRUE(web::HeapFree(&A.Heap, Third));
  EXPECT_TRUE(web::HeapFree(&A.Heap, First));
  EXPECT_TRUE(web::HeapFree(&A.Heap, Second));
  const web::HeapReport R = A.Report();
  EXPECT_EQ(R.LiveBlocks, 0u);
  EXPECT_EQ(R.FreeBlocks, 1u);
  EXPECT_EQ(R.FreeBytes, R.RegionBytes);
  EXPECT_EQ(web::HeapAllocate(&A.Heap, 4000), First) << "the merged space serves a request as large";
  EXPECT_EQ(A.Grown, 0);
}

TEST(ModuleHeap, GrowsAtTheEndAndRefusesWhatCannotFit) {
  Arena A(1024, 4 * 65536 + 1024);
  void *Small = web::HeapAllocate(&A.Heap, 512);
  void *Large = web::HeapAllocate(&A.Heap, 100000);  // more than the region: grows by two pages
  ASSERT_NE(Large, nullptr);
  EXPECT_EQ(A.Grown, 1);
  std::memset(Large, 0xAB, 100000);
  EXPECT_EQ(web::HeapAllocate(&A.Heap, 200000), nullptr) << "past the limit";
  EXPECT_EQ(web::HeapAllocate(&A.Heap, web::HeapLargestRequest + 1), nullptr);
  EXPECT_EQ(web::HeapAllocate(&A.Heap, ~static_cast<UINTN>(0)), nullptr) << "a size that would wrap";
  EXPECT_NE(web::HeapAllocate(&A.Heap, 1000), nullptr) << "still serves after a refusal";
  EXPECT_TRUE(web::HeapFree(&A.Heap, Small));
  EXPECT_TRUE(web::HeapFree(&A.Heap, Large));
  EXPECT_EQ(A.Report().RegionBytes, 1024u + 2 * 65536);
}

TEST(ModuleHeap, RefusesFreesOfAnythingButALiveBlock) {
  Arena A(4096);
  auto *Block = static_cast<UINT8 *>(web::HeapAllocate(&A.Heap, 64));
  auto *Other = static_cast<UINT8 *>(web::HeapAllocate(&A.Heap, 64));
  // A payload that looks like a block header must not pass for one.
  const UINT32 FakeHeader[2] = {64, 0x4C495645u};
  std::memcpy(Other + 8, FakeHeader, sizeof FakeHeader);
  const web::HeapReport Before = A.Report();
  UINT8 Outside[16];
  for (void *Bad : {static_cast<void *>(nullptr), static_cast<void *>(Outside), static_cast<void *>(Block + 8),
                    static_cast<void *>(Block + 1), static_cast<void *>(Other + 16), static_cast<void *>(A.Base())})
    EXPECT_FALSE(web::HeapFree(&A.Heap, Bad)) << Bad;
  EXPECT_TRUE(web::HeapFree(&A.Heap, Block));
  EXPECT_FALSE(web::HeapFree(&A.Heap, Block)) << "double free";
  EXPECT_EQ(A.Report().LiveBlocks, Before.LiveBlocks - 1);
  EXPECT_TRUE(web::HeapFree(&A.Heap, Other));
}

TEST(ModuleHeap, RandomRunKeepsBlocksApartAlignedAndIntact) {
  Arena A(2048, 8 << 20);
  std::mt19937 Random(19);
  std::map<UINT8 *, std::pair<size_t, UINT8>> Live;  // block, its size and fill byte
  auto Check = [](UINT8 *Block, size_t Size, UINT8 Fill) {
    for (size_t i = 0; i < Size; ++i)
      if (Block[i] != Fill) return false;
    return true;
  };
  for (int Step = 0; Step < 20000; ++Step) {
    if (Live.empty() || Random() % 100 < 55) {
      const size_t Size = Random() % 10 == 0 ? Random() % 20000 : Random() % 300;
      auto *Block = static_cast<UINT8 *>(web::HeapAllocate(&A.Heap, Size));
      ASSERT_NE(Block, nullptr);
      ASSERT_EQ(reinterpret_cast<uintptr_t>(Block) % web::HeapAlignment, 0u);
      auto After = Live.lower_bound(Block);
      ASSERT_TRUE(After == Live.end() || Block + Size <= After->first) << "overlaps the next live block";
      if (After != Live.begin()) {
        auto Before = std::prev(After);
        ASSERT_LE(Before->first + Before->second.first, Block) << "overlaps the previous live block";
      }
      const auto Fill = static_cast<UINT8>(Random());
      std::memset(Block, Fill, Size);
      Live[Block] = {Size, Fill};
    } else {
      auto It = std::next(Live.begin(), static_cast<long>(Random() % Live.size()));
      ASSERT_TRUE(Check(It->first, It->second.first, It->second.second)) << "a live block was overwritten";
      ASSERT_TRUE(web::HeapFree(&A.Heap, It->first));
      Live.erase(It);
    }
  }
  for (auto &[Block, Entry] : Live) {
    ASSERT_TRUE(Check(Block, Entry.first, Entry.second));
    ASSERT_TRUE(web::HeapFree(&A.Heap, Block));
  }
  const web::HeapReport R = A.Report();
  EXPECT_EQ(R.LiveBlocks, 0u);
  EXPECT_EQ(R.FreeBlocks, 1u) << "everything merged back";
  EXPECT_EQ(R.FreeBytes, R.RegionBytes);
  EXPECT_LT(R.RegionBytes, 4u << 20) << "freed space was reused rather than grown past";
}

// Blocks allocated since a mark are released together (what a call that trapped left behind) and older
// ones stay; a long run freed in the order it was made merges back into one block, each free touching only
// its neighbours.
TEST(ModuleHeap, ReleasesWhatWasAllocatedSinceAMarkAndMergesLongRuns) {
  Arena A(4096, 64 << 20);
  void *Old = web::HeapAllocate(&A.Heap, 100);
  const UINT32 Mark = web::HeapMark(&A.Heap);
  std::vector<void *> Since;
  for (int i = 0; i < 1000; ++i) Since.push_back(web::HeapAllocate(&A.Heap, 40 + i % 100));
  EXPECT_EQ(web::HeapReleaseSince(&A.Heap, Mark), 1000u);
  EXPECT_EQ(A.Report().LiveBlocks, 1u);
  for (void *Block : Since) EXPECT_FALSE(web::HeapFree(&A.Heap, Block)) << "released already";
  EXPECT_EQ(web::HeapReleaseSince(&A.Heap, Mark), 0u);
  EXPECT_TRUE(web::HeapFree(&A.Heap, Old));

  std::vector<void *> Run;
  for (int i = 0; i < 200000; ++i) Run.push_back(web::HeapAllocate(&A.Heap, 24));
  ASSERT_NE(Run.back(), nullptr);
  for (void *Block : Run) ASSERT_TRUE(web::HeapFree(&A.Heap, Block));
  const web::HeapReport R = A.Report();
  EXPECT_EQ(R.LiveBlocks, 0u);
  EXPECT_EQ(R.FreeBlocks, 1u);
}

}  // namespace
