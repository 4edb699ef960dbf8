/*
 * Checks the number scanners in two layers. ScanDecimalNumber and ScanHexNumber give a status, an
 * end and a value, and ExpectScans runs them both with and without an end pointer. ScanHex64,
 * ScanNumber and ScanNumber64 give a value alone, so overflow shows as the largest value and
 * refused text as 0; ExpectNumber holds the last two to the same result. Exact lengths around the
 * limit and null arguments have tests of their own.
 */
#include <gtest/gtest.h>

#include <string>

#include "TextScan.h"
#include "TextScanTestSupport.h"

namespace {

// This is both a real value and the result of an overflow; only the status tells the two apart.
constexpr UINT64 kMax = 0xFFFFFFFFFFFFFFFFull;
const std::u16string kMaxDecimal = u"18446744073709551615";  // 2^64 - 1
const std::u16string kTwoTo64Decimal = u"18446744073709551616";

using Scanner = EFI_STATUS (*)(const CHAR16 *, const CHAR16 **, UINTN *);

struct ScanCase {
  std::u16string Text;
  UINT64 Value;
  EFI_STATUS Status;
  size_t End;  // code units from the start
};

void ExpectScans(Scanner Scan, const ScanCase &C) {
  SCOPED_TRACE(Utf8(C.Text));
  // A value no row expects, so a row that gives 0, such as "abc", passes only if the scanner
  // really stored the 0.
  UINTN Value = 0x5A5A5A5A5A5A5A5Aull;
  const CHAR16 *End = nullptr;
  EXPECT_EQ(Scan(C.Text.c_str(), &End, &Value), C.Status);
  EXPECT_EQ(Value, C.Value);
  // End points into the text that was scanned, so it can only be measured against the same string,
  // not a copy.
  EXPECT_EQ(End - C.Text.c_str(), static_cast<ptrdiff_t>(C.End));
  // Without an end pointer: the same value and status.
  UINTN Again = 0;
  EXPECT_EQ(Scan(C.Text.c_str(), nullptr, &Again), C.Status);
  EXPECT_EQ(Again, C.Value);
}

TEST(ScanDecimalNumber, ReadsDigitsAfterBlanksAndZeros) {
  // On overflow End stays at the digit that did not fit. For 2^64 the first 19 digits fit and the
  // final 6 does not, so End is 19. Leading zeros never cause overflow: 23 zeros and 20 digits
  // still give the largest value, with End at 43.
  const ScanCase Cases[] = {
      {u"  12a", 12, EFI_SUCCESS, 4},
      {u"abc", 0, EFI_SUCCESS, 0},
      {u"", 0, EFI_SUCCESS, 0},
      {u" \t007x", 7, EFI_SUCCESS, 5},
      {u" \t000", 0, EFI_SUCCESS, 5},  // no digit left: end after the skipped zeros
      {u"0x10", 0, EFI_SUCCESS, 1},
      {u"-5", 0, EFI_SUCCESS, 0},
      {u"1 2", 1, EFI_SUCCESS, 1},
      {u"1\u0130", 1, EFI_SUCCESS, 1},  // U+0130 is no '0' even though its low byte is
      {u"\u0661", 0, EFI_SUCCESS, 0},   // nor are other scripts' digits
      {kMaxDecimal, kMax, EFI_SUCCESS, 20},
      {u"00000000000000000000000" + kMaxDecimal + u")", kMax, EFI_SUCCESS, 43},
      {kTwoTo64Decimal, kMax, EFI_UNSUPPORTED, 19},
      {u"99999999999999999999", kMax, EFI_UNSUPPORTED, 19},
      {u" 184467440737095516150", kMax, EFI_UNSUPPORTED, 21},
  };
  for (const ScanCase &C : Cases) ExpectScans(ScanDecimalNumber, C);
}

TEST(ScanHexNumber, ReadsDigitsWithOrWithoutAZeroXPrefix) {
  // Any run of zeros may stand before the 'x', so "00x10" is 16, but at least one is needed. The
  // prefix counts once: in "0x0x1" the second 0 is a digit and the second 'x' ends the number at
  // 3. Sixteen digits fit, so 2^64 stops at 16, or at 18 with "0x".
  const ScanCase Cases[] = {
      {u"0x1F", 31, EFI_SUCCESS, 4},
      {u"0X1f", 31, EFI_SUCCESS, 4},
      {u"001f", 31, EFI_SUCCESS, 4},
      {u"1F", 31, EFI_SUCCESS, 2},
      {u" \t0x1F,", 31, EFI_SUCCESS, 6},
      {u"00x10", 16, EFI_SUCCESS, 5},
      {u"x1F", 0, EFI_SUCCESS, 0},
      {u" x1F", 0, EFI_SUCCESS, 0},  // an 'x' after a blank: end stays at the start
      {u"0x", 0, EFI_SUCCESS, 2},
      {u"0xx1", 0, EFI_SUCCESS, 2},
      {u"0x0x1", 0, EFI_SUCCESS, 3},
      {u"0x1g", 1, EFI_SUCCESS, 3},
      {u"ff\u0146", 255, EFI_SUCCESS, 2},  // U+0146 has the low byte of 'F'
      {u"FFFFFFFFFFFFFFFF", kMax, EFI_SUCCESS, 16},
      {u"0x000FFFFFFFFFFFFFFFF", kMax, EFI_SUCCESS, 21},
      {u"10000000000000000", kMax, EFI_UNSUPPORTED, 16},
      {u"0x10000000000000000", kMax, EFI_UNSUPPORTED, 18},
  };
  for (const ScanCase &C : Cases) {
    ExpectScans(ScanHexNumber, C);
    EXPECT_EQ(ScanHex64(C.Text.c_str()), C.Value) << Utf8(C.Text);
  }
}

TEST(NumberScanners, AcceptAMillionCodeUnitsAndRefuseOneMore) {
  // The same digits serve both scanners: "19" behind the zeros is 19 in decimal and 0x19 in hex.
  const std::u16string Longest = TextOfLength(SCAN_TEXT_LIMIT, u'0', u"19");
  const std::u16string TooLong = TextOfLength(SCAN_TEXT_LIMIT + 1, u'0', u"19");
  for (Scanner Scan : {ScanDecimalNumber, ScanHexNumber}) {
    const UINT64 Expected = Scan == ScanDecimalNumber ? 19 : 0x19;
    UINTN Value = 1;
    const CHAR16 *End = nullptr;
    EXPECT_EQ(Scan(Longest.c_str(), &End, &Value), EFI_SUCCESS);
    EXPECT_EQ(Value, Expected);
    EXPECT_EQ(End, Longest.c_str() + Longest.size());

    Value = 1;
    // An address outside the scanned text, so any store to End would show. Unlike overflow, which
    // stores a value and an end, text over the limit must change neither.
    const CHAR16 *Untouched = u"";
    End = Untouched;
    EXPECT_EQ(Scan(TooLong.c_str(), &End, &Value), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Value, 1u);
    EXPECT_EQ(End, Untouched);
  }
  EXPECT_EQ(ScanHex64(Longest.c_str()), 0x19u);
  // With no status to return, this 0 looks the same as a number that is 0.
  EXPECT_EQ(ScanHex64(TooLong.c_str()), 0u);
}

TEST(NumberScanners, RefuseNullArgumentsWritingNothing) {
  for (Scanner Scan : {ScanDecimalNumber, ScanHexNumber}) {
    UINTN Value = 1;
    const CHAR16 *Untouched = u"";
    const CHAR16 *End = Untouched;
    EXPECT_EQ(Scan(nullptr, &End, &Value), EFI_INVALID_PARAMETER);
    EXPECT_EQ(Value, 1u);
    EXPECT_EQ(End, Untouched);
    EXPECT_EQ(Scan(u"12", &End, nullptr), EFI_INVALID_PARAMETER);
    EXPECT_EQ(End, Untouched);
  }
  EXPECT_EQ(ScanHex64(nullptr), 0u);
}

// ScanNumber and ScanNumber64 must agree on every text; ScanNumber64 stores at any alignment and nothing
// beyond its eight bytes.
void ExpectNumber(const std::u16string &Text, UINT64 Value) {
  SCOPED_TRACE(Utf8(Text.substr(0, 40)));
  EXPECT_EQ(ScanNumber(Text.c_str()), Value);
  PoisonedOutput Out(8);
  ScanNumber64(Text.c_str(), Out.Area());
  UINT8 Le[8];
  // The expected bytes are built low byte first: 31 becomes 1F and seven zero bytes, so the store
  // must write all eight even for a small number.
  for (int i = 0; i < 8; ++i) Le[i] = static_cast<UINT8>(Value >> (8 * i));
  EXPECT_EQ(Out.Hex(), Out.With(Hex(Le, 8)));
}

TEST(ScanNumber, ChoosesHexOnlyAfterZeroX) {
  // A leading zero alone does not change the radix: "010" is 10, and "1F" stops after the 1. In "
  // \t12" the pre-pass also stops at the tab, but the decimal scan skips blanks and tabs itself
  // and still finds 12.
  const struct {
    std::u16string Text;
    UINT64 Value;
  } Cases[] = {
      {u"0x1F", 31},
      {u" 0X1f", 31},
      {u"00x10", 16},
      {u"  0x", 0},
      {u"0x10", 16},
      {u"10", 10},
      {u"010", 10},
      {u"019", 19},
      {u"007", 7},
      {u"1F", 1},
      {u"12ab", 12},
      {u"x1F", 0},
      {u"x10", 0},
      {u"0x", 0},
      {u"", 0},
      {u"-5", 0},
      {u"\t0x10", 0},  // the tab stops the pre-pass; decimal then stops at the 'x'
      {u" \t12", 12},
      {kMaxDecimal, kMax},
      {kTwoTo64Decimal, kMax},
      {u"0xFFFFFFFFFFFFFFFF", kMax},
      {u"0x10000000000000000", kMax},
  };
  for (const auto &C : Cases) ExpectNumber(C.Text, C.Value);
}

// Beyond the limit no scanner beneath reads a value; these never-failing scanners then give 0.
TEST(ScanNumber, GivesZeroBeyondTheLimit) {
  // The blanks or zeros in front count towards the limit, so one more of them turns 42 into 0.
  ExpectNumber(TextOfLength(SCAN_TEXT_LIMIT, u' ', u"42"), 42);
  ExpectNumber(TextOfLength(SCAN_TEXT_LIMIT, u'0', u"x42"), 0x42);
  ExpectNumber(TextOfLength(SCAN_TEXT_LIMIT + 1, u' ', u"42"), 0);
  ExpectNumber(TextOfLength(SCAN_TEXT_LIMIT + 1, u'0', u"x42"), 0);
  EXPECT_EQ(ScanNumber(nullptr), 0u);
  ScanNumber64(u"1", nullptr);  // no place to store: nothing happens
}

}  // namespace
