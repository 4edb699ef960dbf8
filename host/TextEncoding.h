// Host text edges, for devpath and the tests: UTF-8 to and from CHAR16 text, and hex bytes, each with an
// error that names the problem and its place.
#ifndef PCIHOOK_HOST_TEXT_ENCODING_H
#define PCIHOOK_HOST_TEXT_ENCODING_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

struct EncodingError {
  std::string Message;  // names the problem and its place
};

// One rule for text between UTF-8 and CHAR16, for devpath and the page's module alike: CHAR16 text is
// UTF-16, so a character beyond U+FFFF is one surrogate pair; a lone surrogate is no character. It is never
// taken in (UTF-8 cannot hold one; the module refuses one), the library never writes one in a node's text,
// and other text from a binary (a description, optional data) shows it as U+FFFD.

// The length of the well-formed UTF-8 character at Text[i] (i < Text.size()) with its value in Value, or 0
// when no well-formed character starts there (overlong forms and encoded surrogates included).
size_t Utf8CharacterAt(std::string_view Text, size_t i, uint32_t &Value);

// UTF-8 to CHAR16 code units, a character beyond U+FFFF as a surrogate pair. Invalid UTF-8 and NUL (which
// would end the text early) are refused; a column counts code units, as the library's positions do.
std::optional<EncodingError> Utf8ToUtf16(std::string_view Text, std::u16string &Out);

// CHAR16 text to UTF-8; surrogate pairs become their character, a lone surrogate is refused.
std::optional<EncodingError> Utf16ToUtf8(std::u16string_view Text, std::string &Out);

// CHAR16 text to UTF-8 for showing: as Utf16ToUtf8, with each lone surrogate shown as U+FFFD.
std::string Utf16ToUtf8Shown(std::u16string_view Text);

// Pairs of hex digits; white space anywhere is ignored. Place names a column (1-based), and its line
// past the first.
std::optional<EncodingError> HexToBytes(std::string_view Text, std::vector<uint8_t> &Out);

std::string LowerHex(const std::vector<uint8_t> &Bytes);

}  // namespace host

#endif
