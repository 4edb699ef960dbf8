// Hardware nodes in whole paths: a node whose Length is not its kind's is written in the generic form, and
// nodes at odd offsets (the BMC base address after a PC Card node) are read and written in place.
#include <gtest/gtest.h>

#include "Convert.h"
#include "NodeFamilyTests.h"

namespace {

using HardwareNodeTest = LibraryTest;

TEST_P(HardwareNodeTest, NodesOfAnotherLengthAreWrittenInTheGenericForm) {
  const struct {
    std::string Node;
    std::u16string Text;
  } Cases[] = {
      {"01010500 02", u"Path(1,1,02)"},
      {"01010700 021F00", u"Path(1,1,021F00)"},
      {"01020400", u"Path(1,2)"},
      {"01031700 0B000000 0000D0FE00000000 FF03D0FE000000", u"Path(1,3,0B0000000000D0FE00000000FF03D0FE000000)"},
      {"01050900 0000000000", u"Path(1,5,0000000000)"},
      {"01060C00 01 A20C0000000000", u"Path(1,6,01A20C0000000000)"},
      {"01060E00 01 A20C00000000000000", u"Path(1,6,01A20C00000000000000)"},
  };
  for (const auto &Case : Cases) EXPECT_EQ(Utf8(PathText(Tables, Case.Node + "7FFF0400")), Utf8(Case.Text));
}

TEST_P(HardwareNodeTest, NodesAtOddOffsetsReadAndWriteInPlace) {
  const std::u16string Text =
      u"PcCard(0x1)/BMC(0x1,0xCA2)/MemoryMapped(0xB,0xFED00000,0xFED003FF)/Ctrl(0x2)/Pci(0x1F,0x2)";
  const convert::Outcome Read = convert::FromText(Tables, Text);
  ASSERT_EQ(Read.Result.Status, EFI_SUCCESS) << Read.Result.Message;
  const std::string Hex = ::Hex(Read.Bytes);
  EXPECT_EQ(Hex,
            "0102050001"
            "01060D0001A20C000000000000"
            "010318000B0000000000D0FE00000000FF03D0FE00000000"
            "0105080002000000"
            "01010600021F"
            "7FFF0400");
  EXPECT_EQ(Utf8(PathText(Tables, Hex)), Utf8(Text));
}

INSTANTIATE_TEST_SUITE_P(Libraries, HardwareNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
