/* Scanners that take a node's parameter text apart: parameters, numbers, hex bytes, GUIDs, IP addresses. */
#ifndef PCIHOOK_TEXT_SCAN_H
#define PCIHOOK_TEXT_SCAN_H

#include "Base.h"

PCIHOOK_EXTERN_C_BEGIN

/* Number scanners refuse a text longer than this many code units. */
#define SCAN_TEXT_LIMIT 1000000u

CHAR16 *NextParameter(CHAR16 **Cursor);
UINTN BoundedLength(const CHAR16 *String, UINTN Max);
UINTN HexDigitValue(CHAR16 Digit);
EFI_STATUS ScanDecimalNumber(const CHAR16 *Text, const CHAR16 **End, UINTN *Value);
EFI_STATUS ScanHexNumber(const CHAR16 *Text, const CHAR16 **End, UINTN *Value);
/* These three never fail: text without a number gives 0 and an overflow all ones; a NULL text, or one
   longer than SCAN_TEXT_LIMIT, gives 0. ScanNumber64 stores exactly what ScanNumber returns, little-endian
   at any alignment (a field inside a packed node), and nothing when Value is NULL. */
UINT64 ScanHex64(const CHAR16 *Text);
UINTN ScanNumber(const CHAR16 *Text);
VOID ScanNumber64(const CHAR16 *Text, VOID *Value);
EFI_STATUS ScanHexBytes(const CHAR16 *Text, UINTN DigitCount, UINT8 *Buffer, UINTN BufferSize);
/* Guid receives the 16 bytes of an EFI_GUID at any alignment. */
EFI_STATUS ScanGuid(const CHAR16 *Text, VOID *Guid);
EFI_STATUS ScanIpv4Address(const CHAR16 *Text, UINT8 *Address);
EFI_STATUS ScanIpv6Address(const CHAR16 *Text, UINT8 *Address);

PCIHOOK_EXTERN_C_END

#endif
