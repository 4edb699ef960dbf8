// Every reader and writer case, through the tables of the host build and of the image.
#include <gtest/gtest.h>

#include <tuple>

#include "Convert.h"
#include "HexText.h"
#include "NodeTextCases.h"
#include "TextLibraries.h"

namespace {

class ReaderTest : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<TextLibrary, ReaderCase>> {};

TEST_P(ReaderTest, BuildsTheNodeOrNothingWhenThePoolFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const ReaderCase &Case = std::get<1>(GetParam());
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, Case.Keyword.data(), Case.Keyword.size());
  ASSERT_NE(Row, nullptr);

  std::u16string Parameters = Case.Parameters;
  const convert::Outcome Out = convert::ReadNode(Tables, *Row, Parameters.data());
  ASSERT_TRUE(Out.Returned);
  EXPECT_EQ(Hex(Out.Bytes), Case.Node);
  EXPECT_EQ(Out.BlockSize, Case.Node.size() / 2) << "the node is one block of exactly Length bytes";

  Parameters = Case.Parameters;
  host::FailAllocation(1);
  EXPECT_EQ(Row->Reader(Parameters.data()), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Cases, ReaderTest, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(ReaderCases())),
                         LibraryAndIndex<ReaderCase>);

class WriterTest : public FirmwareTest, public ::testing::WithParamInterface<std::tuple<TextLibrary, WriterCase>> {};

TEST_P(WriterTest, AppendsTheTextOrDropsItWhenThePoolFails) {
  const DEVICE_PATH_TABLES Tables = TablesOf(std::get<0>(GetParam()));
  const WriterCase &Case = std::get<1>(GetParam());
  const std::vector<uint8_t> Bytes = FromHex(Case.Node);
  const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Bytes.data());
  const NODE_WRITER_ROW *Row = FindNodeWriter(Tables.Writers, Node->Type, Node->SubType);
  ASSERT_NE(Row, nullptr);
  ASSERT_TRUE(NodeFitsWriter(FindNodeLength(Tables.Lengths, Node->Type, Node->SubType), Node, Case.DisplayOnly,
                             Case.AllowShortcuts));

  const convert::Outcome Out = convert::WriteNode(Tables, *Row, Node, Case.DisplayOnly, Case.AllowShortcuts);
  ASSERT_TRUE(Out.Returned);
  EXPECT_EQ(Utf8(Out.Text), Utf8(Case.Text));
  EXPECT_EQ(Out.Size, Case.Text.size());

  host::FailAllocation(1);
  EXPECT_FALSE(convert::WriteNode(Tables, *Row, Node, Case.DisplayOnly, Case.AllowShortcuts).Returned);
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterTest, ::testing::Combine(PCIHOOK_LIBRARIES, ::testing::ValuesIn(WriterCases())),
                         LibraryAndIndex<WriterCase>);

// Every writer whose rule lets a node grow, on a node of the largest Length (65535) inside a whole path,
// with both values of each flag: the path converts. (Whole-path conversion gives the writer room for the
// node's text up front; from an empty accumulator such a node takes seconds.)
class LargestNodeTest : public LibraryTest {};

TEST_P(LargestNodeTest, EveryWriterTakesIt) {
  constexpr size_t Length = 0xFFFF;
  for (const NODE_LENGTH_ROW *Rule = Tables.Lengths; Rule->Type != 0 || Rule->SubType != 0; ++Rule) {
    if (Rule->LengthRule == NODE_LENGTH_FIXED) continue;
    const std::vector<uint8_t> Path = convert::OneNodePath(Rule->Type, Rule->SubType, Length, 0x31);
    for (const bool DisplayOnly : {false, true})
      EXPECT_EQ(convert::ToText(Tables, Path, DisplayOnly, !DisplayOnly).Result.Status, EFI_SUCCESS)
          << "Type " << int(Rule->Type) << " SubType " << int(Rule->SubType);
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, LargestNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
