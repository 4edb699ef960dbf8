/*
 * Checks the pool helpers (allocate, duplicate, resize, new device node) and the byte helpers
 * (copy, zero) by their results and by the firmware calls they make. The pool tests lean on the
 * host's state: a log of service calls, the set of live blocks, and a failure that FailAllocation
 * arms for a coming allocation. Tests that examine the log therefore clear it just before the call
 * under test, and each block a test receives is released by that test or handed to ResizeBuffer.
 * The byte tests use plain vectors and compare the whole buffer, so stray writes inside it show.
 */
#include <algorithm>
#include <vector>

#include "DevicePath.h"
#include "FirmwareTest.h"
#include "HexText.h"

namespace {

class PoolMemoryTests : public FirmwareTest {};

// 00 01 02 ... : every byte differs from its neighbours, so a copy off by one shows.
std::vector<uint8_t> Ramp(size_t Size) {
  std::vector<uint8_t> Bytes(Size);
  // The cast wraps after 255, so values are unique only up to 256 bytes; the sizes used here stay
  // at 64 or less.
  for (size_t i = 0; i < Size; ++i) Bytes[i] = static_cast<uint8_t>(i);
  return Bytes;
}

TEST_F(PoolMemoryTests, AllocatesBootServicesDataOfTheSizeAsked) {
  for (UINTN Size : {UINTN{0}, UINTN{1}, UINTN{4096}}) {
    // Without this the second size would find the calls of the first in the log, and the count of
    // one call would fail.
    host::ClearCalls();
    VOID *Block = AllocateBuffer(Size);
    // A size of 0 must also give a real block, not NULL: callers can then read NULL as failure
    // alone.
    ASSERT_NE(Block, nullptr);
    EXPECT_EQ(host::BlockSize(Block), Size);
    ASSERT_EQ(host::Calls().size(), 1u);
    EXPECT_EQ(host::Calls()[0].Service, "AllocatePool");
    EXPECT_EQ(host::Calls()[0].Arguments, (std::vector<uint64_t>{EfiBootServicesData, Size}));
    host::ReleaseBlock(Block);
  }
}

TEST_F(PoolMemoryTests, AllocationFailuresGiveNull) {
  const std::vector<uint8_t> Source = Ramp(8);
  // The failure is armed anew before each helper, since each is expected to fail at its own first
  // allocation.
  host::FailAllocation(1);
  EXPECT_EQ(AllocateBuffer(8), nullptr);
  host::FailAllocation(1);
  EXPECT_EQ(DuplicateBuffer(Source.size(), Source.data()), nullptr);
  host::FailAllocation(1);
  // Length 6 is above the 4-byte header, so NULL here comes from the pool and not from the length
  // check.
  EXPECT_EQ(NewDeviceNode(HARDWARE_DEVICE_PATH, 1, 6), nullptr);
  host::FailAllocation(1);
  EXPECT_EQ(ResizeBuffer(0, 8, nullptr), nullptr);
}

TEST_F(PoolMemoryTests, NewDeviceNodeWritesHeaderAndZeroFields) {
  struct Case {
    UINT8 Type;
    UINT8 SubType;
    UINT16 Length;
    const char *Bytes;  // nullptr: no node
  };
  const Case Cases[] = {
      {HARDWARE_DEVICE_PATH, 1, 3, nullptr},
      {HARDWARE_DEVICE_PATH, 1, 0, nullptr},
      {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, "7FFF0400"},
      {MESSAGING_DEVICE_PATH, 0x0B, 6, "030B06000000"},
      {MEDIA_DEVICE_PATH, 0x04, 0x0102, nullptr},  // checked for its header and length below
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(C.Length);
    host::ClearCalls();
    EFI_DEVICE_PATH_PROTOCOL *Node = NewDeviceNode(C.Type, C.SubType, C.Length);
    // Lengths 0 and 3 cannot hold the 4-byte header; they must be refused before the firmware is
    // asked for memory, hence the empty log.
    if (C.Length < 4) {
      EXPECT_EQ(Node, nullptr);
      EXPECT_TRUE(host::Calls().empty()) << "allocated for a length below the header";
      continue;
    }
    ASSERT_NE(Node, nullptr);
    ASSERT_EQ(host::BlockSize(Node), C.Length);
    const std::string Bytes = Hex(Node, C.Length);
    if (C.Bytes != nullptr) {
      EXPECT_EQ(Bytes, C.Bytes);
    }
    // Length low byte first, every byte after the header zero.
    EXPECT_EQ(Bytes.substr(0, 8), Hex(std::vector<uint8_t>{C.Type, C.SubType, static_cast<uint8_t>(C.Length),
                                                           static_cast<uint8_t>(C.Length >> 8)}));
    // Two hex digits a byte: Length 0x0102 is 258 bytes, header 04040201, then 254 bytes or 508
    // zeros. For Length 4 both sides are empty strings.
    EXPECT_EQ(Bytes.substr(8), std::string(2 * (C.Length - 4u), '0'));
    host::ReleaseBlock(Node);
  }
}

TEST_F(PoolMemoryTests, DuplicateBufferCopiesTheBytes) {
  const std::vector<uint8_t> Source = Ramp(13);
  VOID *Copy = DuplicateBuffer(Source.size(), Source.data());
  ASSERT_NE(Copy, nullptr);
  EXPECT_EQ(host::BlockSize(Copy), Source.size());
  EXPECT_EQ(Hex(Copy, Source.size()), Hex(Source));
  host::ReleaseBlock(Copy);
}

TEST_F(PoolMemoryTests, DuplicateBufferOfNothingReturnsTheFirmwaresBlockAndReadsNoSource) {
  // With a size of 0 the NULL source is legal, and the caller still gets a live block that it must
  // release.
  VOID *Copy = DuplicateBuffer(0, nullptr);
  ASSERT_NE(Copy, nullptr);
  EXPECT_TRUE(host::IsLiveBlock(Copy));
  EXPECT_EQ(host::BlockSize(Copy), 0u);
  host::ReleaseBlock(Copy);
}

TEST_F(PoolMemoryTests, ResizeBufferKeepsThePrefixZeroFillsTheTailAndFreesTheOld) {
  struct Case {
    UINTN OldSize;
    UINTN NewSize;
    bool WithOld;
    const char *Bytes;
  };
  // The smaller of the two sizes is kept and the rest is zero: 10 to 4 keeps 00010203, 4 to 10
  // keeps those four bytes and adds six zeros. Without an old block nothing is kept, so 7 to 5
  // gives five zeros.
  const Case Cases[] =
      {
          {10, 4, true, "00010203"},    {4, 10, true, "00010203000000000000"},
          {6, 6, true, "000102030405"}, {4, 0, true, ""},
          {0, 3, true, "000000"},       {0, 6, false, "000000000000"},
          {7, 5, false, "0000000000"},  // no old block: OldSize means nothing
      };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << C.OldSize << " -> " << C.NewSize << (C.WithOld ? "" : " from NULL"));
    VOID *Old = nullptr;
    if (C.WithOld) {
      Old = AllocateBuffer(C.OldSize);
      ASSERT_NE(Old, nullptr);
      const std::vector<uint8_t> Content = Ramp(C.OldSize);
      std::copy(Content.begin(), Content.end(), static_cast<uint8_t *>(Old));
    }
    VOID *New = ResizeBuffer(C.OldSize, C.NewSize, Old);
    ASSERT_NE(New, nullptr);
    // Even for 6 to 6 the block must be a new one, as the old one is released.
    EXPECT_NE(New, Old);
    EXPECT_EQ(host::BlockSize(New), C.NewSize);
    EXPECT_EQ(Hex(New, C.NewSize), C.Bytes);
    if (C.WithOld) {
      EXPECT_FALSE(host::IsLiveBlock(Old)) << "old block not released";
    }
    // Only the new block may be left. This count also depends on the release at the end of each
    // pass.
    EXPECT_EQ(host::Pool().LiveBlocks, 1u);
    host::ReleaseBlock(New);
  }
}

