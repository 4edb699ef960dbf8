// Text from outside on its way to a terminal line or a message: controls and bidirectional controls shown
// escaped, bytes that are not UTF-8 shown by value, long quoted input cut.
#include <gtest/gtest.h>

#include "Quoting.h"

namespace {

struct ShownCase {
  std::string Input;
  std::string Shown;
};

TEST(Quoting, ForTerminalEscapesWhatWouldDriveOrReorderTheTerminal) {
  const ShownCase Cases[] = {
      {"plain \xC3\xA9 \xF0\x9F\x98\x80", "plain \xC3\xA9 \xF0\x9F\x98\x80"},
      {"a\x1B[2J\nb\tc\x7F", "a\\x1B[2J\\x0Ab\\x09c\\x7F"},
      {"\xC2\x85\xC2\x9F\xC2\xA0", "\\x85\\x9F\xC2\xA0"},  // C1 controls, then a no-break space
      {"txt.\xE2\x80\xAE"
       "exe",
       "txt.\\u202Eexe"},
      {"\xE2\x81\xA6\xD8\x9C\xE2\x80\x8F", "\\u2066\\u061C\\u200F"},
      {"\xFF\xC3", "\\xFF\\xC3"},           // not UTF-8: a stray byte, a cut-short character
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},  // an encoded surrogate is not UTF-8 either
  };
  for (const ShownCase &Case : Cases) EXPECT_EQ(devpath::ForTerminal(Case.Input), Case.Shown) << Case.Input;
}

TEST(Quoting, QuoteCutsLongInputAndSaysHowLongItWas) {
  EXPECT_EQ(devpath::Quote(std::string_view("0x1\x1B")), "'0x1\\x1B'");
  EXPECT_EQ(devpath::Quote(std::string(devpath::QuoteLimit, 'a')), "'" + std::string(devpath::QuoteLimit, 'a') + "'");
  const std::string Long = std::string(devpath::QuoteLimit, '(') + std::string(2000000, ')');
  EXPECT_EQ(devpath::Quote(Long), "'" + std::string(devpath::QuoteLimit, '(') + "...' (2000060 characters)");
  // Characters, not bytes, are counted.
  std::string Wide;
  for (size_t i = 0; i < devpath::QuoteLimit + 1; ++i) Wide += "\xC3\xA9";
  EXPECT_EQ(devpath::Quote(Wide), "'" + Wide.substr(0, 2 * devpath::QuoteLimit) + "...' (61 characters)");
  // A lone surrogate in CHAR16 text is shown as U+FFFD; a pair is its character.
  EXPECT_EQ(devpath::Quote(std::u16string_view(u"a\xD800z\xD83D\xDE00")), "'a\xEF\xBF\xBDz\xF0\x9F\x98\x80'");
}

}  // namespace
