// The text accumulator: each piece is written straight into the room the block has; one that does not fit
// is measured, room is made for it, and it is written again.
#include "TextAccumulator.h"

#include <stdarg.h>

#include "Format.h"
#include "PoolServices.h"
#include "TextAccumulatorRoom.h"

namespace {

constexpr CHAR16 HexDigits[] = u"0123456789ABCDEF";

constexpr UINTN kWideText = FMT_WIDE_FORMAT | FMT_WIDE_OUTPUT;

bool IsFailed(const TEXT_ACCUMULATOR *Accumulator) {
  return Accumulator->Text == nullptr && Accumulator->Capacity != 0;
}

CHAR16 *Fail(TEXT_ACCUMULATOR *Accumulator) {
  FreeBuffer(Accumulator->Text);
  Accumulator->Text = nullptr;
  Accumulator->TextLength = 0;
  Accumulator->Capacity = TEXT_ACCUMULATOR_FAILED;
  return nullptr;
}

// Makes room for Length more characters and the NUL. A growth reserves room for one more piece of the same
// length, so a run of equal pieces grows the block only on every second append.
bool Reserve(TEXT_ACCUMULATOR *Accumulator, UINTN Length) {
  const UINTN Held = Accumulator->TextLength;
  UINTN Needed;
  if (__builtin_add_overflow(Held, Length, &Needed) || __builtin_mul_overflow(Needed, 2, &Needed) ||
      __builtin_add_overflow(Needed, 2, &Needed))
    return false;
  if (Needed <= Accumulator->Capacity) return true;
  UINTN Capacity;
  if (__builtin_mul_overflow(Length, 2, &Capacity) || __builtin_add_overflow(Capacity, Held, &Capacity) ||
      __builtin_add_overflow(Capacity, 2, &Capacity) || __builtin_mul_overflow(Capacity, 2, &Capacity))
    return false;
  // The old text is copied without its NUL; the new block comes zero-filled, so the text stays terminated.
  auto *Grown = static_cast<CHAR16 *>(ResizeBuffer(Held * 2, Capacity, Accumulator->Text));
  if (Grown == nullptr) return false;
  Accumulator->Text = Grown;
  Accumulator->Capacity = Capacity;
  return true;
}

// Formats the piece straight into the room the block has. True when it went in whole with room to spare:
// a piece that fills the room exactly may have been cut, and is measured like one that did not fit.
bool WriteIntoRoom(TEXT_ACCUMULATOR *Accumulator, const CHAR16 *Format, va_list Arguments) {
  // The room is taken only from an accumulator that keeps its invariant: the text and its NUL in the block.
  const UINTN Units = Accumulator->Capacity / 2;
  if (Accumulator->Text == nullptr || Accumulator->TextLength >= Units) return false;
  UINTN Room = Units - Accumulator->TextLength;
  if (Room > FORMAT_LIMIT) Room = FORMAT_LIMIT;
  CHAR16 *Tail = Accumulator->Text + Accumulator->TextLength;
#if defined(__OPTIMIZE_SIZE__)
  const UINTN Written = FormatEngine(Tail, Room, kWideText, Format, Arguments);
#else
  const UINTN Written = text::FormatWideIntoRoom(Tail, Room, Format, Arguments);
#endif
  if (Written + 1 < Room) {
    Accumulator->TextLength += Written;
    return true;
  }
  *Tail = u'\0';
  return false;
}

// The bytes that Units more characters and the NUL take with the text held; false when that overflows.
bool BytesForUnits(const TEXT_ACCUMULATOR *Accumulator, UINTN Units, UINTN *Bytes) {
  return !__builtin_add_overflow(Accumulator->TextLength, Units, Bytes) && !__builtin_add_overflow(*Bytes, 1, Bytes) &&
         !__builtin_mul_overflow(*Bytes, sizeof(CHAR16), Bytes);
}

}  // namespace