TEST_F(PoolMemoryTests, FailedResizeLeavesTheOldBlockIntactAndOwned) {
  const std::vector<uint8_t> Content = Ramp(10);
  VOID *Old = DuplicateBuffer(Content.size(), Content.data());
  ASSERT_NE(Old, nullptr);
  // DuplicateBuffer has already logged an AllocatePool; clearing it leaves just the calls of the
  // resize.
  host::ClearCalls();
  host::FailAllocation(1);
  EXPECT_EQ(ResizeBuffer(10, 20, Old), nullptr);
  EXPECT_EQ(host::CallNames(), std::vector<std::string>{"AllocatePool"}) << "old block freed on failure";
  // Stops the test here if the block is gone, because the next line reads its bytes.
  ASSERT_TRUE(host::IsLiveBlock(Old));
  EXPECT_EQ(Hex(Old, Content.size()), Hex(Content));
  host::ReleaseBlock(Old);
}

// CopyBytes inside one 64-byte buffer, judged against a copy that goes through a separate buffer; the whole
// buffer is compared, so a byte written outside the destination shows too.
TEST_F(PoolMemoryTests, CopyBytesActsAsIfThroughASeparateBuffer) {
  struct Case {
    size_t From;
    size_t To;
    size_t Count;
  };
  // Overlap decides the direction. From 0 to 7, count 8, the source ends at byte 7, where the
  // destination starts: a forward copy would overwrite that byte before reading it. From 0 to 8
  // the ranges only touch. From plus Count and To plus Count must stay within 64; 33 plus 31
  // reaches it exactly.
  const Case Cases[] = {
      {0, 1, 9},  // destination one above: backward
      {1, 0, 9},  // destination one below: forward words and bytes
      {0, 1, 41},  {1, 0, 41},  {3, 11, 40}, {11, 3, 40}, {0, 8, 24},
      {8, 0, 24},  {0, 7, 8},  // last source byte just inside the destination
      {0, 8, 8},               // last source byte just below the destination: forward
      {5, 5, 20},              // same place
      {0, 32, 30}, {33, 1, 31}, {2, 50, 7},  {9, 9, 0},   {0, 1, 0},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << "from " << C.From << " to " << C.To << " count " << C.Count);
    std::vector<uint8_t> Buffer = Ramp(64);
    std::vector<uint8_t> Expected = Buffer;
    // Staged is taken before anything is written, so Expected is right for overlapping ranges too.
    const std::vector<uint8_t> Staged(Buffer.begin() + C.From, Buffer.begin() + C.From + C.Count);
    std::copy(Staged.begin(), Staged.end(), Expected.begin() + C.To);
    EXPECT_EQ(CopyBytes(Buffer.data() + C.To, Buffer.data() + C.From, C.Count), Buffer.data() + C.To);
    EXPECT_EQ(Hex(Buffer), Hex(Expected));
  }
}

