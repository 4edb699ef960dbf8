// ACPI nodes beyond what a case row shows: the limits of the 16-bit Length, an ADR node that cannot grow,
// identifier texts that end early, and extended nodes whose strings do not end inside them.
#include <gtest/gtest.h>

#include <memory>

#include "NodeFamilyTests.h"

namespace {

using AcpiNodeTest = LibraryTest;

TEST_P(AcpiNodeTest, ExtendedStringsUpToTheLengthLimitAreKeptAndLongerAreRefused) {
  // 65516 characters in all: HIDSTR, UIDSTR and CIDSTR with their NULs fill a Length of 65535.
  EFI_DEVICE_PATH_PROTOCOL *Node =
      ReadNode(Tables, u"AcpiEx", u"PNP0A03,PNP0A08,1," + std::u16string(65514, u'h') + u",c,u");
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeLength(Node), 65535u);
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
  EXPECT_EQ(Hex(Bytes + 65529, 6), "680075006300");
  Tables.BootServices->FreePool(Node);

  Node = ReadNode(Tables, u"AcpiExp", u"PNP0A03,0," + std::u16string(65516, u'u'));
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeLength(Node), 65535u);
  Bytes = reinterpret_cast<const uint8_t *>(Node);
  EXPECT_EQ(Hex(Bytes + 16, 2), "0075");
  EXPECT_EQ(Hex(Bytes + 65532, 3), "750000");
  Tables.BootServices->FreePool(Node);

  // One character more gives no node, and nothing is allocated: a shorter node would lose text.
  const uint64_t AllocationsBefore = host::Pool().Allocations;
  EXPECT_EQ(ReadNode(Tables, u"AcpiEx", u"PNP0A03,PNP0A08,1," + std::u16string(65515, u'h') + u",c,u"), nullptr);
  EXPECT_EQ(ReadNode(Tables, u"AcpiEx", u"A,B,1,h,c," + std::u16string(1000000, u'u')), nullptr);
  EXPECT_EQ(ReadNode(Tables, u"AcpiExp", u"PNP0A03,0," + std::u16string(65517, u'u')), nullptr);
  EXPECT_EQ(host::Pool().Allocations, AllocationsBefore);
}

std::u16string AddressList(size_t Count) {
  std::u16string Text;
  for (size_t i = 0; i < Count; ++i) Text += i == 0 ? u"7" : u",7";
  return Text;
}

TEST_P(AcpiNodeTest, AdrListUpToTheLengthLimitIsKeptAndLongerIsRefused) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ReadNode(Tables, u"AcpiAdr", AddressList(16382));
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeLength(Node), 65532u);
  EXPECT_EQ(Hex(reinterpret_cast<const uint8_t *>(Node) + 65528, 4), "07000000");
  Tables.BootServices->FreePool(Node);
  // The fixture's check at the end shows that the refused node was released.
  EXPECT_EQ(ReadNode(Tables, u"AcpiAdr", AddressList(16383)), nullptr);
}

TEST_P(AcpiNodeTest, AdrNodeIsMadeOnceAtItsFinalLength) {
  // One allocation whatever the count, so no half-grown node can be left behind.
  const uint64_t Before = host::Pool().Allocations;
  EFI_DEVICE_PATH_PROTOCOL *Node = ReadNode(Tables, u"AcpiAdr", u"1,2,3,,5");
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(host::Pool().Allocations - Before, 1u);
  EXPECT_EQ(Hex(Node, NodeLength(Node)), "02031000010000000200000003000000");
  Tables.BootServices->FreePool(Node);
  host::FailAllocation(1);
  EXPECT_EQ(ReadNode(Tables, u"AcpiAdr", u"1,2,3"), nullptr);
}

// Each text in a block of exactly its size, so that a read past its NUL is outside the block.
TEST_P(AcpiNodeTest, IdentifierTextsThatEndEarlyAreNotReadPastTheirEnd) {
  const struct {
    const char16_t *Keyword;
    std::u16string Parameters;
    std::string Node;
  } Cases[] = {
      {u"Acpi", u"", "02010C000000000000000000"},
      {u"Acpi", u"P", "02010C000040000000000000"},
      {u"Acpi", u"PN", "02010C00C041000000000000"},
      {u"Acpi", u"0", "02010C000040000000000000"},
      {u"Acpi", u"0x", "02010C000000000000000000"},
      {u"AcpiEx", u"P,PN", "020213000040000000000000C0410000000000"},
      {u"AcpiExp", u"PN,P", "02021300C04100000000000000400000000000"},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Utf8(Case.Parameters));
    const size_t Size = Case.Parameters.size() + 1;
    const std::unique_ptr<CHAR16[]> Text(new CHAR16[Size]);
    std::copy(Case.Parameters.c_str(), Case.Parameters.c_str() + Size, Text.get());
    const KEYWORD_READER_ROW *Row =
        FindKeywordReader(Tables.Readers, Case.Keyword, std::u16string(Case.Keyword).size());
    ASSERT_NE(Row, nullptr);
    EFI_DEVICE_PATH_PROTOCOL *Node = Row->Reader(Text.get());
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(Hex(Node, NodeLength(Node)), Case.Node);
    Tables.BootServices->FreePool(Node);
  }
}

TEST_P(AcpiNodeTest, NodesTheWritersCannotReadAreWrittenInTheGenericForm) {
  const struct {
    std::string Node;
    std::u16string Text;
  } Cases[] = {
      // The ACPI node is exactly 12 bytes.
      {"02010B00 D041030A 000000", u"Path(2,1,D041030A000000)"},
      {"02010D00 D041030A 0000000000", u"Path(2,1,D041030A0000000000)"},
      // Extended nodes: each of the three strings must end inside the node.
      {"02021300 D041030A 00000000 00000000 414243", u"Path(2,2,D041030A0000000000000000414243)"},
      {"02021400 D041030A 00000000 00000000 00410041", u"Path(2,2,D041030A000000000000000000410041)"},
      {"02021200 D041030A 00000000 00000000 0000", u"Path(2,2,D041030A00000000000000000000)"},
      // An ADR node holds its first address.
      {"02030700 010000", u"Path(2,3,010000)"},
  };
  for (const auto &Case : Cases)
    for (const bool DisplayOnly : {false, true})
      EXPECT_EQ(Utf8(PathText(Tables, Case.Node + "7FFF0400", DisplayOnly)), Utf8(Case.Text)) << DisplayOnly;
}

INSTANTIATE_TEST_SUITE_P(Libraries, AcpiNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
