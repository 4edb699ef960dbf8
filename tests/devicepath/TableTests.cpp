// The shape of the two tables: their rows stand in the one order the text forms fix, each keyword and
// each node kind once, and each writer row carries a usable length rule.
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

// Every keyword of the finished table, in its order.
const std::vector<std::string> AllKeywords = {"Path",
                                              "HardwarePath",
                                              "Pci",
                                              "PcCard",
                                              "MemoryMapped",
                                              "VenHw",
                                              "Ctrl",
                                              "BMC",
                                              "AcpiPath",
                                              "Acpi",
                                              "PciRoot",
                                              "PcieRoot",
                                              "Floppy",
                                              "Keyboard",
                                              "Serial",
                                              "ParallelPort",
                                              "AcpiEx",
                                              "AcpiExp",
                                              "AcpiAdr",
                                              "Msg",
                                              "Ata",
                                              "Scsi",
                                              "Fibre",
                                              "FibreEx",
                                              "I1394",
                                              "USB",
                                              "I2O",
                                              "Infiniband",
                                              "VenMsg",
                                              "VenPcAnsi",
                                              "VenVt100",
                                              "VenVt100Plus",
                                              "VenUtf8",
                                              "UartFlowCtrl",
                                              "SAS",
                                              "SasEx",
                                              "NVMe",
                                              "UFS",
                                              "SD",
                                              "eMMC",
                                              "DebugPort",
                                              "MAC",
                                              "IPv4",
                                              "IPv6",
                                              "Uart",
                                              "UsbClass",
                                              "UsbAudio",
                                              "UsbCDCControl",
                                              "UsbHID",
                                              "UsbImage",
                                              "UsbPrinter",
                                              "UsbMassStorage",
                                              "UsbHub",
                                              "UsbCDCData",
                                              "UsbSmartCard",
                                              "UsbVideo",
                                              "UsbDiagnostic",
                                              "UsbWireless",
                                              "UsbDeviceFirmwareUpdate",
                                              "UsbIrdaBridge",
                                              "UsbTestAndMeasurement",
                                              "UsbWwid",
                                              "Unit",
                                              "iSCSI",
                                              "Vlan",
                                              "Dns",
                                              "Uri",
                                              "Bluetooth",
                                              "Wi-Fi",
                                              "BluetoothLE",
                                              "MediaPath",
                                              "HD",
                                              "CDROM",
                                              "VenMedia",
                                              "Media",
                                              "Fv",
                                              "FvFile",
                                              "Offset",
                                              "RamDisk",
                                              "VirtualDisk",
                                              "VirtualCD",
                                              "PersistentVirtualDisk",
                                              "PersistentVirtualCD",
                                              "BbsPath",
                                              "BBS",
                                              "Sata"};

// Every node kind of the finished writer table, in its order.
const std::vector<std::pair<int, int>> AllKinds = {
    {1, 0x01}, {1, 0x02}, {1, 0x03}, {1, 0x04}, {1, 0x05}, {1, 0x06}, {2, 0x01}, {2, 0x02}, {2, 0x03},   {3, 0x01},
    {3, 0x02}, {3, 0x03}, {3, 0x15}, {3, 0x16}, {3, 0x17}, {3, 0x19}, {3, 0x1A}, {3, 0x1D}, {3, 0x04},   {3, 0x05},
    {3, 0x10}, {3, 0x11}, {3, 0x0F}, {3, 0x12}, {3, 0x06}, {3, 0x0B}, {3, 0x0C}, {3, 0x0D}, {3, 0x09},   {3, 0x0E},
    {3, 0x0A}, {3, 0x13}, {3, 0x14}, {3, 0x1F}, {3, 0x18}, {3, 0x1B}, {3, 0x1C}, {3, 0x1E}, {4, 0x01},   {4, 0x02},
    {4, 0x03}, {4, 0x05}, {4, 0x04}, {4, 0x07}, {4, 0x06}, {4, 0x08}, {4, 0x09}, {5, 0x01}, {0x7F, 0x01}};

template <typename T>
bool InOrderWithin(const std::vector<T> &Rows, const std::vector<T> &All) {
  auto Next = All.begin();
  for (const T &Row : Rows) {
    Next = std::find(Next, All.end(), Row);
    if (Next == All.end()) return false;
    ++Next;
  }
  return true;
}

std::string Lower(std::string Text) {
  for (char &c : Text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return Text;
}

using TableTest = LibraryTest;

TEST_P(TableTest, KeywordsStandOnceInTheirOrder) {
  std::vector<std::string> Keywords;
  std::set<std::string> Folded;
  const KEYWORD_READER_ROW *Row = Tables.Readers;
  for (; Row->Keyword != nullptr; ++Row) {
    EXPECT_NE(Row->Reader, nullptr) << Utf8(Row->Keyword);
    Keywords.push_back(Utf8(Row->Keyword));
    EXPECT_TRUE(Folded.insert(Lower(Keywords.back())).second) << Keywords.back() << " twice, or twice but for case";
  }
  EXPECT_EQ(Row->Reader, nullptr);
  EXPECT_TRUE(InOrderWithin(Keywords, AllKeywords)) << ::testing::PrintToString(Keywords);
  for (const char *Generic : {"Path", "HardwarePath", "AcpiPath", "Msg", "MediaPath", "BbsPath"})
    EXPECT_NE(std::find(Keywords.begin(), Keywords.end(), Generic), Keywords.end()) << Generic;
}

TEST_P(TableTest, NodeKindsStandOnceInTheirOrderWithALengthRule) {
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
  EXPECT_TRUE(InOrderWithin(Kinds, AllKinds)) << ::testing::PrintToString(Kinds);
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
