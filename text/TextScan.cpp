// Scanners for node parameter text. Every routine looks at no code unit past the text's NUL and at most
// SCAN_TEXT_LIMIT + 1 code units of a number text.
#include "TextScan.h"

extern "C" {

CHAR16 *NextParameter(CHAR16 **Cursor) {
  CHAR16 *Parameter = *Cursor;
  if (*Parameter == 0) return Parameter;
  CHAR16 *p = Parameter;
  while (*p != 0 && *p != u',') ++p;
  if (*p == u',') *p++ = 0;
  *Cursor = p;
  return Parameter;
}

UINTN BoundedLength(const CHAR16 *String, UINTN Max) {
  if (String == nullptr) return 0;
  UINTN Length = 0;
  while (Length < Max && String[Length] != 0) ++Length;
  return Length;
}

UINTN HexDigitValue(CHAR16 Digit) {
  if (Digit >= u'0' && Digit <= u'9') return Digit - u'0';
  if (Digit >= u'a' && Digit <= u'f') return Digit - u'a' + 10;
  return Digit - u'A' + 10;
}

}  // extern "C"
