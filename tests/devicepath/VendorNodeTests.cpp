// Vendor and UART nodes in whole paths, at the limit of the 16-bit Length, and too short for a short form.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Convert.h"
#include "HexText.h"
#include "NodeFamilyTests.h"

namespace {

using VendorNodeTest = LibraryTest;

constexpr char EndOfPath[] = "7FFF0400";
const std::string SasGuid = "B4DD87D48B00D911AFDC001083FFCA4D";          // D487DDB4-008B-11D9-AFDC-001083FFCA4D
const std::string FlowControlGuid = "9D9A49372F54894CA02635DA142094E4";  // 37499A9D-542F-4C89-A026-35DA142094E4

TEST_P(VendorNodeTest, SerialConsolePathReadsAndWritesBack) {
  const std::string Bytes = PathFromText(Tables, u"Uart(115200,8,N,1)/VenPcAnsi()");
  EXPECT_EQ(Bytes,
            "030E13000000000000C201000000000008010103"
            "0A14005347C1E0BEF9D2119A0C0090273FC14D" +
                std::string(EndOfPath));
  EXPECT_EQ(Utf8(PathToText(Tables, FromHex(Bytes), false, true)), "Uart(115200,8,N,1)/VenPcAnsi()");
  EXPECT_EQ(Utf8(PathToText(Tables, FromHex(Bytes), false, false)),
            "Uart(115200,8,N,1)/VenMsg(E0C14753-F9BE-11D2-9A0C-0090273FC14D)");
}

// Flow-control and SAS nodes shorter than their short forms are written in the vendor writer's generic VenMsg
// form with shortcuts and without, by the path writer and by the writer itself; the text reads back to the
// same bytes. Each node sits in a block of exactly its Length (plus the end node in a path), so a read past
// it is out of bounds.
TEST_P(VendorNodeTest, NodesTooShortForTheirShortFormAreWrittenGenerically) {
  struct {
    std::string Node;
    std::string VenMsgForm;
  } const Cases[] = {
      {"030A1E00" + SasGuid + "01020304050607080910",
       "VenMsg(D487DDB4-008B-11D9-AFDC-001083FFCA4D,01020304050607080910)"},
      {"030A1400" + SasGuid, "VenMsg(D487DDB4-008B-11D9-AFDC-001083FFCA4D)"},
      {"030A1600" + FlowControlGuid + "0100", "VenMsg(37499A9D-542F-4C89-A026-35DA142094E4,0100)"},
  };
  const NODE_WRITER_ROW *Row = FindNodeWriter(Tables.Writers, MESSAGING_DEVICE_PATH, 0x0A);
  ASSERT_NE(Row, nullptr);
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Node);
    const std::vector<uint8_t> Path = FromHex(Case.Node + EndOfPath);
    EXPECT_EQ(Utf8(PathToText(Tables, Path, false, true)), Case.VenMsgForm);
    EXPECT_EQ(Utf8(PathToText(Tables, Path, false, false)), Case.VenMsgForm);
    EXPECT_EQ(PathFromText(Tables, Utf16(Case.VenMsgForm)), Case.Node + EndOfPath);

    const std::vector<uint8_t> Node = FromHex(Case.Node);
    const convert::Outcome Out = convert::WriteNode(Tables, *Row, Node.data(), false, true);
    ASSERT_TRUE(Out.Returned);
    EXPECT_EQ(Utf8(Out.Text), Case.VenMsgForm);
  }
}

// Length counts the 20 bytes before the data, so 65515 data bytes is the most; longer data is refused, since
// a shorter node would lose what the text gives.
TEST_P(VendorNodeTest, DataUpToTheLengthLimitIsKeptAndLongerDataIsRefused) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, u"VenMsg", 6);
  ASSERT_NE(Row, nullptr);
  const std::u16string Guid = u"12345678-9ABC-DEF0-0123-456789ABCDEF,";
  struct {
    size_t Digits;
    bool Kept;
    const char *LastBytes;
  } const Cases[] = {
      {2 * 65515, true, "ABAB"},
      {2 * 65515 - 1, true, "0000"},  // odd: the bytes stay zero, as always
      {2 * 65515 + 1, false, nullptr},
      {1000001, false, nullptr},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Digits);
    std::u16string Text = Guid;
    for (size_t i = 0; i < Case.Digits; ++i) Text += i % 2 == 0 ? u'A' : u'B';
    const uint64_t AllocationsBefore = host::Pool().Allocations;
    EFI_DEVICE_PATH_PROTOCOL *Node = Row->Reader(Text.data());
    if (!Case.Kept) {
      EXPECT_EQ(Node, nullptr);
      EXPECT_EQ(host::Pool().Allocations, AllocationsBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
    EXPECT_EQ(Hex(Bytes, 4), "030AFFFF");
    EXPECT_EQ(Hex(Bytes + 65535 - 2, 2), Case.LastBytes);
    std::vector<uint8_t> Path(Bytes, Bytes + 65535);
    Tables.BootServices->FreePool(Node);

    // The whole node's text reads back to it.
    for (const uint8_t Byte : FromHex(EndOfPath)) Path.push_back(Byte);
    const std::u16string Written = PathToText(Tables, Path, false, true);
    EXPECT_EQ(Written.size(), Guid.size() + 7 + 2 * 65515 + 1);
    EXPECT_EQ(PathFromText(Tables, Written), Hex(Path.data(), Path.size()));
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, VendorNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
