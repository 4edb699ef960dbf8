// USB WWID serial numbers at the limit of the 16-bit Length, and nodes at odd addresses inside a path.
#include <gtest/gtest.h>

#include <string>

#include "Convert.h"
#include "HexText.h"
#include "TextLibraries.h"

namespace {

using UsbNodeTest = LibraryTest;

TEST_P(UsbNodeTest, SerialNumberUpToTheLengthLimitIsKeptAndLongerIsRefused) {
  const KEYWORD_READER_ROW *Row = FindKeywordReader(Tables.Readers, u"UsbWwid", 7);
  ASSERT_NE(Row, nullptr);
  struct {
    size_t Units;
    bool Quoted;
    size_t Length;  // 0: refused
  } const Cases[] = {
      {32762, false, 65534}, {32762, true, 65534},  // the quotes do not count
      {32763, false, 0},     {32763, true, 0},     {1000000, false, 0},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(std::to_string(Case.Units) + (Case.Quoted ? " quoted" : ""));
    const std::u16string Serial(Case.Units, u'7');
    std::u16string Text = u"1,2,3," + (Case.Quoted ? u"\"" + Serial + u"\"" : Serial);
    const uint64_t AllocationsBefore = host::Pool().Allocations;
    EFI_DEVICE_PATH_PROTOCOL *Node = Row->Reader(Text.data());
    if (Case.Length == 0) {
      EXPECT_EQ(Node, nullptr);
      EXPECT_EQ(host::Pool().Allocations, AllocationsBefore);
      continue;
    }
    ASSERT_NE(Node, nullptr);
    EXPECT_EQ(host::BlockSize(Node), Case.Length);
    const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
    EXPECT_EQ(Hex(Bytes, 4), "0310FEFF");
    EXPECT_EQ(Hex(Bytes + Case.Length - 4, 4), "37003700");
    Tables.BootServices->FreePool(Node);
  }
}

// After the 5-byte Unit node every node starts at an odd address; all fields are read and written at any
// alignment, and the unterminated serial number is formatted from its copy.
TEST_P(UsbNodeTest, NodesAtOddAddressesReadAndWriteBack) {
  const std::u16string Text =
      u"Unit(0x1)/UsbWwid(0x1,0x2,0x3,\"AB12\")/USB(0x1,0x2)/UsbHID(0x1234,0x5678,0x1,0x2)/"
      u"SasEx(0x5000000000000001,0x0000000000000002,0x3,SATA,External,Expanded,0x3)/"
      u"NVMe(0x1,00-11-22-33-44-55-66-77)/FibreEx(0x0102030405060708,0x0000000000000000)/"
      u"Ata(Secondary,Slave,0x3)/Sata(0x1,0xFFFF,0x2)/"
      u"Infiniband(0x1,12345678-9ABC-DEF0-1234-56789ABCDEF0,0x10,0x20,0x30)/I1394(0000000000000012)";
  const convert::Outcome Read = convert::FromText(Tables, Text);
  ASSERT_EQ(Read.Result.Status, EFI_SUCCESS) << Read.Result.Message << " at " << Read.Result.Position;
  EXPECT_EQ(Hex(Read.Bytes.data() + 5, 4), "03101200");
  const convert::Outcome Written = convert::ToText(Tables, Read.Bytes, false, false);
  ASSERT_EQ(Written.Result.Status, EFI_SUCCESS) << Written.Result.Message << " at " << Written.Result.Position;
  EXPECT_EQ(Utf8(Written.Text), Utf8(Text));
}

INSTANTIATE_TEST_SUITE_P(Libraries, UsbNodeTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
