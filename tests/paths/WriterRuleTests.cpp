// How the conversion picks between a node's writer and the generic form, over a writer table of test
// writers: the row's length rule, its check, and whether the writer's text reads back as one node.
#include <gtest/gtest.h>

#include "../devicepath/TextLibraries.h"
#include "Convert.h"
#include "HexText.h"
#include "TextAccumulator.h"

namespace {

// Writes the node's data bytes as the text itself, so a test node says what its writer appends.
VOID EFIAPI DataAsText(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
  const size_t Length = Bytes[2] | Bytes[3] << 8;
  std::u16string Text;
  for (size_t i = 4; i + 1 < Length; i += 2) Text.push_back(static_cast<char16_t>(Bytes[i] | Bytes[i + 1] << 8));
  AppendFormatted(Accumulator, u"%s", Text.c_str());
}

// A text of the node's own kind, which reads back to a node without its data.
VOID EFIAPI OwnKind(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"Path(%d,%d)", Node->Type, Node->SubType);
}

// A text of another kind (Msg(1) reads back as Type 3, SubType 1).
VOID EFIAPI OtherKind(TEXT_ACCUMULATOR *Accumulator, const EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN, BOOLEAN) {
  AppendFormatted(Accumulator, u"Msg(1)");
}

VOID EFIAPI Nothing(TEXT_ACCUMULATOR *, const EFI_DEVICE_PATH_PROTOCOL *, BOOLEAN, BOOLEAN) {}

// Shortcut forms need 8 bytes; without shortcuts the header is enough.
BOOLEAN EFIAPI EightWithShortcuts(const EFI_DEVICE_PATH_PROTOCOL *Node, BOOLEAN, BOOLEAN AllowShortcuts) {
  return !AllowShortcuts || Node->Length[0] >= 8 || Node->Length[1] != 0;
}

const NODE_WRITER_ROW TestWriters[] = {
    {1, 0x05, OwnKind},   {3, 0x0A, OwnKind}, {4, 0x04, DataAsText}, {3, 0x01, Nothing},
    {1, 0x06, OtherKind}, {3, 0x02, OwnKind}, {0, 0, nullptr},
};

// The same kinds but the last: a writer whose kind has no length row is never called.
const NODE_LENGTH_ROW TestLengths[] = {
    {1, 0x05, NODE_LENGTH_FIXED, 8, nullptr},    {3, 0x0A, NODE_LENGTH_AT_LEAST, 6, EightWithShortcuts},
    {4, 0x04, NODE_LENGTH_AT_LEAST, 4, nullptr}, {3, 0x01, NODE_LENGTH_AT_LEAST, 4, nullptr},
    {1, 0x06, NODE_LENGTH_AT_LEAST, 4, nullptr}, {0, 0, 0, 0, nullptr},
};

struct RuleCase {
  std::string Node;  // hex, without the end node
  bool AllowShortcuts;
  std::u16string Text;
};

void PrintTo(const RuleCase &Case, std::ostream *Out) { *Out << Case.Node << (Case.AllowShortcuts ? " +s" : ""); }

const RuleCase RuleCases[] = {
    // Fixed length: only exactly 8 bytes go to the writer.
    {"01050800AABBCCDD", false, u"Path(1,5)"},
    {"01050600AABB", false, u"Path(1,5,AABB)"},
    {"01050900AABBCCDDEE", false, u"Path(1,5,AABBCCDDEE)"},
    // At least 6, and 8 when the check says the flags need more.
    {"030A0500AA", false, u"Path(3,10,AA)"},
    {"030A0600AABB", false, u"Path(3,10)"},
    {"030A0600AABB", true, u"Path(3,10,AABB)"},
    {"030A0800AABBCCDD", true, u"Path(3,10)"},
    // The writer's text must read back as one node of the path, of the node's own kind.
    {"01060400", false, u"Path(1,6)"},
    {"04040800"
     "4100"
     "4200",
     false, u"AB"},
    {"04040A00"
     "4D00"
     "7300"
     "6700",
     false, u"Msg"},
    {"04041400"
     "4D00"
     "7300"
     "6700"
     "2800"
     "3100"
     "3100"
     "2900"
     "2F00",
     false, u"Path(4,4,4D007300670028003100310029002F00)"},
    {"04040400", false, u"Path(4,4)"},
    {"04040A00"
     "4100"
     "2F00"
     "4200",
     false, u"Path(4,4,41002F004200)"},
    {"04040A00"
     "4100"
     "2C00"
     "4200",
     false, u"Path(4,4,41002C004200)"},
    {"04040A00"
     "4100"
     "2900"
     "4200",
     false, u"Path(4,4,410029004200)"},
    {"04041200"
     "4D00"
     "7300"
     "6700"
     "2800"
     "3100"
     "2900"
     "7800",
     false, u"Path(4,4,4D00730067002800310029007800)"},
    {"04041000"
     "4E00"
     "6F00"
     "2800"
     "3100"
     "2900"
     "0000",
     false, u"Path(4,4,4E006F002800310029000000)"},
    {"04041000"
     "4D00"
     "7300"
     "6700"
     "2800"
     "3100"
     "2900",
     false, u"Path(4,4,4D0073006700280031002900)"},
    {"03010400", false, u"Path(3,1)"},
    {"03020400", false, u"Path(3,2)"},
};

class WriterRuleTest : public FirmwareTest, public ::testing::WithParamInterface<RuleCase> {};

TEST_P(WriterRuleTest, PicksTheWriterOnlyForNodesItCanRender) {
  const DEVICE_PATH_TABLES Tables{KeywordReaderTable, TestWriters, TestLengths, host::BootServices()};
  const std::vector<uint8_t> Path = FromHex(GetParam().Node + "7FFF0400");
  const convert::Outcome Out = convert::ToText(Tables, Path, false, GetParam().AllowShortcuts);
  ASSERT_EQ(Out.Result.Status, EFI_SUCCESS) << Out.Result.Message;
  EXPECT_EQ(Utf8(Out.Text), Utf8(GetParam().Text));
}

INSTANTIATE_TEST_SUITE_P(Cases, WriterRuleTest, ::testing::ValuesIn(RuleCases));

}  // namespace
