// Shared pieces of the scanner tests: poisoned output buffers and texts at the length limit.
#ifndef PCIHOOK_TESTS_TEXT_SCAN_TEST_SUPPORT_H
#define PCIHOOK_TESTS_TEXT_SCAN_TEST_SUPPORT_H

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "HexText.h"

constexpr uint8_t kPoison = 0xA5;

// An output area of Size bytes at an odd offset inside a poisoned buffer, so an unaligned store works and
// a write before or after the area shows in Hex() of the whole buffer.
struct PoisonedOutput {
  explicit PoisonedOutput(size_t Size) : Bytes(Size + 2, kPoison), Size(Size) {}
  uint8_t *Area() { return Bytes.data() + 1; }
  std::string Hex() const { return ::Hex(Bytes); }
  // What Hex() must show when the area holds Written (hex) and the rest is still poison.
  std::string With(const std::string &Written) const {
    const std::string Poison = ::Hex(std::vector<uint8_t>{kPoison});
    std::string Expected = Poison + Written;
    while (Expected.size() < 2 * Bytes.size()) Expected += Poison;
    return Expected;
  }
  std::string Untouched() const { return With(""); }

  std::vector<uint8_t> Bytes;
  size_t Size;
};

// Text of exactly Length code units: Fill repeated, then Tail.
inline std::u16string TextOfLength(size_t Length, char16_t Fill, const std::u16string &Tail) {
  return std::u16string(Length - Tail.size(), Fill) + Tail;
}

// Head followed by blanks up to exactly Length code units.
inline std::u16string PaddedTo(const std::u16string &Head, size_t Length) {
  return Head + std::u16string(Length - Head.size(), u' ');
}

// The code units of Text on the heap with no NUL after them, so reading past them trips AddressSanitizer.
inline std::unique_ptr<char16_t[]> Unterminated(const std::u16string &Text) {
  auto Copy = std::make_unique<char16_t[]>(Text.size());
  std::copy(Text.begin(), Text.end(), Copy.get());
  return Copy;
}

#endif
