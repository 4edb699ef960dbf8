/*
 * Converts text between UTF-8 and UTF-16 code units, and hex digits into bytes and back. The
 * converters that can fail clear their output first, append as they scan, and stop at the first
 * fault, so after an error the output still holds what was converted before it. An empty optional
 * means success, so a result that tests true is a failure. Utf8ToUtf16 leaves decoding and
 * validation to Utf8CharacterAt, and Utf16ToUtf8Shown repairs its text and retries when the strict
 * Utf16ToUtf8 refuses it.
 */
#include "TextEncoding.h"

#include <cstdio>

namespace host {
namespace {

bool IsContinuation(unsigned char Byte) { return (Byte & 0xC0) == 0x80; }

std::string CodePoint(uint32_t Value) {
  char Text[16];
  std::snprintf(Text, sizeof Text, "U+%04X", static_cast<unsigned>(Value));
  return Text;
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Setting bit 0x20 folds upper case to lower: 'B' (0x42) becomes 'b' (0x62), giving 11. The
  // result is meaningful only for a character IsHexDigit accepts.
  return (c | 0x20) - 'a' + 10;
}

// A hex file holds many lines (hex dumps wrap), so past the first the place names its line too.
std::string Place(size_t Line, size_t Column) {
  return (Line > 1 ? "line " + std::to_string(Line) + ", " : std::string()) + "column " + std::to_string(Column);
}

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

}  // namespace

// Value may hold a partial or rejected number when the result is 0, so callers must test the count
// first.
size_t Utf8CharacterAt(std::string_view Text, size_t i, uint32_t &Value) {
  const auto Lead = static_cast<unsigned char>(Text[i]);
  size_t Count = 0;
  // Least is the smallest value that needs a sequence of this length; C1 BF decodes to 0x7F, below
  // 0x80, and is refused.
  uint32_t Least = 0;
  if (Lead < 0x80) {
    Value = Lead;
    return 1;
  }
  if ((Lead & 0xE0) == 0xC0) {
    Count = 2, Value = Lead & 0x1F, Least = 0x80;
  } else if ((Lead & 0xF0) == 0xE0) {
    Count = 3, Value = Lead & 0x0F, Least = 0x800;
  } else if ((Lead & 0xF8) == 0xF0) {
    Count = 4, Value = Lead & 0x07, Least = 0x10000;
  } else {
    return 0;
  }
  // Subtracting from the size cannot wrap because i is inside the text, and it keeps the loop
  // below from reading past the end.
  if (Text.size() - i < Count) return 0;
  for (size_t k = 1; k < Count; ++k) {
    const auto Byte = static_cast<unsigned char>(Text[i + k]);
    if (!IsContinuation(Byte)) return 0;
    Value = Value << 6 | (Byte & 0x3F);
  }
  // Overlong forms, encoded surrogates and values past U+10FFFF are not UTF-8.
  if (Value < Least || (Value >= 0xD800 && Value <= 0xDFFF) || Value > 0x10FFFF) return 0;
  return Count;
}

std::optional<EncodingError> Utf8ToUtf16(std::string_view Text, std::u16string &Out) {
  Out.clear();
  for (size_t i = 0; i < Text.size();) {
    // Taken from the output length, so a character after one surrogate pair is at column 3, not 2.
    const size_t Column = Out.size() + 1;
    uint32_t Value = 0;
    const size_t Count = Utf8CharacterAt(Text, i, Value);
    if (Count == 0) return EncodingError{"invalid UTF-8 at column " + std::to_string(Column)};
    // CHAR16 text ends at its first NUL: whatever followed one would be dropped without a word.
    if (Value == 0) return EncodingError{"NUL character at column " + std::to_string(Column)};
    if (Value > 0xFFFF) {
      // U+1F600 leaves 0xF600 after the subtraction: the top ten bits give 0xD83D, the low ten
      // 0xDE00.
      Out.push_back(static_cast<char16_t>(0xD800 + ((Value - 0x10000) >> 10)));
      Out.push_back(static_cast<char16_t>(0xDC00 + ((Value - 0x10000) & 0x3FF)));
    } else {
      Out.push_back(static_cast<char16_t>(Value));
    }
    i += Count;
  }
  return std::nullopt;
}

std::optional<EncodingError> Utf16ToUtf8(std::u16string_view Text, std::string &Out) {
  Out.clear();
  for (size_t i = 0; i < Text.size(); ++i) {
    uint32_t Value = Text[i];
    if (Value >= 0xD800 && Value <= 0xDFFF) {
      const bool Paired = Value <= 0xDBFF && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] <= 0xDFFF;
      if (!Paired)
        return EncodingError{"unpaired UTF-16 surrogate " + CodePoint(Value) + " at column " + std::to_string(i + 1)};
      // The increment consumes the low surrogate, so the loop does not meet it again as a lone
      // one.
      Value = 0x10000 + ((Value - 0xD800) << 10) + (Text[++i] - 0xDC00);
    }
    if (Value < 0x80) {
      Out.push_back(static_cast<char>(Value));
    } else if (Value < 0x800) {
      Out.push_back(static_cast<char>(0xC0 | Value >> 6));
      Out.push_back(static_cast<char>(0x80 | (Value & 0x3F)));
    } else if (Value < 0x10000) {
      // U+20AC becomes E2 82 AC: four bits, then six, then six.
      Out.push_back(static_cast<char>(0xE0 | Value >> 12));
      Out.push_back(static_cast<char>(0x80 | (Value >> 6 & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (Value & 0x3F)));
    } else {
      Out.push_back(static_cast<char>(0xF0 | Value >> 18));
      Out.push_back(static_cast<char>(0x80 | (Value >> 12 & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (Value >> 6 & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (Value & 0x3F)));
    }
  }
  return std::nullopt;
}

std::string Utf16ToUtf8Shown(std::u16string_view Text) {
  std::string Out;
  if (!Utf16ToUtf8(Text, Out)) return Out;
  std::u16string Mended(Text);
  for (size_t i = 0; i < Mended.size(); ++i) {
    const char16_t c = Mended[i];
    if (c >= 0xD800 && c <= 0xDBFF && i + 1 < Mended.size() && Mended[i + 1] >= 0xDC00 && Mended[i + 1] <= 0xDFFF)
      ++i;
    else if (c >= 0xD800 && c <= 0xDFFF)
      Mended[i] = u'\uFFFD';
  }
  Out.clear();
  // Cannot fail: every surrogate left in Mended is part of a pair.
  Utf16ToUtf8(Mended, Out);
  return Out;
}

std::optional<EncodingError> HexToBytes(std::string_view Text, std::vector<uint8_t> &Out) {
  Out.clear();
  // The pending first digit of a pair, or -1 when none waits; it survives blanks and line ends, so
  // a pair may be split across lines.
  int High = -1;
  size_t HighLine = 0, HighColumn = 0;
  size_t Line = 1;
  size_t LineStart = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    const char c = Text[i];
    // Must come before the blank test, which skips the newline.
    if (c == '\n') ++Line, LineStart = i + 1;
    if (IsBlank(c)) continue;
    if (!IsHexDigit(c)) {
      // A byte that does not print (a NUL, part of a UTF-8 character) is shown by its value.
      char Byte[16];
      std::snprintf(Byte, sizeof Byte, "byte 0x%02X", static_cast<unsigned>(static_cast<unsigned char>(c)));
      const std::string Shown = static_cast<unsigned char>(c) < 0x7F && c >= ' ' ? std::string("'") + c + "'" : Byte;
      return EncodingError{"not a hex digit: " + Shown + " at " + Place(Line, i - LineStart + 1)};
    }
    if (High < 0) {
      High = HexValue(c);
      HighLine = Line, HighColumn = i - LineStart + 1;
    } else {
      Out.push_back(static_cast<uint8_t>(High << 4 | HexValue(c)));
      High = -1;
    }
  }
  // The saved position is reported because blanks may follow the unpaired digit.
  if (High >= 0) return EncodingError{"odd number of hex digits: the last one is at " + Place(HighLine, HighColumn)};
  return std::nullopt;
}

std::string LowerHex(const std::vector<uint8_t> &Bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Text;
  Text.reserve(2 * Bytes.size());
  for (const uint8_t Byte : Bytes) {
    Text.push_back(Digits[Byte >> 4]);
    Text.push_back(Digits[Byte & 0xF]);
  }
  return Text;
}

}  // namespace host
