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
/* Whether Text is exactly Word, letter case and all. A NULL Text is no word. */
BOOLEAN MatchWord(const CHAR16 *Text, const CHAR16 *Word);

/* What a scanner took from its text, for a host that compares typed text with what the readers understood
   (strict reading, paths/StrictReading.cpp). The scanners report to ScanObserver when it is set; it is NULL
   unless a host sets it, and the images never do, so readers behave the same either way. On the host it is
   one per thread, so a strict reading on one thread never sees another thread's scans. */
/* NextParameter handed out the parameter Text to End that ends the text: the last one, or the empty text of
   one the text does not supply. The others are not reported: the NUL it writes over each comma shows them. */
#define SCAN_PARAMETER 1
#define SCAN_NUMBER 2    /* a number in Radix, Value (all ones and Status EFI_UNSUPPORTED on overflow) */
#define SCAN_HEX_BYTES 3 /* hex digits into ByteCount bytes */
#define SCAN_GUID 4
#define SCAN_IPV4 5
#define SCAN_IPV6 6
#define SCAN_WORD 7  /* MatchWord compared Text with Word; Status EFI_SUCCESS when they matched */
#define SCAN_FIELD 8 /* the reader keeps the low Value bits of the number it scanned from Text */
#define SCAN_TEXT                                                                                     \
  9 /* the reader kept Text to End as typed; EFI_UNSUPPORTED when it kept a code unit's low byte only \
     */

typedef struct {
  UINT8 Kind;
  UINT8 Radix;       /* SCAN_NUMBER: 10 or 16 */
  UINT8 Bits;        /* SCAN_NUMBER: the width of the field the reader keeps it in, 0 when it did not say */
  EFI_STATUS Status; /* the scan's status; EFI_NOT_FOUND for a word that did not match */
  const CHAR16 *Text;
  const CHAR16 *End; /* the first code unit the scan did not take */
  UINT64 Value;
  /* SCAN_HEX_BYTES, SCAN_GUID, SCAN_IPV4, SCAN_IPV6: the caller's output after the scan, which still holds
     what it held before when the scan failed; NULL when the scan refused its arguments. */
  const UINT8 *Bytes;
  UINTN ByteCount;
  const CHAR16 *Word; /* SCAN_WORD */
} SCAN_REPORT;

/* The host's own calling convention: firmware never calls an observer, and every scan of a strict reading
   calls one. */
typedef VOID (*SCAN_OBSERVER)(const SCAN_REPORT *Report);

/* While ScanNumberObserver is set (with ScanObserver), a number scan reports to it in place of ScanObserver,
   with its report's fields as arguments, for an observer that takes them faster so than as a SCAN_REPORT. */
typedef VOID (*SCAN_NUMBER_OBSERVER)(const CHAR16 *Text, const CHAR16 *End, UINT64 Value, EFI_STATUS Status,
                                     UINT8 Radix, UINT8 Bits);
/* While ScanLastParameters is FALSE, NextParameter reports only the empty last parameter of a text that does
   not supply one, for an observer that has no use for the others (it is TRUE unless a host clears it). */
#if defined(__linux__) && defined(__cplusplus)
/* constinit: set at load time, so other files reach it with no call to a thread's initialiser */
extern constinit thread_local SCAN_OBSERVER ScanObserver;
extern constinit thread_local SCAN_NUMBER_OBSERVER ScanNumberObserver;
extern constinit thread_local BOOLEAN ScanLastParameters;
#elif defined(__linux__)
extern _Thread_local SCAN_OBSERVER ScanObserver;
extern _Thread_local SCAN_NUMBER_OBSERVER ScanNumberObserver;
extern _Thread_local BOOLEAN ScanLastParameters;
#else
extern SCAN_OBSERVER ScanObserver;
extern SCAN_NUMBER_OBSERVER ScanNumberObserver;
extern BOOLEAN ScanLastParameters;
#endif

/* A reader tells the observer how many low bits of the number it scanned from Text the node keeps (a field
   of that width), so that strict reading need not try smaller numbers to find out. The images have no
   observer, so for them it is nothing at all. */
/* A reader tells the observer that it stored the Count code units at Text as one byte each (their low
   bytes), as the strings of some nodes are kept; or, ReportKept, as they are. */
/* ScanNumber and ScanHex64 for a reader that keeps the number's low Bits bits: the observer learns the
   width with the number. */
#if defined(_WIN32)
static inline UINTN ScanNumberKept(const CHAR16 *Text, UINTN Bits) {
  (void)Bits;
  return ScanNumber(Text);
}
static inline UINT64 ScanHex64Kept(const CHAR16 *Text, UINTN Bits) {
  (void)Bits;
  return ScanHex64(Text);
}
static inline VOID ReportKeptBits(const CHAR16 *Text, UINTN Bits) {
  (void)Text;
  (void)Bits;
}
static inline VOID ReportNarrowed(const CHAR16 *Text, UINTN Count) {
  (void)Text;
  (void)Count;
}
static inline VOID ReportKept(const CHAR16 *Text, UINTN Count) {
  (void)Text;
  (void)Count;
}
#else
UINTN ScanNumberKept(const CHAR16 *Text, UINTN Bits);
UINT64 ScanHex64Kept(const CHAR16 *Text, UINTN Bits);
VOID ReportKeptBits(const CHAR16 *Text, UINTN Bits);
VOID ReportNarrowed(const CHAR16 *Text, UINTN Count);
VOID ReportKept(const CHAR16 *Text, UINTN Count);
#endif

PCIHOOK_EXTERN_C_END

#endif
