// The SAS topology group on its own: the four parameter texts to the DeviceTopology word and back.
#include <gtest/gtest.h>

#include <string>

#include "../../devicepath/StorageNodes.h"
#include "FirmwareTest.h"
#include "HexText.h"

namespace {

using SasTopologyTest = FirmwareTest;

std::string Written(UINT16 Topology) {
  TEXT_ACCUMULATOR Accumulator{nullptr, 0, 0};
  devicepath::SasTopologyToText(&Accumulator, Topology);
  const std::string Text = Accumulator.Text == nullptr ? "<null>" : Utf8(Accumulator.Text);
  if (Accumulator.Text != nullptr) host::ReleaseBlock(Accumulator.Text);
  return Text;
}

TEST_F(SasTopologyTest, ParametersGiveTheTopologyWord) {
  struct {
    const char16_t *SasSata, *Location, *Connect, *DriveBay;
    UINT16 Topology;
  } const Cases[] = {
      {u"SATA", u"External", u"Expanded", u"3", 0x0272},
      {u"SATA", u"External", u"Expanded", u"0", 0x0071},
      {u"SATA", u"External", u"Expanded", u"", 0x0071},
      {u"SAS", u"Internal", u"Direct", u"1", 0x0002},
      {u"SAS", u"Internal", u"Direct", u"256", 0xFF02},
      {u"SAS", u"Internal", u"Direct", u"257", 0x0002},      // bay - 1 kept in 8 bits
      {u"SAS", u"Internal", u"Direct", u"0x10000", 0x0001},  // low 16 bits 0: no bay
      {u"SAS", u"3", u"2", u"", 0x00A1},                     // numbers: Location bit 0, Connect bits 0-1
      {u"SAS", u"external", u"EXPANDED", u"", 0x0001},       // words are case-sensitive, else numbers (0)
      {u"NoTopology", u"x", u"y", u"z", 0x0000},
      {u"0x3", u"External", u"Expanded", u"7", 0x0003},  // a number: the rest is not read
      {u"0x12345", u"", u"", u"", 0x2345},
      {u"sata", u"External", u"", u"", 0x0000},
      {u" SATA", u"External", u"", u"", 0x0000},
      {u"", u"", u"", u"", 0x0000},
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Utf8(Case.SasSata) + "," + Utf8(Case.Location) + "," + Utf8(Case.Connect) + "," + Utf8(Case.DriveBay));
    EXPECT_EQ(devicepath::SasTopologyFromText(Case.SasSata, Case.Location, Case.Connect, Case.DriveBay), Case.Topology);
  }
  // Missing parameters are NULL texts to the group: read as empty.
  EXPECT_EQ(devicepath::SasTopologyFromText(u"SATA", nullptr, nullptr, nullptr), 0x0011);
  EXPECT_EQ(devicepath::SasTopologyFromText(nullptr, nullptr, nullptr, nullptr), 0x0000);
}

TEST_F(SasTopologyTest, WordGivesTheGroupTextWhichReadsBack) {
  struct {
    UINT16 Topology;
    const char *Text;
    bool ReadsBack;
  } const Cases[] = {
      {0x0272, "SATA,External,Expanded,0x3", true},
      {0x0071, "SATA,External,Expanded,0", true},
      {0x0002, "SAS,Internal,Direct,0x1", true},
      {0xFF02, "SAS,Internal,Direct,0x100", true},
      {0x0000, "NoTopology,0,0,0", true},
      {0x0003, "0x3,0,0,0", true},
      {0x0081, "0x81,0,0,0", true},  // connection 2: numeric form only
      {0x00C2, "0xC2,0,0,0", true},
      {0x0030, "NoTopology,0,0,0", false},       // no kind: the device bits have no text
      {0x0F01, "SAS,Internal,Direct,0", false},  // a bay byte without kind 2 is dropped
  };
  for (const auto &Case : Cases) {
    SCOPED_TRACE(Case.Text);
    EXPECT_EQ(Written(Case.Topology), Case.Text);
    std::u16string Text = Utf16(Case.Text);
    std::u16string Parts[4];
    size_t Part = 0;
    for (const char16_t c : Text) {
      if (c == u',') {
        ++Part;
      } else {
        Parts[Part] += c;
      }
    }
    ASSERT_EQ(Part, 3u);
    const UINT16 Read =
        devicepath::SasTopologyFromText(Parts[0].c_str(), Parts[1].c_str(), Parts[2].c_str(), Parts[3].c_str());
    if (Case.ReadsBack) {
      EXPECT_EQ(Read, Case.Topology);
    }
  }
}

}  // namespace
