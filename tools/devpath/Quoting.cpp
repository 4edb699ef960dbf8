/*
 * Rewrites UTF-8 text one character at a time, escaping what could disturb a terminal line, in one
 * loop that both public functions share. ForTerminal runs it over the whole text, while Quote
 * stops it at QuoteLimit and then only counts the remainder for its closing note.
 */
#include "Quoting.h"

#include <cstdint>

#include "TextEncoding.h"

namespace devpath {
namespace {

constexpr char HexDigits[] = "0123456789ABCDEF";

bool IsBidiControl(uint32_t c) {
  return c == 0x061C || c == 0x200E || c == 0x200F || (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069);
}

// Appends ForTerminal's form of Utf8, at most Limit characters of it; returns the characters it read.
size_t AppendSafe(std::string &Out, std::string_view Utf8, size_t Limit, size_t &Consumed) {
  size_t Characters = 0;
  size_t i = 0;
  for (; i < Utf8.size() && Characters < Limit; ++Characters) {
    uint32_t Value = 0;
    const size_t Count = host::Utf8CharacterAt(Utf8, i, Value);
    if (Count == 0 || Value < 0x20 || (Value >= 0x7F && Value <= 0x9F)) {
      // Either a raw byte or a value up to 0x9F, so two digits suffice: escape, 0x1B, becomes
      // "\x1B".
      const unsigned Shown = Count == 0 ? static_cast<unsigned char>(Utf8[i]) : Value;
      Out += "\\x";
      Out += HexDigits[Shown >> 4];
      Out += HexDigits[Shown & 0xF];
    } else if (IsBidiControl(Value)) {
      Out += "\\u";
      for (int Shift = 12; Shift >= 0; Shift -= 4) Out += HexDigits[(Value >> Shift) & 0xF];
    } else {
      Out.append(Utf8.substr(i, Count));
    }
    // A malformed byte is stepped over alone, so the loop advances and a good character after it
    // is still read.
    i += Count == 0 ? 1 : Count;
  }
  Consumed = i;
  return Characters;
}

}  // namespace

std::string ForTerminal(std::string_view Utf8) {
  std::string Out;
  size_t Consumed = 0;
  // Text never has more characters than bytes, so this limit cuts nothing.
  AppendSafe(Out, Utf8, Utf8.size(), Consumed);
  return Out;
}

std::string Quote(std::string_view Utf8) {
  std::string Out = "'";
  size_t Consumed = 0;
  size_t Shown = AppendSafe(Out, Utf8, QuoteLimit, Consumed);
  if (Consumed == Utf8.size()) return Out + "'";
  // Count what is cut without copying it.
  for (size_t i = Consumed; i < Utf8.size(); ++Shown) {
    uint32_t Value = 0;
    const size_t Count = host::Utf8CharacterAt(Utf8, i, Value);
    i += Count == 0 ? 1 : Count;
  }
  return Out + "...' (" + std::to_string(Shown) + " characters)";
}

std::string Quote(std::u16string_view Text) { return Quote(std::string_view(host::Utf16ToUtf8Shown(Text))); }

}  // namespace devpath
