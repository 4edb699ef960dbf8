// Print engine on arbitrary formats. Input: one options byte, two bytes of BufferSize, two bytes choosing
// which argument slots hold a valid text pointer (the others are NULL), then the format (pairs of bytes
// for a wide format). Checks that measuring gives what a large buffer receives, that a small buffer gets
// a prefix of it, and that nothing past the written NUL changes.
#include <cstdint>
#include <cstring>
#include <vector>

#include "Format.h"
#include "FuzzCheck.h"

namespace {

constexpr size_t kSlots = 16;
constexpr uint8_t kPoison = 0xCC;
// Readable as a CHAR8 or CHAR16 string, an EFI_GUID and an EFI_TIME; as a number it is a huge width.
alignas(8) const uint8_t kArgumentBytes[32] = {'a', 0, 'b', 0, 0x34, 0x12, 7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 0, 0};

UINTN Format(void *Buffer, UINTN Size, UINTN Options, const void *Text, const void *const *Slot) {
  return FormatToBuffer(Buffer, Size, Options, Text, Slot[0], Slot[1], Slot[2], Slot[3], Slot[4], Slot[5], Slot[6],
                        Slot[7], Slot[8], Slot[9], Slot[10], Slot[11], Slot[12], Slot[13], Slot[14], Slot[15]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  if (Size < 5) return 0;
  const UINTN Options = (Data[0] & 1 ? FMT_WIDE_FORMAT : 0) | (Data[0] & 2 ? FMT_WIDE_OUTPUT : 0);
  const UINTN BufferSize = Data[1] | (Data[2] & 0x3) << 8;
  const void *Slot[kSlots];
  for (size_t i = 0; i < kSlots; ++i) Slot[i] = (Data[3 | (i >> 3)] >> (i & 7)) & 1 ? kArgumentBytes : nullptr;

  // Every directive letter and every "*" takes at most one slot: past kSlots the list would run out.
  const bool Wide = (Options & FMT_WIDE_FORMAT) != 0;
  const size_t Units = Wide ? (Size - 5) / 2 : Size - 5;
  std::vector<uint16_t> Text(Units + 1, 0);
  size_t Takers = 0;
  for (size_t i = 0; i < Units; ++i) {
    Text[i] = Wide ? static_cast<uint16_t>(Data[5 + 2 * i] | Data[6 + 2 * i] << 8) : Data[5 + i];
    if (Text[i] == '%' || Text[i] == '*') ++Takers;
  }
  if (Takers > kSlots) return 0;
  std::vector<uint8_t> Narrow(Text.begin(), Text.end());  // 8-bit format: the low bytes, NUL-terminated
  const void *FormatText = Wide ? static_cast<const void *>(Text.data()) : Narrow.data();

  const UINTN Measured = Format(nullptr, 0, Options | FMT_MEASURE_ONLY, FormatText, Slot);
  const size_t Unit = Options & FMT_WIDE_OUTPUT ? 2 : 1;
  auto Run = [&](UINTN Characters, std::vector<uint8_t> &Buffer) {
    Buffer.assign((Characters + 4) * Unit, kPoison);
    const UINTN Written = Format(Buffer.data(), Characters, Options, FormatText, Slot);
    CHECK(Characters == 0 ? Written == 0 : Written < Characters);
    const size_t Used = Characters == 0 ? 0 : (Written + 1) * Unit;
    for (size_t i = Used; i < Buffer.size(); ++i) CHECK(Buffer[i] == kPoison);
    if (Characters != 0)
      for (size_t i = Written * Unit; i < Used; ++i) CHECK(Buffer[i] == 0);
    return Written;
  };

  std::vector<uint8_t> Small;
  const UINTN Truncated = Run(BufferSize, Small);
  if (Measured < 4096) {
    std::vector<uint8_t> Whole;
    CHECK(Run(Measured + 1, Whole) == Measured);
    CHECK(Truncated <= Measured && memcmp(Small.data(), Whole.data(), Truncated * Unit) == 0);
  }
  return 0;
}
