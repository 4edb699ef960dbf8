// What the scanners tell an observer: one report a call, with where the scan stopped, its value or the
// caller's output, and the word compared; a store of a number into a field adds the field's width. Strict
// reading rests on these places being exact.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "TextScan.h"
#include "TextScanTestSupport.h"

namespace {

struct Seen {
  UINT8 Kind;
  UINT8 Bits;
  EFI_STATUS Status;
  ptrdiff_t End;  // code units from the start of the text
  UINT64 Value;
  std::string Bytes;
  std::u16string Word;
};

std::vector<Seen> *Reports = nullptr;
const CHAR16 *Start = nullptr;

VOID Record(const SCAN_REPORT *Report) {
  Seen Kept{Report->Kind, Report->Bits, Report->Status, Report->End - Start, Report->Value, "", u""};
  if (Report->Bytes != nullptr) Kept.Bytes = Hex(Report->Bytes, Report->ByteCount);
  if (Report->Word != nullptr) Kept.Word = Report->Word;
  Reports->push_back(Kept);
}

// Runs Scan on Text with the observer set, and gives what it reported.
std::vector<Seen> Observed(const std::u16string &Text, const std::function<void(CHAR16 *)> &Scan) {
  std::vector<Seen> Got;
  std::u16string Copy = Text;
  Reports = &Got;
  Start = Copy.c_str();
  ScanObserver = Record;
  Scan(Copy.data());
  ScanObserver = nullptr;
  return Got;
}

TEST(ScanObserver, EachScannerReportsWhereItStoppedAndWhatItGave) {
  UINT8 Out[16] = {};
  UINTN Value = 0;
  const struct {
    const char *Name;
    std::u16string Text;
    std::function<void(CHAR16 *)> Scan;
    UINT8 Kind;
    EFI_STATUS Status;
    ptrdiff_t End;
    UINT64 Value;
    std::string Bytes;
  } Cases[] = {
      {"decimal", u"12ab", [](CHAR16 *T) { ScanNumber(T); }, SCAN_NUMBER, EFI_SUCCESS, 2, 12, ""},
      {"hex prefix", u" 0x1Fg", [](CHAR16 *T) { ScanNumber(T); }, SCAN_NUMBER, EFI_SUCCESS, 5, 31, ""},
      {"no digits", u"x1", [](CHAR16 *T) { ScanNumber(T); }, SCAN_NUMBER, EFI_SUCCESS, 0, 0, ""},
      {"overflow", u"18446744073709551616", [](CHAR16 *T) { ScanNumber(T); }, SCAN_NUMBER, EFI_UNSUPPORTED, 19,
       ~UINT64{0}, ""},
      {"64-bit store", u"0x10", [&](CHAR16 *T) { ScanNumber64(T, Out); }, SCAN_NUMBER, EFI_SUCCESS, 4, 16, ""},
      {"bare hex", u"ff-", [](CHAR16 *T) { ScanHex64(T); }, SCAN_NUMBER, EFI_SUCCESS, 2, 255, ""},
      {"end pointer", u"7 ", [&](CHAR16 *T) { ScanDecimalNumber(T, nullptr, &Value); }, SCAN_NUMBER, EFI_SUCCESS, 1, 7,
       ""},
      {"hex bytes", u"0a0bzz", [&](CHAR16 *T) { ScanHexBytes(T, 4, Out, 2); }, SCAN_HEX_BYTES, EFI_SUCCESS, 4, 0,
       "0A0B"},
      // A failed scan leaves the output as it was (the row above's bytes), and the report shows it so.
      {"bad hex", u"0x0A", [&](CHAR16 *T) { ScanHexBytes(T, 4, Out, 2); }, SCAN_HEX_BYTES, EFI_UNSUPPORTED, 1, 0,
       "0A0B"},
      {"guid", u"EA4B0675-1F36-4ABE-BB3A-6D60760A02A2}", [&](CHAR16 *T) { ScanGuid(T, Out); }, SCAN_GUID, EFI_SUCCESS,
       36, 0, "75064BEA361FBE4ABB3A6D60760A02A2"},
      {"ipv4 with prefixes", u"1.2.3.4/24/8.5", [&](CHAR16 *T) { ScanIpv4Address(T, Out); }, SCAN_IPV4, EFI_SUCCESS, 12,
       0, "01020304"},
      {"ipv4 ends at a dot", u"1.2.3.4.5", [&](CHAR16 *T) { ScanIpv4Address(T, Out); }, SCAN_IPV4, EFI_SUCCESS, 7, 0,
       "01020304"},
      {"ipv6 ends at a dot", u"::ffff:1.2", [&](CHAR16 *T) { ScanIpv6Address(T, Out); }, SCAN_IPV6, EFI_SUCCESS, 8, 0,
       "000000000000000000000000FFFF0001"},
      {"ipv6 prefix", u"1::/64,", [&](CHAR16 *T) { ScanIpv6Address(T, Out); }, SCAN_IPV6, EFI_SUCCESS, 6, 0,
       "00010000000000000000000000000000"},
      {"last parameter", u"ab", [](CHAR16 *T) { NextParameter(&T); }, SCAN_PARAMETER, EFI_SUCCESS, 2, 0, ""},
      {"missing parameter", u"", [](CHAR16 *T) { NextParameter(&T); }, SCAN_PARAMETER, EFI_SUCCESS, 0, 0, ""},
  };
  for (const auto &C : Cases) {
    SCOPED_TRACE(C.Name);
    const std::vector<Seen> Got = Observed(C.Text, C.Scan);
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].Kind, C.Kind);
    EXPECT_EQ(Got[0].Status, C.Status);
    EXPECT_EQ(Got[0].End, C.End);
    if (C.Kind == SCAN_NUMBER) {
      EXPECT_EQ(Got[0].Value, C.Value);
    }
    EXPECT_EQ(Got[0].Bytes, C.Bytes);
  }
}

