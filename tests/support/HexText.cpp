#include "HexText.h"

#include <stdexcept>

#include "TextEncoding.h"

std::string Hex(const void *Bytes, size_t Size) {
  static const char Digits[] = "0123456789ABCDEF";
  const auto *p = static_cast<const uint8_t *>(Bytes);
  std::string Text;
  Text.reserve(Size * 2);
  for (size_t i = 0; i < Size; ++i) {
    Text.push_back(Digits[p[i] >> 4]);
    Text.push_back(Digits[p[i] & 15]);
  }
  return Text;
}

std::string Hex(const std::vector<uint8_t> &Bytes) { return Hex(Bytes.data(), Bytes.size()); }

// Test inputs are the test's own: a malformed one is a fault in the test, so it throws.
std::vector<uint8_t> FromHex(const std::string &Text) {
  std::vector<uint8_t> Bytes;
  if (auto Error = host::HexToBytes(Text, Bytes)) throw std::invalid_argument(Error->Message + ": " + Text);
  return Bytes;
}

std::u16string Utf16(const std::string &Text) {
  std::u16string Out;
  if (auto Error = host::Utf8ToUtf16(Text, Out)) throw std::invalid_argument(Error->Message);
  return Out;
}

// Output under test may be malformed; the error text then stands in its place so the assertion shows it.
std::string Utf8(const std::u16string &Text) {
  std::string Out;
  if (auto Error = host::Utf16ToUtf8(Text, Out)) return "<" + Error->Message + ">";
  return Out;
}

std::string Utf8(const char16_t *Text) { return Text == nullptr ? std::string("<NULL>") : Utf8(std::u16string(Text)); }
