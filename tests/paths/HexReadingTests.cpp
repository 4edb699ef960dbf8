// ReadHexText over the shared table of pasted hex (tests/corpus/HexTexts.txt, which the page's module runs
// too), and what the table cannot show: where each byte came from, and a buffer too small.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "HexReading.h"

namespace {

// The table separates cases by line and columns by tab, so an input holds those characters only as
// escapes. A character with no special meaning after the backslash stands for itself, which makes
// a double backslash one backslash.
std::string Unescape(const std::string &Text) {
  std::string Out;
  for (size_t i = 0; i < Text.size(); ++i) {
    // A backslash that ends the text is kept as it is; this also keeps the ++i below inside the
    // string.
    if (Text[i] != '\\' || i + 1 == Text.size()) {
      Out += Text[i];
      continue;
    }
    // For \x41b, i moves to the x, the two digits give 'A', and i += 2 leaves the loop to go on at
    // b.
    const char c = Text[++i];
    if (c == 'n')
      Out += '\n';
    else if (c == 'r')
      Out += '\r';
    else if (c == 't')
      Out += '\t';
    else if (c == 'x')
      Out += static_cast<char>(std::stoi(Text.substr(i + 1, 2), nullptr, 16)), i += 2;
    else
      Out += c;
  }
  return Out;
}

// Puts a result in the form of the table's second column, such as "bytes plain 7fab" or "fault
// odd-digits 3".
std::string Outcome(const std::string &Input) {
  static const std::map<UINT32, std::string> Forms{
      {HEX_FORM_PLAIN, "plain"}, {HEX_FORM_XXD, "xxd"}, {HEX_FORM_CANONICAL, "canonical"}};
  static const std::map<UINT32, std::string> Faults{{HEX_FAULT_NOT_HEX, "not-hex"},
                                                    {HEX_FAULT_NOT_DUMP_LINE, "not-dump-line"},
                                                    {HEX_FAULT_ODD_DIGITS, "odd-digits"},
                                                    {HEX_FAULT_HALF_BYTE, "half-byte"}};
  // One byte for every two characters and one spare: 7 characters give room for 4. The 0xA5 fill
  // makes a byte that was counted but not written show up.
  std::vector<UINT8> Bytes(Input.size() / 2 + 1, 0xA5);
  const HEX_TEXT_RESULT Result = ReadHexText(Input.data(), Input.size(), Bytes.data(), Bytes.size(), nullptr);
  if (EFI_ERROR(Result.Status)) {
    EXPECT_EQ(Result.Size, 0u);
    return "fault " + Faults.at(Result.Fault) + " " + std::to_string(Result.Position);
  }
  std::string Out = "bytes " + Forms.at(Result.Form);
  // With no bytes read the line ends after the form, without a trailing space.
  if (Result.Size != 0) Out += " ";
  static constexpr char Digits[] = "0123456789abcdef";
  for (size_t i = 0; i < Result.Size; ++i) Out += std::string{Digits[Bytes[i] >> 4], Digits[Bytes[i] & 15]};
  return Out;
}

TEST(HexReading, ReadsTheSharedTable) {
  std::ifstream Table(PCIHOOK_HEX_TEXTS);
  ASSERT_TRUE(Table) << PCIHOOK_HEX_TEXTS;
  size_t Cases = 0, Number = 0;
  for (std::string Line; std::getline(Table, Line);) {
    ++Number;
    // Skipped lines are still counted in Number, so a failure names the line of the file.
    if (Line.empty() || Line[0] == '#') continue;
    const size_t Tab = Line.find('\t');
    ASSERT_NE(Tab, std::string::npos) << "line " << Number;
    EXPECT_EQ(Outcome(Unescape(Line.substr(0, Tab))), Line.substr(Tab + 1)) << "line " << Number << ": " << Line;
    ++Cases;
  }
  // Guards against a table that has lost its cases, which would otherwise pass with nothing
  // compared.
  EXPECT_GT(Cases, 20u);
}

TEST(HexReading, SpansNameTheDigitsOfEachByte) {
  const std::string Text = "0x7, ab\n00000000: x";  // not a dump: the second line is no xxd line
  std::vector<UINT8> Bytes(16);
  std::vector<UINT32> Spans(32);
  // Length 7 stops the reading at "0x7, ab", before the newline.
  HEX_TEXT_RESULT Result = ReadHexText(Text.data(), 7, Bytes.data(), Bytes.size(), Spans.data());
  ASSERT_EQ(Result.Status, EFI_SUCCESS);
  ASSERT_EQ(Result.Size, 2u);
  // Each byte has a start and an end past its last digit: 7 is at 2 to 3, after the 0x, and ab at
  // 5 to 7.
  EXPECT_EQ(std::vector<UINT32>(Spans.begin(), Spans.begin() + 4), (std::vector<UINT32>{2, 3, 5, 7}));
  // Room for one byte only: nothing past it is written.
  Result = ReadHexText("7fff", 4, Bytes.data(), 1, nullptr);
  EXPECT_EQ(Result.Status, EFI_BUFFER_TOO_SMALL);
  EXPECT_EQ(Result.Fault, HEX_FAULT_NO_ROOM);
  // 7f fills the only byte, so the position is that of ff, the first byte without room.
  EXPECT_EQ(Result.Position, 2u);
  EXPECT_EQ(ReadHexText(nullptr, 1, Bytes.data(), 1, nullptr).Status, EFI_INVALID_PARAMETER);
}

}  // namespace
