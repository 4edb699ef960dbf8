/* TEXT_ACCUMULATOR: the growing wide text that node writers append to. */
#ifndef PCIHOOK_TEXT_ACCUMULATOR_H
#define PCIHOOK_TEXT_ACCUMULATOR_H

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

/* TEXT_ACCUMULATOR: starts all zero; the holder frees Text with FreePool. Text is NULL after a failed growth. */
typedef struct {
  CHAR16 *Text;
  UINTN TextLength; /* characters, without the NUL */
  UINTN Capacity;   /* bytes of the Text block */
} TEXT_ACCUMULATOR;
LAYOUT_SIZE(TEXT_ACCUMULATOR, 24);
LAYOUT_OFFSET(TEXT_ACCUMULATOR, TextLength, 8);
LAYOUT_OFFSET(TEXT_ACCUMULATOR, Capacity, 16);

CHAR16 *AppendFormatted(TEXT_ACCUMULATOR *Accumulator, const CHAR16 *Format, ...);

PCIHOOK_EXTERN_C_END

#endif
