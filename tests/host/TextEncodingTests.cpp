// UTF-8 to and from CHAR16, and hex bytes, with the place of each error.
#include <gtest/gtest.h>

#include "HexText.h"
#include "TextEncoding.h"

namespace {

struct Utf8Case {
  std::string Utf8;
  std::u16string Utf16;  // expected, when Error is empty
  std::string Error;
};

TEST(TextEncoding, Utf8ToUtf16TakesPairsBeyondTheBasicPlane) {
  const Utf8Case Cases[] = {
      {"", u"", ""},
      {"Pci(0,0)", u"Pci(0,0)", ""},
      {"\xC3\xA9\xE2\x82\xAC\xEF\xBF\xBF", u"\u00E9\u20AC\uFFFF", ""},
      {"a\xF0\x9F\x98\x80/", u"a\U0001F600/", ""},
      {"ab\x80", u"", "invalid UTF-8 at column 3"},            // a continuation byte alone
      {"\xE2\x82", u"", "invalid UTF-8 at column 1"},          // cut short
      {"\xC1\x81", u"", "invalid UTF-8 at column 1"},          // overlong
      {"\xE0\x80\xAF", u"", "invalid UTF-8 at column 1"},      // overlong
      {"\xED\xA0\x80", u"", "invalid UTF-8 at column 1"},      // an encoded surrogate
      {"\xF4\x90\x80\x80", u"", "invalid UTF-8 at column 1"},  // past U+10FFFF
      {"\xFF", u"", "invalid UTF-8 at column 1"},
      // A NUL would end the CHAR16 text there and drop the rest.
      {std::string("Msg(1)\0/Msg(2)", 15), u"", "NUL character at column 7"},
  };
  for (const Utf8Case &Case : Cases) {
    std::u16string Out;
    const auto Error = host::Utf8ToUtf16(Case.Utf8, Out);
    EXPECT_EQ(Error ? Error->Message : "", Case.Error) << Hex(Case.Utf8.data(), Case.Utf8.size());
    if (!Error) {
      EXPECT_EQ(Utf8(Out), Utf8(Case.Utf16));
    }
  }
}

TEST(TextEncoding, Utf16ToUtf8JoinsPairsAndRefusesLoneSurrogates) {
  const struct {
    std::u16string Utf16;
    std::string Utf8;
    std::string Error;
  } Cases[] = {
      {u"Path(1,2)", "Path(1,2)", ""},
      {u"\u00E9\u20AC", "\xC3\xA9\xE2\x82\xAC", ""},
      {u"\U0001F600", "\xF0\x9F\x98\x80", ""},
      {u"a\xD800", "", "unpaired UTF-16 surrogate U+D800 at column 2"},
      {u"\xDC00\xD800", "", "unpaired UTF-16 surrogate U+DC00 at column 1"},
  };
  for (const auto &Case : Cases) {
    std::string Out;
    const auto Error = host::Utf16ToUtf8(Case.Utf16, Out);
    EXPECT_EQ(Error ? Error->Message : "", Case.Error);
    if (!Error) {
      EXPECT_EQ(Out, Case.Utf8);
    }
  }
}

TEST(TextEncoding, HexIgnoresWhiteSpaceAndNamesTheBadColumn) {
  const struct {
    std::string Text;
    std::string Bytes;  // upper-case hex, when Error is empty
    std::string Error;
  } Cases[] = {
      {"", "", ""},
      {"0aFF", "0AFF", ""},
      {" 0 a\tF\nF ", "0AFF", ""},
      {"0aF", "", "odd number of hex digits: the last one is at column 3"},
      {"0x0a", "", "not a hex digit: 'x' at column 2"},
      {"0a\x01", "", "not a hex digit: byte 0x01 at column 3"},
      // A hex file holds many lines: the place is a line and a column in it.
      {"7fff\n04g0\n", "", "not a hex digit: 'g' at line 2, column 3"},
      {"0a0b\r\n0a\r\n  0aF\n", "", "odd number of hex digits: the last one is at line 3, column 5"},
  };
  for (const auto &Case : Cases) {
    std::vector<uint8_t> Out;
    const auto Error = host::HexToBytes(Case.Text, Out);
    EXPECT_EQ(Error ? Error->Message : "", Case.Error) << Case.Text;
    if (!Error) {
      EXPECT_EQ(Hex(Out), Case.Bytes);
    }
  }
  EXPECT_EQ(host::LowerHex({0x0A, 0xFF, 0x00}), "0aff00");
}

}  // namespace
