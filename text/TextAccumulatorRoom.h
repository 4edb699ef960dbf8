// For holders that write an accumulator's text themselves between writers' appends (the whole-path
// conversions): room made in the accumulator's own block, from the library's pool.
#ifndef PCIHOOK_TEXT_TEXT_ACCUMULATOR_ROOM_H
#define PCIHOOK_TEXT_TEXT_ACCUMULATOR_ROOM_H

#include "TextAccumulator.h"

namespace text {

// Makes room for Units more characters and the NUL, keeping the text and its termination. A growth doubles
// what is needed, so a holder that writes a character at a time copies the text only now and then. False
// when the size overflows or the pool has no block; the accumulator is then unchanged.
bool ReserveUnits(TEXT_ACCUMULATOR *Accumulator, UINTN Units);

}  // namespace text

#endif
