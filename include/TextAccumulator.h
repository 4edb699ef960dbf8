/* TEXT_ACCUMULATOR: the growing wide text that node writers append to. */
#ifndef PCIHOOK_TEXT_ACCUMULATOR_H
#define PCIHOOK_TEXT_ACCUMULATOR_H

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

/* TEXT_ACCUMULATOR: starts all zero; the holder frees Text with FreePool. After a failed append (no pool
   memory, or a piece of FORMAT_LIMIT characters or more) the block is released and the accumulator stays
   failed: Text NULL, TextLength 0, Capacity TEXT_ACCUMULATOR_FAILED, and later appends do nothing. */
typedef struct {
  CHAR16 *Text;
  UINTN TextLength; /* characters, without the NUL */
  UINTN Capacity;   /* bytes of the Text block */
} TEXT_ACCUMULATOR;
LAYOUT_SIZE(TEXT_ACCUMULATOR, 24);
LAYOUT_OFFSET(TEXT_ACCUMULATOR, TextLength, 8);
LAYOUT_OFFSET(TEXT_ACCUMULATOR, Capacity, 16);

/* Capacity of a failed accumulator: odd, so no accumulator holding a block ever has it. */
#define TEXT_ACCUMULATOR_FAILED (~(UINTN)0)

/* Appends the formatted piece and returns Text, or NULL when the accumulator is (now) failed. */
CHAR16 *AppendFormatted(TEXT_ACCUMULATOR *Accumulator, const CHAR16 *Format, ...);

PCIHOOK_EXTERN_C_END

#endif