TEST(ScanObserver, StoresReportTheWidthOfTheFieldAtTheNumbersText) {
  // With the number, in its one report.
  UINT8 Field[8];
  for (const auto &[Scan, Bits] :
       {std::pair<std::function<void(CHAR16 *)>, UINT8>{[&](CHAR16 *T) { ScanNumber64(T, Field); }, 64},
        {[](CHAR16 *T) { ScanNumberKept(T, 16); }, 16},
        {[](CHAR16 *T) { ScanNumber(T); }, 0}}) {
    const std::vector<Seen> Stored = Observed(u"0x12", Scan);
    ASSERT_EQ(Stored.size(), 1u);
    EXPECT_EQ(Stored[0].Kind, SCAN_NUMBER);
    EXPECT_EQ(Stored[0].Value, 0x12u);
    EXPECT_EQ(Stored[0].Bits, Bits);
  }
  // Apart from it, where a reader reads the number in its own way.
  const std::vector<Seen> Kept = Observed(u"7", [](CHAR16 *T) { ReportKeptBits(T, 16); });
  ASSERT_EQ(Kept.size(), 1u);
  EXPECT_EQ(Kept[0].Kind, SCAN_FIELD);
  EXPECT_EQ(Kept[0].Value, 16u);
  EXPECT_TRUE(Observed(u"7", [](CHAR16 *) { ReportKeptBits(nullptr, 16); }).empty());
  // A string kept a byte a code unit: whether each fitted.
  for (const auto &[Text, Status] :
       {std::pair<std::u16string, EFI_STATUS>{u"ab\u00FF", EFI_SUCCESS}, {u"a\u20ACb", EFI_UNSUPPORTED}}) {
    const std::vector<Seen> Narrowed = Observed(Text, [](CHAR16 *T) { ReportNarrowed(T, 3); });
    ASSERT_EQ(Narrowed.size(), 1u);
    EXPECT_EQ(Narrowed[0].Kind, SCAN_TEXT);
    EXPECT_EQ(Narrowed[0].Status, Status);
    EXPECT_EQ(Narrowed[0].End, 3);
  }
}

VOID RecordNumber(const CHAR16 *Text, const CHAR16 *End, UINT64 Value, EFI_STATUS Status, UINT8 Radix, UINT8 Bits) {
  const SCAN_REPORT Report = {SCAN_NUMBER, Radix, Bits, Status, Text, End, Value, nullptr, 0, nullptr};
  Record(&Report);
  Reports->back().Kind = 0;  // marks a report that came in registers
}

// The number observer takes every number report, with the fields the report would have held; the other
// scans still report to ScanObserver. Without ScanLastParameters only the empty last parameter is reported.
TEST(ScanObserver, NumbersGoToTheNumberObserverAndLastParametersCanBeLeftOut) {
  ScanNumberObserver = RecordNumber;
  const std::vector<Seen> Numbers = Observed(u"0x1F,ab", [](CHAR16 *T) {
    ScanNumberKept(T, 8);
    ScanHex64Kept(T + 5, 16);
    MatchWord(T, u"x");
  });
  ScanNumberObserver = nullptr;
  ASSERT_EQ(Numbers.size(), 3u);
  EXPECT_EQ(Numbers[0].Kind, 0);
  EXPECT_EQ(Numbers[0].End, 4);
  EXPECT_EQ(Numbers[0].Value, 0x1Fu);
  EXPECT_EQ(Numbers[0].Bits, 8);
  EXPECT_EQ(Numbers[1].Kind, 0);
  EXPECT_EQ(Numbers[1].End, 7);
  EXPECT_EQ(Numbers[1].Value, 0xABu);
  EXPECT_EQ(Numbers[2].Kind, SCAN_WORD);

  ScanLastParameters = FALSE;
  const std::vector<Seen> Last = Observed(u"ab", [](CHAR16 *T) {
    NextParameter(&T);
    NextParameter(&T);
  });
  ScanLastParameters = TRUE;
  ASSERT_EQ(Last.size(), 1u);
  EXPECT_EQ(Last[0].Kind, SCAN_PARAMETER);
  EXPECT_EQ(Last[0].End, 2);
}

TEST(ScanObserver, MatchWordReportsTheWordAndWhetherTheWholeTextWasIt) {
  const struct {
    std::u16string Text;
    const CHAR16 *Word;
    bool Matches;
  } Cases[] = {{u"TCP", u"TCP", true}, {u"TCPx", u"TCP", false}, {u"TC", u"TCP", false}, {u"tcp", u"TCP", false}};
  for (const auto &C : Cases) {
    const CHAR16 *Word = C.Word;
    const bool Matches = C.Matches;
    SCOPED_TRACE(Utf8(C.Text));
    BOOLEAN Result = FALSE;
    const std::vector<Seen> Got = Observed(C.Text, [&](CHAR16 *T) { Result = MatchWord(T, Word); });
    EXPECT_EQ(Result, Matches ? TRUE : FALSE);
    ASSERT_EQ(Got.size(), 1u);
    EXPECT_EQ(Got[0].Kind, SCAN_WORD);
    EXPECT_EQ(Got[0].Status, Matches ? EFI_SUCCESS : EFI_NOT_FOUND);
    EXPECT_EQ(Got[0].End, Matches ? 3 : 0);
    EXPECT_EQ(Got[0].Word, Word);
  }
  EXPECT_EQ(MatchWord(nullptr, u"TCP"), FALSE);
}

}  // namespace
