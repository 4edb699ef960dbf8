// Byte and text helpers for assertions that show both sides when they fail.
#ifndef PCIHOOK_TESTS_HEX_TEXT_H
#define PCIHOOK_TESTS_HEX_TEXT_H

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// "0A0BFF": upper-case pairs, no separators.
std::string Hex(const void *Bytes, size_t Size);
std::string Hex(const std::vector<uint8_t> &Bytes);
// Parses pairs of hex digits; white space between pairs is skipped.
std::vector<uint8_t> FromHex(const std::string &Text);
// UTF-8 <-> CHAR16 for test texts (host/TextEncoding.h); a malformed test input throws.
std::string Utf8(const std::u16string &Text);
std::string Utf8(const char16_t *Text);
std::u16string Utf16(const std::string &Text);

#endif
