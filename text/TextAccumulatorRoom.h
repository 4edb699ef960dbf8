// For holders that write an accumulator's text themselves between writers' appends (the whole-path
// conversions), and for writers whose text is words and numbers, written straight into the block without
// a pass of the print engine: room made in the accumulator's own block, from the library's pool.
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

// A piece a writer writes itself: room for Units characters at the text's end, or NULL when the
// accumulator is failed or cannot grow (it is failed then, as a failed append leaves it). EndPiece ends
// the text where the piece's writing stopped.
CHAR16 *BeginPiece(TEXT_ACCUMULATOR *Accumulator, UINTN Units);

inline void EndPiece(TEXT_ACCUMULATOR *Accumulator, CHAR16 *End) {
  Accumulator->TextLength = static_cast<UINTN>(End - Accumulator->Text);
  *End = u'\0';
}

// Writers of a piece's parts: each writes at To and returns the place after what it wrote. The digits are
// those the print engine writes: upper-case hexadecimal, no "0x".
CHAR16 *PutWord(CHAR16 *To, const CHAR16 *Word);

// "%lx", or with Width "%0<Width>lx": Value's digits, zeros before them up to Width.
CHAR16 *PutHex(CHAR16 *To, UINT64 Value, UINTN Width = 0);

// "%lu".
CHAR16 *PutDecimal(CHAR16 *To, UINT64 Value);

// Two digits a byte, in the bytes' order: "%02x" for each.
CHAR16 *PutHexBytes(CHAR16 *To, const UINT8 *Bytes, UINTN Count);

}  // namespace text

#endif
