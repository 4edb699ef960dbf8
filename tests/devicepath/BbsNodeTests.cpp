// BBS nodes beyond what a case row shows: the description at the limit of the 16-bit Length, and a node
// whose description does not end inside it.
#include <gtest/gtest.h>

#include "NodeFamilyTests.h"

namespace {

using BbsNodeTest = LibraryTest;

TEST_P(BbsNodeTest, DescriptionUpToTheLengthLimitIsKeptAndLongerIsRefused) {
  EFI_DEVICE_PATH_PROTOCOL *Node = ReadNode(Tables, u"BBS", u"HD," + std::u16string(65526, u'd') + u",0x1");
  ASSERT_NE(Node, nullptr);
  EXPECT_EQ(NodeLength(Node), 65535u);
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
  EXPECT_EQ(Hex(Bytes, 10), "0501FFFF020001006464");
  EXPECT_EQ(Hex(Bytes + 65532, 3), "646400");
  Tables.BootServices->FreePool(Node);

  // Refused before anything is allocated: a shorter node would lose text.
  const uint64_t AllocationsBefore = host::Pool().Allocations;
  EXPECT_EQ(ReadNode(Tables, u"BBS", u"HD," + std::u16string(65527, u'd') + u",0x1"), nullptr);
  EXPECT_EQ(host::Pool().Allocations, AllocationsBefore);
}

TEST_P(BbsNodeTest, DescriptionWithoutItsNulInsideTheNodeIsWrittenInTheGenericForm) {
  EXPECT_EQ(Utf8(PathText(Tables, "05010900 0200 0000 41 7FFF0400")), "Path(5,1,0200000041)");
  EXPECT_EQ(Utf8(PathText(Tables, "05010B00 0200 0000 414243 7FFF0400", true)), "Path(5,1,02000000414243)");
  EXPECT_EQ(Utf8(PathText(Tables, "05010800 0200 0000 7FFF0400")), "Path(5,1,02000000)");
}

INSTANTIATE_TEST_SUITE_P(Libraries, BbsNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
