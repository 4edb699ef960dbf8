// Every reader and writer case with each of its allocations failing in turn, host and image: the reader
// returns NULL, the writer leaves the accumulator failed, and no block is left.
#include <gtest/gtest.h>

#include <tuple>

#include "AllocationSweep.h"
#include "Convert.h"
#include "HexText.h"
#include "NodeTextCases.h"
#include "TextLibraries.h"

namespace {

// Each test is one pairing of a library with a reader case.
class ReaderSweep : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<TextLibrary, ReaderCase>> {};

TEST_P(ReaderSweep, EveryFailedAllocationGivesNull) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ReaderCase &Case = std::get<1>(GetParam());
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, Case.Keyword.data(), Case.Keyword.size());
  ASSERT_NE(Row, nullptr);
  const uint64_t Allocations = SweepAllocations([&] {
    // The reader gets a writable pointer, so each run starts from a fresh copy; text changed by
    // one run would otherwise spoil the next.
    std::u16string Parameters = Case.Parameters;
    return convert::ReadNode(Tables, *Row, Parameters.data()).Returned;
  });
  // A sweep that saw no allocation would have tested nothing.
  EXPECT_GE(Allocations, 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderSweep, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ReaderCases())),
                         LibraryAndIndex<ReaderCase>);

class WriterSweep : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<TextLibrary, WriterCase>> {};

TEST_P(WriterSweep, EveryFailedAllocationDropsTheText) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const WriterCase &Case = std::get<1>(GetParam());
  // Node points into this vector, which must therefore outlive the sweep.
  const std::vector<uint8_t> Bytes = FromHex(Case.Node);
  const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data());
  const NODE_WRITER_ROW *Row = FindNodeWriter(Tables.Writers, Node->Type, Node->SubType);
  ASSERT_NE(Row, nullptr);
  const uint64_t Allocations = SweepAllocations([&] {
    // Each run needs its own empty accumulator, since a failed one stays failed.
    TEXT_ACCUMULATOR Accumulator{};
    Row->Writer(&Accumulator, Node, Case.DisplayOnly, Case.AllowShortcuts);
    if (Accumulator.Text == nullptr) {
      // Text is also null in a fresh accumulator, so the capacity is what shows that the failure
      // was recorded.
      EXPECT_EQ(Accumulator.Capacity, TEXT_ACCUMULATOR_FAILED);
      return false;
    }
    // The text belongs to the caller once written, and would count as a leaked block if it were
    // not freed here.
    Tables.BootServices->FreePool(Accumulator.Text);
    return true;
  });
  EXPECT_GE(Allocations, 1u);
  // The same node inside a whole path, where the holder's own allocations fail too.
  std::vector<uint8_t> Path = Bytes;
  // The node that ends a whole device path: type 0x7F, subtype 0xFF and length 4, low byte first.
  Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
  SweepAllocations([&] { return ConvertsToText(Tables, Path, Case.DisplayOnly, Case.AllowShortcuts); });
  // The expected text is fed back through the reading side, so its allocations fail in turn too.
  // The resulting bytes are not compared here.
  SweepAllocations([&] { return ConvertsFromText(Tables, Case.Text); });
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterSweep, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(WriterCases())),
                         LibraryAndIndex<WriterCase>);

}  // namespace
