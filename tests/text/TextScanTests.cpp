/*
 * Checks three scanning helpers on UTF-16 text: one splits a parameter list at commas, one
 * measures text up to a bound, one turns a hex digit into its value. The splitter works through a
 * cursor the caller holds and overwrites the text, so its calls build on each other; the others
 * are checked one call at a time.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TextScan.h"
#include "TextScanTestSupport.h"

namespace {

TEST(NextParameter, SplitsAtEveryCommaInPlaceAndThenGivesEmptyStrings) {
  struct Case {
    std::u16string Text;
    std::vector<std::u16string> Parameters;  // the first five calls
  };
  const Case Cases[] = {
      {u"a,,b", {u"a", u"", u"b", u"", u""}}, {u",x", {u"", u"x", u"", u"", u""}},
      {u"x,", {u"x", u"", u"", u"", u""}},    {u" a (b,c) ,\"d", {u" a (b", u"c) ", u"\"d", u"", u""}},
      {u"", {u"", u"", u"", u"", u""}},
  };
  for (const Case &C : Cases) {
    SCOPED_TRACE(Utf8(C.Text));
    std::u16string Text = C.Text;
    CHAR16 *Cursor = Text.data();
    std::vector<std::u16string> Got;
    for (size_t i = 0; i < C.Parameters.size(); ++i) Got.emplace_back(NextParameter(&Cursor));
    EXPECT_EQ(Got, C.Parameters);
    // Five calls outnumber the parameters of each case, so the spare calls must rest on the
    // terminator at data() + size() and not step over it.
    EXPECT_EQ(Cursor, Text.data() + Text.size()) << "cursor not left on the final NUL";
    std::u16string Expected = C.Text;
    for (char16_t &c : Expected)
      if (c == u',') c = 0;
    EXPECT_EQ(Text, Expected) << "only the commas may change";
  }
}

TEST(NextParameter, LeavesTheCursorOnEmptyText) {
  CHAR16 Text[] = u"";
  CHAR16 *Cursor = Text;
  EXPECT_EQ(NextParameter(&Cursor), Text);
  EXPECT_EQ(Cursor, Text);
}

TEST(BoundedLength, CountsUpToTheNulOrMax) {
  struct Case {
    const CHAR16 *Text;
    UINTN Max;
    UINTN Length;
  };
  const Case Cases[] = {
      {u"abc", 2, 2}, {u"abc", 3, 3}, {u"abc", 10, 3}, {u"abc", 1, 1}, {u"", 5, 0}, {nullptr, 5, 0},
  };
  for (const Case &C : Cases) EXPECT_EQ(BoundedLength(C.Text, C.Max), C.Length) << C.Max;
}

TEST(BoundedLength, ReadsNothingAtMaxOrBeyond) {
  const auto Text = Unterminated(u"abcd");
  EXPECT_EQ(BoundedLength(Text.get(), 4), 4u);
  EXPECT_EQ(BoundedLength(Text.get(), 1), 1u);
}

TEST(HexDigitValue, GivesDigitValuesInBothCasesAndStaysBelow16) {
  const std::u16string Digits = u"0123456789abcdefABCDEF";
  // The first 16 characters have their index as value; A to F stand at 16 to 21, and taking 6 off
  // gives 10 to 15.
  for (size_t i = 0; i < Digits.size(); ++i) EXPECT_EQ(HexDigitValue(Digits[i]), i < 16 ? i : i - 6) << i;
  // Callers test first; a non-digit still gives a value a caller could index a 16-entry table with.
  for (char16_t NotDigit : {u'g', u'G', u'/', u':', u'@', u'`', char16_t{0}, char16_t{0x130}, char16_t{0xFF10}})
    EXPECT_LT(HexDigitValue(NotDigit), 16u) << static_cast<int>(NotDigit);
}

}  // namespace