TEST_F(PoolMemoryTests, CopyAndZeroOfNothingTouchNoMemory) {
  EXPECT_EQ(CopyBytes(nullptr, nullptr, 0), nullptr);
  EXPECT_EQ(ZeroBytes(nullptr, 0), nullptr);
  uint8_t Byte = 0xA5;
  EXPECT_EQ(CopyBytes(&Byte, nullptr, 0), &Byte);
  EXPECT_EQ(ZeroBytes(&Byte, 0), &Byte);
  EXPECT_EQ(Byte, 0xA5);
}

TEST_F(PoolMemoryTests, ZeroBytesClearsExactlyTheRange) {
  struct Case {
    size_t Offset;
    size_t Count;
  };
  // Offsets and counts mix aligned and unaligned ends: offset 5, count 17 clears bytes 5 to 21.
  // Offset plus Count must not pass 32, which 7 plus 25 just reaches.
  const Case Cases[] = {{0, 1}, {1, 7}, {3, 8}, {5, 17}, {0, 32}, {7, 25}};
  for (const Case &C : Cases) {
    SCOPED_TRACE(testing::Message() << "offset " << C.Offset << " count " << C.Count);
    // A nonzero fill makes both a missed byte and a byte cleared outside the range visible.
    std::vector<uint8_t> Buffer(32, 0xA5);
    std::vector<uint8_t> Expected = Buffer;
    std::fill(Expected.begin() + C.Offset, Expected.begin() + C.Offset + C.Count, 0);
    EXPECT_EQ(ZeroBytes(Buffer.data() + C.Offset, C.Count), Buffer.data() + C.Offset);
    EXPECT_EQ(Hex(Buffer), Hex(Expected));
  }
}

}  // namespace
