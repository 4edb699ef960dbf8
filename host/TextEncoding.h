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

// UTF-8 to CHAR16 code units. CHAR16 text holds one code unit per character, so characters outside the
// Basic Multilingual Plane are refused, as are invalid UTF-8 and NUL (which would end the text early).
std::optional<EncodingError> Utf8ToUtf16(std::string_view Text, std::u16string &Out);

// CHAR16 text to UTF-8; surrogate pairs become their character, a lone surrogate is refused.
std::optional<EncodingError> Utf16ToUtf8(std::u16string_view Text, std::string &Out);

// Pairs of hex digits; white space anywhere is ignored. Place names a column (1-based), and its line
// past the first.
std::optional<EncodingError> HexToBytes(std::string_view Text, std::vector<uint8_t> &Out);

std::string LowerHex(const std::vector<uint8_t> &Bytes);

}  // namespace host

#endif
