// The hex reader on any text. (Length + 1) / 2 bytes of room is always enough; each byte's span lies in the
// text, after the previous one, and its end digits spell the byte; the bytes written as plain hex read back
// to themselves.
#include <string>
#include <vector>

#include "FuzzCheck.h"
#include "HexReading.h"

namespace {

int Digit(char c) { return c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10; }

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *Data, size_t Size) {
  const auto *Text = reinterpret_cast<const CHAR8 *>(Data);
  const size_t Capacity = (Size + 1) / 2;
  std::vector<UINT8> Bytes(Capacity);
  std::vector<UINT32> Spans(2 * Capacity);
  const HEX_TEXT_RESULT Result = ReadHexText(Text, Size, Bytes.data(), Capacity, Spans.data());
  CHECK(Result.Fault != HEX_FAULT_NO_ROOM);
  if (EFI_ERROR(Result.Status)) {
    CHECK(Result.Position < Size && Result.Message != nullptr);
    return 0;
  }
  CHECK(Result.Size <= Capacity);
  UINT32 Previous = 0;
  for (size_t i = 0; i < Result.Size; ++i) {
    const UINT32 Start = Spans[2 * i], End = Spans[2 * i + 1];
    CHECK(Start >= Previous && Start < End && End <= Size);
    const int Value = End - Start == 1 ? Digit(Text[Start]) : Digit(Text[Start]) << 4 | Digit(Text[End - 1]);
    CHECK(Value == Bytes[i]);
    Previous = End;
  }
  static constexpr char Hex[] = "0123456789abcdef";
  std::string Plain;
  for (size_t i = 0; i < Result.Size; ++i) Plain += std::string{Hex[Bytes[i] >> 4], Hex[Bytes[i] & 15], ' '};
  std::vector<UINT8> Again(Result.Size + 1);
  const HEX_TEXT_RESULT Reread = ReadHexText(Plain.data(), Plain.size(), Again.data(), Again.size(), nullptr);
  CHECK(Reread.Status == EFI_SUCCESS && Reread.Size == Result.Size && Reread.Form == HEX_FORM_PLAIN);
  for (size_t i = 0; i < Result.Size; ++i) CHECK(Again[i] == Bytes[i]);
  return 0;
}
