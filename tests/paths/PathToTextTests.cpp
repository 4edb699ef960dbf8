// Binary paths to text: nodes joined with '/', instances with ',', the generic form for nodes without a
// usable writer, and malformed paths reported with their byte offset.
#include <gtest/gtest.h>

#include <random>

#include "../devicepath/TextLibraries.h"
#include "AllocationSweep.h"
#include "Convert.h"
#include "HexText.h"
#include "PathCases.h"

namespace {

class ToTextTest : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<TextLibrary, ToTextCase>> {};

class ToTextLongNodeTest : public FirmwareTest, public ::testing::WithParamInterface<TextLibrary> {};
INSTANTIATE_TEST_SUITE_P(Libraries, ToTextLongNodeTest, PCIHOOK_LIBRARIES, LibraryName);

TEST_P(ToTextTest, WritesThePathWhateverTheFlags) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ToTextCase &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Path = FromHex(Case.Path);
  for (const BOOLEAN DisplayOnly : {FALSE, TRUE}) {
    for (const BOOLEAN AllowShortcuts : {FALSE, TRUE}) {
      const convert::Outcome Out = convert::ToText(Tables, Path, DisplayOnly, AllowShortcuts);
      ASSERT_EQ(Out.Result.Status, EFI_SUCCESS) << Out.Result.Message << " at " << Out.Result.Position;
      ASSERT_TRUE(Out.Returned);
      EXPECT_EQ(Utf8(Out.Text), Utf8(Case.Text));
      EXPECT_EQ(Out.LiveBlocks, 1u);
    }
  }
}

TEST_P(ToTextTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const std::vector<uint8_t> Path = FromHex(std::get<1>(GetParam()).Path);
  for (const BOOLEAN DisplayOnly : {FALSE, TRUE})
    for (const BOOLEAN AllowShortcuts : {FALSE, TRUE})
      EXPECT_GE(SweepAllocations([&] { return ConvertsToText(Tables, Path, DisplayOnly, AllowShortcuts); }), 1u);
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTextTest, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ToTextCases())),
                         LibraryAndIndex<ToTextCase>);

// A node near the largest Length, written a byte at a time by its writer, costs a few growths of the text
// rather than one for every other byte (a fuzzed 61 KB vendor node took 24 seconds).
TEST_P(ToTextLongNodeTest, GrowsTheTextAFewTimesNotOnceABytePair) {
  const DEVICE_PATH_TABLES Tables = TablesOf(GetParam());
  constexpr size_t Length = 0xFFF0;
  const std::vector<uint8_t> Path = convert::OneNodePath(0x01, 0x04, Length, 0x5A);  // VenHw: a GUID, then data
  const convert::Outcome Out = convert::ToText(Tables, Path, false, false);
  ASSERT_EQ(Out.Result.Status, EFI_SUCCESS);
  EXPECT_EQ(Out.Text.size(), sizeof("VenHw(5A5A5A5A-5A5A-5A5A-5A5A-5A5A5A5A5A5A,)") - 1 + 2 * (Length - 20));
  EXPECT_LE(host::Pool().Allocations, 4u);
}

class ToTextErrorTest : public FirmwareTest,
                        public ::testing::WithParamInterface<std::tuple<TextLibrary, ToTextError>> {};

TEST_P(ToTextErrorTest, ReportsWhatAndTheByteOffsetAndReturnsNothing) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ToTextError &Case = std::get<1>(GetParam());
  // The path lies at the end of its own block, so a read past the given size is caught by the sanitizers.
  const std::vector<uint8_t> Exact(FromHex(Case.Path));
  CHAR16 Poison = u'?';
  CHAR16 *Text = &Poison;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Exact.data()),
                                                     Exact.size(), FALSE, TRUE, &Tables, &Text);
  EXPECT_EQ(Result.Status, EFI_INVALID_PARAMETER);
  EXPECT_STREQ(Result.Message, Case.Message.c_str());
  EXPECT_EQ(Result.Position, Case.Offset);
  EXPECT_EQ(Text, nullptr);
}

