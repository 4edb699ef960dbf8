/* The formatted print engine: wide or 8-bit text from wide or 8-bit formats, or only its length. */
#ifndef PCIHOOK_FORMAT_H
#define PCIHOOK_FORMAT_H

#include <stdarg.h>

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

#define FMT_WIDE_OUTPUT 0x40u
#define FMT_WIDE_FORMAT 0x100u
#define FMT_MEASURE_ONLY 0x2000u

/* Largest BufferSize and format length, in characters, that the engine accepts. */
#define FORMAT_LIMIT 1000000u

UINTN FormatEngine(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, va_list Arguments);
UINTN FormatToBuffer(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, ...);
UINTN FormatWide(CHAR16 *Buffer, UINTN BufferSizeInBytes, const CHAR16 *Format, ...);
UINTN BoundedAsciiLength(const CHAR8 *String);
VOID *FillCharacters(VOID *Position, const VOID *End, INTN Count, UINT16 Character, UINTN Increment);

PCIHOOK_EXTERN_C_END

#endif
