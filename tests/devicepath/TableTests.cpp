// The three tables complete: every keyword and every node kind once, each reader building its kind and each
// writer kind with a usable length rule. The rows the tables have always held keep their places (callers of
// the image may index them); a kind or keyword added later comes after them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "HexText.h"
#include "TextLibraries.h"

namespace {

// The first 86 keywords in their order, each with the Type and SubType of the node its reader builds; FromText
// marks the generic forms' fields, which the parameter text gives.
constexpr int FromText = -1;

struct KeywordKind {
  std::string Keyword;
  int Type;
  int SubType;
  std::u16string Parameters = u"";  // what the reader is given; a DNS node needs one address
};

const std::vector<KeywordKind> AllKeywords = {
    {"Path", FromText, FromText},
    {"HardwarePath", 1, FromText},
    {"Pci", 1, 1},
    {"PcCard", 1, 2},
    {"MemoryMapped", 1, 3},
    {"VenHw", 1, 4},
    {"Ctrl", 1, 5},
    {"BMC", 1, 6},
    {"AcpiPath", 2, FromText},
    {"Acpi", 2, 1},
    {"PciRoot", 2, 1},
    {"PcieRoot", 2, 1},
    {"Floppy", 2, 1},
    {"Keyboard", 2, 1},
    {"Serial", 2, 1},
    {"ParallelPort", 2, 1},
    {"AcpiEx", 2, 2},
    {"AcpiExp", 2, 2},
    {"AcpiAdr", 2, 3},
    {"Msg", 3, FromText},
    {"Ata", 3, 1},
    {"Scsi", 3, 2},
    {"Fibre", 3, 3},
    {"FibreEx", 3, 0x15},
    {"I1394", 3, 4},
    {"USB", 3, 5},
    {"I2O", 3, 6},
    {"Infiniband", 3, 9},
    {"VenMsg", 3, 0xA},
    {"VenPcAnsi", 3, 0xA},
    {"VenVt100", 3, 0xA},
    {"VenVt100Plus", 3, 0xA},
    {"VenUtf8", 3, 0xA},
    {"UartFlowCtrl", 3, 0xA},
    {"SAS", 3, 0xA},
    {"SasEx", 3, 0x16},
    {"NVMe", 3, 0x17},
    {"UFS", 3, 0x19},
    {"SD", 3, 0x1A},
    {"eMMC", 3, 0x1D},
    {"DebugPort", 3, 0xA},
    {"MAC", 3, 0xB},
    {"IPv4", 3, 0xC},
    {"IPv6", 3, 0xD},
    {"Uart", 3, 0xE},
    {"UsbClass", 3, 0xF},
    {"UsbAudio", 3, 0xF},
    {"UsbCDCControl", 3, 0xF},
    {"UsbHID", 3, 0xF},
    {"UsbImage", 3, 0xF},
    {"UsbPrinter", 3, 0xF},
    {"UsbMassStorage", 3, 0xF},
    {"UsbHub", 3, 0xF},
    {"UsbCDCData", 3, 0xF},
    {"UsbSmartCard", 3, 0xF},
    {"UsbVideo", 3, 0xF},
    {"UsbDiagnostic", 3, 0xF},
    {"UsbWireless", 3, 0xF},
    {"UsbDeviceFirmwareUpdate", 3, 0xF},
    {"UsbIrdaBridge", 3, 0xF},
    {"UsbTestAndMeasurement", 3, 0xF},
    {"UsbWwid", 3, 0x10},
    {"Unit", 3, 0x11},
    {"iSCSI", 3, 0x13},
    {"Vlan", 3, 0x14},
    {"Dns", 3, 0x1F, u"10.0.0.1"},
    {"Uri", 3, 0x18},
    {"Bluetooth", 3, 0x1B},
    {"Wi-Fi", 3, 0x1C},
    {"BluetoothLE", 3, 0x1E},
    {"MediaPath", 4, FromText},
    {"HD", 4, 1},
    {"CDROM", 4, 2},
    {"VenMedia", 4, 3},
    {"Media", 4, 5},
    {"Fv", 4, 7},
    {"FvFile", 4, 6},
    {"Offset", 4, 8},
    {"RamDisk", 4, 9},
    {"VirtualDisk", 4, 9},
    {"VirtualCD", 4, 9},
    {"PersistentVirtualDisk", 4, 9},
    {"PersistentVirtualCD", 4, 9},
    {"BbsPath", 5, FromText},
    {"BBS", 5, 1},
    {"Sata", 3, 0x12},
};

// The first 49 node kinds of the writer table, in their order.
const std::vector<std::pair<int, int>> AllKinds = {
    {1, 0x01}, {1, 0x02}, {1, 0x03}, {1, 0x04}, {1, 0x05}, {1, 0x06}, {2, 0x01}, {2, 0x02}, {2, 0x03},   {3, 0x01},
    {3, 0x02}, {3, 0x03}, {3, 0x15}, {3, 0x16}, {3, 0x17}, {3, 0x19}, {3, 0x1A}, {3, 0x1D}, {3, 0x04},   {3, 0x05},
    {3, 0x10}, {3, 0x11}, {3, 0x0F}, {3, 0x12}, {3, 0x06}, {3, 0x0B}, {3, 0x0C}, {3, 0x0D}, {3, 0x09},   {3, 0x0E},
    {3, 0x0A}, {3, 0x13}, {3, 0x14}, {3, 0x1F}, {3, 0x18}, {3, 0x1B}, {3, 0x1C}, {3, 0x1E}, {4, 0x01},   {4, 0x02},
    {4, 0x03}, {4, 0x05}, {4, 0x04}, {4, 0x07}, {4, 0x06}, {4, 0x08}, {4, 0x09}, {5, 0x01}, {0x7F, 0x01}};

std::string Lower(std::string Text) {
  for (char &c : Text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Text;
}

using TableTest = LibraryTest;

TEST_P(TableTest, HoldsEveryKeywordOnceInItsOrderEachBuildingItsKind) {
  std::vector<std::string> Keywords;
  std::set<std::string> Folded;
  const KEYWORD_READER_ROW *Row = Tables.Readers;
  for (; Row->Keyword != nullptr; ++Row) {
    Keywords.push_back(Utf8(Row->Keyword));
    EXPECT_TRUE(Folded.insert(Lower(Keywords.back())).second) << Keywords.back() << " twice, or twice but for case";
  }
  EXPECT_EQ(Row->Reader, nullptr);
  std::vector<std::string> Expected;
  for (const KeywordKind &Kind : AllKeywords) Expected.push_back(Kind.Keyword);
  ASSERT_GE(Keywords.size(), Expected.size());
  ASSERT_EQ(std::vector(Keywords.begin(), Keywords.begin() + Expected.size()), Expected);

  // Every reader builds its kind; a generic reader takes the kind from its text, so it is given one.
  for (size_t i = 0; i < AllKeywords.size(); ++i) {
    const KeywordKind &Kind = AllKeywords[i];
    std::u16string Parameters = Kind.Type == FromText ? u"4,9" : Kind.SubType == FromText ? u"9" : Kind.Parameters;
    EFI_DEVICE_PATH_PROTOCOL *Node = Tables.Readers[i].Reader(Parameters.data());
    ASSERT_NE(Node, nullptr) << Kind.Keyword;
    EXPECT_EQ(Node->Type, Kind.Type == FromText ? 4 : Kind.Type) << Kind.Keyword;
    EXPECT_EQ(Node->SubType, Kind.SubType == FromText ? 9 : Kind.SubType) << Kind.Keyword;
    Tables.BootServices->FreePool(Node);
  }
}

TEST_P(TableTest, HoldsEveryNodeKindOnceInItsOrderWithALengthRule) {
  std::vector<std::pair<int, int>> Kinds;
  const NODE_WRITER_ROW *Row = Tables.Writers;
  const NODE_LENGTH_ROW *Rule = Tables.Lengths;
  for (; Row->Writer != nullptr; ++Row, ++Rule) {
    Kinds.emplace_back(Row->Type, Row->SubType);
    // The length table lists the same kinds, row for row.
    EXPECT_EQ(Rule->Type, Row->Type);
    EXPECT_EQ(Rule->SubType, Row->SubType);
    EXPECT_GE(Rule->Length, 4) << Row->Type << "," << Row->SubType;
    EXPECT_TRUE(Rule->LengthRule == NODE_LENGTH_FIXED || Rule->LengthRule == NODE_LENGTH_AT_LEAST);
  }
  EXPECT_EQ(Row->Type, 0);
  EXPECT_EQ(Row->SubType, 0);
  EXPECT_EQ(Rule->Type, 0);
  EXPECT_EQ(Rule->SubType, 0);
  ASSERT_GE(Kinds.size(), AllKinds.size());
  EXPECT_EQ(std::vector(Kinds.begin(), Kinds.begin() + AllKinds.size()), AllKinds);
  EXPECT_EQ(std::set(Kinds.begin(), Kinds.end()).size(), Kinds.size());
  const NODE_LENGTH_ROW *End = FindNodeLength(Tables.Lengths, 0x7F, 0x01);
  ASSERT_NE(End, nullptr);
  EXPECT_EQ(End->LengthRule, NODE_LENGTH_FIXED);
  EXPECT_EQ(End->Length, 4);
}

#ifdef PCIHOOK_IMAGE_PATH
class ImageTableTest : public FirmwareTest {};

TEST_F(ImageTableTest, ImageRunsUseTheImagesOwnTablesAndRoutines) {
  const DEVICE_PATH_TABLES Tables = TablesOf(TextLibrary::Image);
  const host::LoadedImage &Image = BootedImage();
  EXPECT_TRUE(host::InImage(Image, Tables.Readers));
  EXPECT_TRUE(host::InImage(Image, Tables.Writers));
  EXPECT_TRUE(host::InImage(Image, Tables.Lengths));
  EXPECT_TRUE(host::InImage(Image, reinterpret_cast<const void *>(Tables.Readers[0].Reader)));
  EXPECT_TRUE(host::InImage(Image, reinterpret_cast<const void *>(Tables.Writers[0].Writer)));
}
#endif

INSTANTIATE_TEST_SUITE_P(Libraries, TableTest, PCIHOOK_LIBRARIES, LibraryName);

}  // namespace
