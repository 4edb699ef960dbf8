#include "HexText.h"

#include <cctype>
#include <stdexcept>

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

std::vector<uint8_t> FromHex(const std::string &Text) {
  std::vector<uint8_t> Bytes;
  int High = -1;
  for (char c : Text) {
    if (std::isspace(static_cast<unsigned char>(c))) continue;
    if (!std::isxdigit(static_cast<unsigned char>(c))) throw std::invalid_argument("not hex: " + Text);
    int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (std::toupper(c) - 'A' + 10);
    if (High < 0) {
      High = v;
    } else {
      Bytes.push_back(static_cast<uint8_t>(High << 4 | v));
      High = -1;
    }
  }
  if (High >= 0) throw std::invalid_argument("odd hex digit count: " + Text);
  return Bytes;
}

std::string Utf8(const std::u16string &Text) {
  std::string Out;
  for (size_t i = 0; i < Text.size(); ++i) {
    uint32_t c = Text[i];
    if (c >= 0xD800 && c < 0xDC00 && i + 1 < Text.size() && Text[i + 1] >= 0xDC00 && Text[i + 1] < 0xE000)
      c = 0x10000 + ((c - 0xD800) << 10) + (Text[++i] - 0xDC00);
    if (c < 0x80) {
      Out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      Out.push_back(static_cast<char>(0xC0 | c >> 6));
      Out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      Out.push_back(static_cast<char>(0xE0 | c >> 12));
      Out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      Out.push_back(static_cast<char>(0xF0 | c >> 18));
      Out.push_back(static_cast<char>(0x80 | (c >> 12 & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      Out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return Out;
}

std::string Utf8(const char16_t *Text) { return Text == nullptr ? std::string("<NULL>") : Utf8(std::u16string(Text)); }

std::u16string Utf16(const std::string &Text) {
  std::u16string Out;
  for (size_t i = 0; i < Text.size();) {
    auto b = static_cast<unsigned char>(Text[i]);
    uint32_t c;
    size_t n;
    if (b < 0x80) {
      c = b;
      n = 1;
    } else if ((b & 0xE0) == 0xC0) {
      c = b & 0x1F;
      n = 2;
    } else if ((b & 0xF0) == 0xE0) {
      c = b & 0x0F;
      n = 3;
    } else {
      c = b & 0x07;
      n = 4;
    }
    for (size_t k = 1; k < n && i + k < Text.size(); ++k) c = c << 6 | (static_cast<unsigned char>(Text[i + k]) & 0x3F);
    i += n;
    if (c >= 0x10000) {
      c -= 0x10000;
      Out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
      Out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
    } else {
      Out.push_back(static_cast<char16_t>(c));
    }
  }
  return Out;
}