bool text::GrowForUnits(TEXT_ACCUMULATOR *Accumulator, UINTN Units) {
  UINTN Needed = 0;
  if (!BytesForUnits(Accumulator, Units, &Needed)) return false;
  UINTN NewCapacity = 0;
  if (__builtin_mul_overflow(Needed, 2, &NewCapacity)) return false;
  auto *Grown = static_cast<CHAR16 *>(AllocateBuffer(NewCapacity));
  if (Grown == nullptr) return false;
  if (Accumulator->Text != nullptr)
    __builtin_memcpy(Grown, Accumulator->Text, Accumulator->TextLength * sizeof(CHAR16));
  Grown[Accumulator->TextLength] = u'\0';
  FreeBuffer(Accumulator->Text);
  Accumulator->Text = Grown;
  Accumulator->Capacity = NewCapacity;
  return true;
}

CHAR16 *text::BeginPiece(TEXT_ACCUMULATOR *Accumulator, UINTN Units) {
  if (IsFailed(Accumulator)) return nullptr;
  if (!ReserveUnits(Accumulator, Units)) return Fail(Accumulator);
  return Accumulator->Text + Accumulator->TextLength;
}

CHAR16 *text::PutWord(CHAR16 *To, const CHAR16 *Word) {
  while (*Word != u'\0') *To++ = *Word++;
  return To;
}

CHAR16 *text::PutHex(CHAR16 *To, UINT64 Value, UINTN Width) {
  UINTN Digits = Value == 0 ? 1 : (67 - static_cast<UINTN>(__builtin_clzll(Value))) / 4;
  if (Digits < Width) Digits = Width;
  for (UINTN i = Digits; i != 0; --i, Value >>= 4) To[i - 1] = HexDigits[Value & 15];
  return To + Digits;
}

CHAR16 *text::PutDecimal(CHAR16 *To, UINT64 Value) {
  UINTN Digits = 1;
  for (UINT64 Rest = Value; Rest >= 10; Rest /= 10) ++Digits;
  for (UINTN i = Digits; i != 0; --i, Value /= 10) To[i - 1] = static_cast<CHAR16>(u'0' + Value % 10);
  return To + Digits;
}

CHAR16 *text::PutHexBytes(CHAR16 *To, const UINT8 *Bytes, UINTN Count) {
  for (UINTN i = 0; i < Count; ++i) {
    *To++ = HexDigits[Bytes[i] >> 4];
    *To++ = HexDigits[Bytes[i] & 15];
  }
  return To;
}

extern "C" CHAR16 *AppendFormatted(TEXT_ACCUMULATOR *Accumulator, const CHAR16 *Format, ...) {
  if (IsFailed(Accumulator)) return nullptr;
  // Each pass over the arguments starts them afresh: most pieces need only the first.
  va_list Arguments;
  va_start(Arguments, Format);
  const bool Fitted = WriteIntoRoom(Accumulator, Format, Arguments);
  va_end(Arguments);
  if (Fitted) return Accumulator->Text;
  // Measured, room made, and written again.
  va_start(Arguments, Format);
  const UINTN Length = FormatEngine(nullptr, 0, FMT_MEASURE_ONLY | kWideText, Format, Arguments);
  va_end(Arguments);
  // One engine call writes at most FORMAT_LIMIT - 1 characters and its NUL: a longer piece cannot be
  // appended whole, and a part of it would be a wrong text.
  if (Length >= FORMAT_LIMIT || !Reserve(Accumulator, Length)) return Fail(Accumulator);
  // Offering exactly the piece and its NUL keeps the size within the engine's limit however much room the
  // growth reserved.
  va_start(Arguments, Format);
  Accumulator->TextLength +=
      FormatEngine(Accumulator->Text + Accumulator->TextLength, Length + 1, kWideText, Format, Arguments);
  va_end(Arguments);
  return Accumulator->Text;
}
