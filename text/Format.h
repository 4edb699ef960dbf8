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

/* Arguments, one per directive in format order: int for "%d" "%u" "%x" "%X" and "%c"; UINT64 for those
   with "l" or "L", for "%p", for "%r" (an EFI_STATUS) and for every "*"; a pointer for "%a" (CHAR8),
   "%s" and "%S" (CHAR16), "%g" (EFI_GUID, any alignment) and "%t" (EFI_TIME, any alignment). */
UINTN FormatEngine(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, va_list Arguments);
UINTN FormatToBuffer(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, ...);
UINTN FormatWide(CHAR16 *Buffer, UINTN BufferSizeInBytes, const CHAR16 *Format, ...);
UINTN BoundedAsciiLength(const CHAR8 *String);
/* Writes Character Count times (its high byte too when Increment is 2; any other Increment is one byte),
   never past End. */
VOID *FillCharacters(VOID *Position, const VOID *End, INTN Count, UINT16 Character, UINTN Increment);

/* StatusTextTable: the "%r" texts. Rows 0 to 5 hold success and warnings 1 to 5, at the status value;
   rows 6 to 38 hold errors 1 to 33, at STATUS_TEXT_ERROR_ROW(error code). */
#define STATUS_TEXT_LAST_WARNING 5u
#define STATUS_TEXT_LAST_ERROR 33u
#define STATUS_TEXT_ERROR_ROW(Code) (STATUS_TEXT_LAST_WARNING + (Code))
#define STATUS_TEXT_ROWS (STATUS_TEXT_LAST_WARNING + 1u + STATUS_TEXT_LAST_ERROR)
extern const CHAR8 *const StatusTextTable[STATUS_TEXT_ROWS];

PCIHOOK_EXTERN_C_END

#if defined(__cplusplus) && !defined(__OPTIMIZE_SIZE__)
namespace text {
/* The text accumulator's way in, in a speed build: FormatEngine's wide text from a wide format into a
   Buffer of BufferSize characters (1 to FORMAT_LIMIT), NUL included, returning the characters written. The
   format is read to its NUL instead of being measured first; one over FORMAT_LIMIT leaves only zeros where
   it wrote. A text that did not fit leaves characters after the NUL. */
UINTN FormatWideIntoRoom(CHAR16 *Buffer, UINTN BufferSize, const CHAR16 *Format, va_list Arguments);
}  // namespace text
#endif

#endif
