// For holders that write an accumulator's text themselves between writers' appends (the whole-path
// conversions): room made in the accumulator's own block, from the library's pool.
#ifndef PCIHOOK_TEXT_TEXT_ACCUMULATOR_ROOM_H
#define PCIHOOK_TEXT_TEXT_ACCUMULATOR_ROOM_H

#include "TextAccumulator.h"

namespace text {

// ReserveUnits' growth: moves the text to a new block of twice the bytes needed, so that a holder writing a
// character at a time copies the text only now and then.
bool GrowForUnits(TEXT_ACCUMULATOR *Accumulator, UINTN Units);

// Makes room for Units more characters and the NUL, keeping the text and its termination. False when the
// size overflows or the pool has no block; the accumulator is then unchanged. Holders call it for every
// node, so the case of room already there is decided here, inline: the block holds Capacity / 2 units, the
// text and its NUL among them.
inline bool ReserveUnits(TEXT_ACCUMULATOR *Accumulator, UINTN Units) {
  const UINTN Room = Accumulator->Capacity / 2;
  if (Accumulator->Text != nullptr && Accumulator->TextLength < Room && Units < Room - Accumulator->TextLength)
    return true;
  return GrowForUnits(Accumulator, Units);
}

}  // namespace text

#endif
