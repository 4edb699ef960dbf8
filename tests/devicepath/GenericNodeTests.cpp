// Generic nodes at the limit of the 16-bit Length, through both libraries.
#include <gtest/gtest.h>

#include "HexText.h"
#include "TextLibraries.h"

namespace {

using GenericNodeTest = LibraryTest;

TEST_P(GenericNodeTest, DataUpToTheLengthLimitIsKeptAndLongerDataIsRefused) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, u"HardwarePath", 12);
  ASSERT_NE(Row, nullptr);
  struct {
    // Two digits make one byte, and the header takes four: 2 * 65531 digits give 65531 + 4 =
    // 65535, the largest 16-bit Length.
    size_t Digits;
    size_t Length;  // 0: refused
  } const Cases[] = {
      {2 * 65531, 65535},
      {2 * 65531 + 1, 65535},  // the odd digit is ignored, as always
      {2 * 65531 + 2, 0},
      {1000000, 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Digits);
    std::u16string Text = u"2," + std::u16string(Case.Digits, u'a');
    // An unchanged count shows that an oversized text is refused before anything is allocated, not
    // allocated and then released.
    const uint64_t AllocationsBefore = host::Pool().Allocations;
    EFI_DEVICE_PATH_PROTOCOL *Node = Row->Reader(Text.data());
    if (Case.Length == 0) {
      EXPECT_EQ(Node, nullptr);
      EXPECT_EQ(host::Pool().Allocations, AllocationsBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
    // Type 1, subtype 2 from the "2," parameter, then the Length 0xFFFF. The check of the last two
    // bytes shows that the data reaches the node's end.
    EXPECT_EQ(Hex(Bytes, 4), "0102FFFF");
    EXPECT_EQ(Hex(Bytes + Case.Length - 2, 2), "AAAA");
    Tables.BootServices->FreePool(Node);
  }
}

INSTANTIATE_TEST_SUITE_P(Libraries, GenericNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