TEST_P(ToTextErrorTest, FailsCleanlyWhateverAllocationFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const std::vector<uint8_t> Path = FromHex(std::get<1>(GetParam()).Path);
  SweepAllocations([&] { return ConvertsToText(Tables, Path, FALSE, TRUE); });
}

INSTANTIATE_TEST_SUITE_P(Cases, ToTextErrorTest,
                         ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ToTextErrors())),
                         LibraryAndIndex<ToTextError>);

// The library's own tables decide once a kind whether a writer's text needs the read-back check; over random
// nodes of every kind with a writer, under every flag, that gives the text a copy of the tables gives, which
// is not indexed and so is checked node by node.
TEST_F(FirmwareTest, DecidingReadBackOnceAKindWritesWhatCheckingEachNodeWrites) {
  const DEVICE_PATH_TABLES Tables = convert::HostTables();
  std::vector<KEYWORD_READER_ROW> Readers(KeywordReaderTable, KeywordReaderTable + 87);
  std::vector<NODE_WRITER_ROW> Writers(NodeWriterTable, NodeWriterTable + 50);
  std::vector<NODE_LENGTH_ROW> Lengths(NodeLengthTable, NodeLengthTable + 50);
  ASSERT_EQ(Readers.back().Keyword, nullptr);
  ASSERT_EQ(Writers.back().Writer, nullptr);
  const DEVICE_PATH_TABLES Copies{Readers.data(), Writers.data(), Lengths.data(), host::BootServices()};
  std::mt19937 Random(26);
  // Small values reach the named forms (partition formats, USB classes, parity words) more often.
  const auto Byte = [&Random] { return static_cast<uint8_t>(Random() % 2 ? Random() % 4 : Random()); };
  const auto TextOf = [](const DEVICE_PATH_TABLES &With, const std::vector<uint8_t> &Node, BOOLEAN DisplayOnly,
                         BOOLEAN AllowShortcuts) {
    const convert::Outcome Out = convert::NodeToText(With, Node.data(), DisplayOnly != FALSE, AllowShortcuts != FALSE);
    EXPECT_EQ(Out.Result.Status, EFI_SUCCESS);
    return Out.Returned ? Utf8(Out.Text) : "";
  };
  for (const NODE_LENGTH_ROW *Row = NodeLengthTable; Row->Type != 0; ++Row) {
    const size_t Longest = Row->LengthRule == NODE_LENGTH_FIXED ? Row->Length : Row->Length + 24u;
    for (size_t Length = Row->Length; Length <= Longest; ++Length)
      for (int Sample = 0; Sample < 12; ++Sample) {
        std::vector<uint8_t> Node(Length);
        for (uint8_t &b : Node) b = Byte();
        Node[0] = Row->Type, Node[1] = Row->SubType, Node[2] = Length & 0xFF, Node[3] = Length >> 8;
        for (const BOOLEAN DisplayOnly : {FALSE, TRUE})
          for (const BOOLEAN AllowShortcuts : {FALSE, TRUE})
            ASSERT_EQ(TextOf(Tables, Node, DisplayOnly, AllowShortcuts),
                      TextOf(Copies, Node, DisplayOnly, AllowShortcuts))
                << Hex(Node) << " DisplayOnly " << int{DisplayOnly} << " AllowShortcuts " << int{AllowShortcuts};
      }
  }
}

TEST(ToTextArguments, MissingArgumentsAreRefused) {
  const DEVICE_PATH_TABLES Tables = convert::HostTables();
  const uint8_t End[] = {0x7F, 0xFF, 4, 0};
  const auto *Path = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(End);
  CHAR16 *Text = nullptr;
  EXPECT_EQ(DevicePathToText(nullptr, 4, FALSE, FALSE, &Tables, &Text).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathToText(Path, 4, FALSE, FALSE, nullptr, &Text).Status, EFI_INVALID_PARAMETER);
  EXPECT_EQ(DevicePathToText(Path, 4, FALSE, FALSE, &Tables, nullptr).Status, EFI_INVALID_PARAMETER);
}

}  // namespace
