// Media nodes inside whole paths: at odd addresses, with a file name that has no NUL, and too short or too
// long for their writer.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "Convert.h"
#include "HexText.h"
#include "NodeFamilyTests.h"

namespace {

constexpr char EndOfPath[] = "7FFF0400";

using MediaNodeTest = LibraryTest;

// A 5-byte node first puts every later node at an odd address (the vector's data is aligned), so each
// multi-byte field below is read unaligned: the file name, the RAM disk's 64-bit addresses at node offsets
// 4 and 12, and the hard drive's partition start and size.
TEST_P(MediaNodeTest, NodesAtOddAddressesAreWrittenWhole) {
  const std::string Path = std::string("040A0500AA") +
                           "04043000"
                           "5C004500460049005C0042004F004F0054005C0042004F004F0054005800360034002E004500460049000000" +
                           "04092600"
                           "F0DEBC9A78563412"
                           "FFFFFFFF01000000"
                           "5A53AB77FC454B625560F7B281D1F96E"
                           "0300" +
                           "04012A00"
                           "01000000"
                           "0008000000000000"
                           "0000000001000000"
                           "8C7B0E1F130D9A4C9F546A4E1F2B3C4D"
                           "0202" +
                           EndOfPath;
  const std::vector<uint8_t> Bytes = FromHex(Path);
  const std::u16string Text =
      u"Path(4,10,AA)/\\EFI\\BOOT\\BOOTX64.EFI/VirtualDisk(0x123456789ABCDEF0,0x1FFFFFFFF,3)/"
      u"HD(1,GPT,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x100000000)";
  EXPECT_EQ(Utf8(PathToText(Tables, Bytes, false, false)), Utf8(Text));
  EXPECT_EQ(PathFromText(Tables, Text), Path);
}

// The writer stops at the node's end: the end node's bytes that follow would otherwise show as text.
TEST_P(MediaNodeTest, AFileNameWithoutNulEndsAtTheNodesEnd) {
  const std::vector<uint8_t> Bytes = FromHex(std::string("0404080041004200") + EndOfPath);
  EXPECT_EQ(Utf8(PathToText(Tables, Bytes, false, false)), "AB");

  // The node alone in a block of exactly its size, so a read past it is caught by the address sanitizer.
  const std::unique_ptr<uint8_t[]> Node(new uint8_t[8]);
  std::copy(Bytes.begin(), Bytes.begin() + 8, Node.get());
  const NODE_WRITER_ROW *Row = FindNodeWriter(Tables.Writers, MEDIA_DEVICE_PATH, 0x04);
  ASSERT_NE(Row, nullptr);
  const convert::Outcome Out = convert::WriteNode(Tables, *Row, Node.get(), false, false);
  ASSERT_TRUE(Out.Returned);
  EXPECT_EQ(Utf8(Out.Text), "AB");
}

// The fixed-size kinds are given to their writers only at their exact Length; a byte less or more is
// written in the generic form, which reads back to the same bytes.
TEST_P(MediaNodeTest, NodesNotOfTheirLayoutsLengthAreWrittenGenerically) {
  const struct {
    int SubType;
    size_t Length;
  } Kinds[] = {{0x01, 42}, {0x02, 24}, {0x05, 20}, {0x06, 20}, {0x07, 20}, {0x08, 24}, {0x09, 38}};
  for (const auto &Kind : Kinds) {
    for (const size_t Length : {Kind.Length - 1, Kind.Length + 1}) {
      SCOPED_TRACE(::testing::Message() << "SubType " << Kind.SubType << ", Length " << Length);
      const std::vector<uint8_t> Bytes =
          convert::OneNodePath(MEDIA_DEVICE_PATH, static_cast<uint8_t>(Kind.SubType), Length, 0x11);
      const std::u16string Text = PathToText(Tables, Bytes, false, false);
      EXPECT_EQ(Utf8(Text.substr(0, 9)), "Path(4," + std::to_string(Kind.SubType) + ",");
      EXPECT_EQ(PathFromText(Tables, Text), Hex(Bytes));
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, MediaNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
