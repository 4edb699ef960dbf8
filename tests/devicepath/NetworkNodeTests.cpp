// Network nodes beyond single cases: input at the 16-bit Length limit, the DNS reader's pool
// copy, and malformed or unreadable nodes, through both libraries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Convert.h"
#include "HexText.h"
#include "NodeFamilyTests.h"
#include "TextScan.h"

namespace {

class NetworkNodes : public LibraryTest {
 protected:
  // The text of one node, straight from its writer; the node sits in a block of exactly Size bytes, so a
  // read past it is caught by the sanitizer build.
  std::u16string WriterText(const std::string &NodeHex) {
    const std::vector<uint8_t> Exact = FromHex(NodeHex);
    const auto *Node = reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Exact.data());
    const NODE_WRITER_ROW *Row = FindNodeWriter(Tables.Writers, Node->Type, Node->SubType);
    EXPECT_NE(Row, nullptr);
    if (Row == nullptr) return u"<no writer>";
    const convert::Outcome Out = convert::WriteNode(Tables, *Row, Node, false, false);
    return Out.Returned ? Out.Text : u"<failed>";
  }
};

TEST_P(NetworkNodes, BootPathReadsAndWritesBack) {
  const std::u16string Text =
      u"MAC(001122334455,0x1)/IPv4(192.168.0.1,TCP,Static,192.168.0.2,192.168.0.254,255.255.255.0)/"
      u"Uri(http://boot.example/x.efi)";
  const std::string Bytes = PathFromText(Tables, Text);
  EXPECT_EQ(Utf8(PathToText(Tables, FromHex(Bytes), false, true)), Utf8(Text));
}

// Target names and DNS lists that cannot fit a node are refused, and nothing is allocated for them; the
// URI is cut to what fits; a DNS text of any length is read.
TEST_P(NetworkNodes, InputAtTheLengthLimitFitsAndLongerIsRefusedOrCut) {
  const std::u16string Tail = u",1,0,None,None,None,TCP";
  EFI_DEVICE_PATH_PROTOCOL *Node = ReadNode(Tables, u"iSCSI", std::u16string(65516, u'n') + Tail);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeLength(Node), 65535u);
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(Node) + 65533, 2), "6E00");
  Tables.BootServices->FreePool(Node);

  std::u16string Ipv4List;
  for (int i = 0; i < 4095; ++i) Ipv4List += u"10.0.0.1,";
  Node = ReadNode(Tables, u"Dns", Ipv4List);
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeLength(Node), 5u + 16 * 4095);
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(Node) + 5 + 16 * 4094, 4), "0A000001");
  Tables.BootServices->FreePool(Node);

  const uint64_t AllocationsBefore = host::Pool().Allocations;
  EXPECT_EQ(ReadNode(Tables, u"iSCSI", std::u16string(65517, u'n') + Tail), nullptr);
  EXPECT_EQ(host::Pool().Allocations, AllocationsBefore);
  EXPECT_EQ(ReadNode(Tables, u"Dns", Ipv4List + u"10.0.0.1"), nullptr);
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
  // A DNS text past the scanners' limit is still a list: each address keeps its own limit, so a short one
  // is read and the over-long one stays zero.
  Node = ReadNode(Tables, u"Dns", u"10.0.0.1," + std::u16string(SCAN_TEXT_LIMIT + 1, u'1'));
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(Node), NodeLength(Node)),
            "031F250000"
            "0A000001000000000000000000000000"
            "00000000000000000000000000000000");
  Tables.BootServices->FreePool(Node);

  for (const size_t Characters : {size_t{65531}, size_t{70000}}) {
    SCOPED_TRACE(Characters);
    Node = ReadNode(Tables, u"Uri", std::u16string(Characters - 1, u'u') + u"v");
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(NodeLength(Node), 65535u);
    EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(Node) + 65533, 2), Characters == 65531 ? "7576" : "7575");
    Tables.BootServices->FreePool(Node);
  }
}

// The DNS reader's copy of its text is freed whether its own node can be made or not.
TEST_P(NetworkNodes, DnsReaderLeavesNoBlockWhenThePoolFails) {
  for (const uint64_t Failing : {1, 2}) {
    SCOPED_TRACE(Failing);
    host::FailAllocation(Failing);
    EXPECT_EQ(ReadNode(Tables, u"Dns", u"10.0.0.1,10.0.0.2"), nullptr);
    EXPECT_EQ(host::Pool().LiveBlocks, 0u);
  }
  EXPECT_EQ(ReadNode(Tables, u"Dns", u""), nullptr);
  EXPECT_EQ(host::Pool().LiveBlocks, 0u);
}

// Writers handed a node whose name, list or URI is malformed read nothing past its Length.
TEST_P(NetworkNodes, WritersStayInsideMalformedNodes) {
  const struct {
    std::string Node;
    std::u16string Text;
  } Cases[] = {
      {"031F0400", u"Dns()"},
      {"031F0500"
       "00",
       u"Dns()"},
      {"031F1400"
       "00"
       "0A00000100000000000000000000AA",
       u"Dns()"},
      {"03180200", u"Uri()"},
      {"03180600"
       "6162",
       u"Uri(ab)"},
      {"03131400"
       "0000"
       "0008"
       "0000000000000000"
       "0100"
       "6162",
       u"iSCSI(ab,0x1,0x0000000000000000,None,None,None,TCP)"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Node);
    EXPECT_EQ(Utf8(WriterText(Case.Node)), Utf8(Case.Text));
  }
}

// A node whose own text would not give it back takes the generic form, which does.
TEST_P(NetworkNodes, NodesWhoseTextWouldNotReadBackTakeTheGenericForm) {
  const struct {
    std::string Node;
    std::u16string Text;
  } Cases[] = {
      // An empty DNS list, and one with a part entry.
      {"031F0500"
       "00",
       u"Path(3,31,00)"},
      {"031F1600"
       "00"
       "0A000001000000000000000000000000"
       "01",
       u"Path(3,31,000A00000100000000000000000000000001)"},
      // An iSCSI name with no zero byte, bytes after its zero byte, or a comma.
      {"03131400"
       "0000"
       "0000"
       "0000000000000000"
       "0000"
       "6162",
       u"Path(3,19,00000000000000000000000000006162)"},
      {"03131400"
       "0000"
       "0000"
       "0000000000000000"
       "0000"
       "0062",
       u"Path(3,19,00000000000000000000000000000062)"},
      {"03131500"
       "0000"
       "0000"
       "0000000000000000"
       "0000"
       "612C00",
       u"Path(3,19,0000000000000000000000000000612C00)"},
      // A URI with a zero byte or a comma.
      {"03180600"
       "6100",
       u"Path(3,24,6100)"},
      {"03180700"
       "612C62",
       u"Path(3,24,612C62)"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Node);
    const std::string Path = Case.Node + "7FFF0400";
    const std::u16string Text = PathToText(Tables, FromHex(Path), false, true);
    EXPECT_EQ(Utf8(Text), Utf8(Case.Text));
    EXPECT_EQ(PathFromText(Tables, Text), Path);
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, NetworkNodes, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
