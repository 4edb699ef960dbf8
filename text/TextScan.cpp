// Scanners for node parameter text. Every routine looks at no code unit past the text's NUL, and the
// number scanners at most SCAN_TEXT_LIMIT + 1 code units of their text. No routine writes an output before
// it knows it succeeds, except the all-ones value and end position that a number scanner reports on overflow.
// Each public scanner tells ScanObserver, when a host has set one, what it took; the scanners beneath the
// GUID and address scanners do not, so one call makes one report.
#include "TextScan.h"
#include "ByteAccess.h"
#include "DevicePath.h"

// A build for speed (the host library) inlines and unrolls the scanners' inner reading, looks hex digits up
// in a table and takes the shortcuts below; a build for size (the image) keeps one copy of each reading,
// compares digits and skips the shortcuts. Both read the same way.
#if defined(__OPTIMIZE_SIZE__)
#define SPEED_INLINE inline
#define SPEED_UNROLL
#define SPEED_UNROLL_ALL
constexpr bool kShortcuts = false;
#else
#define SPEED_INLINE [[gnu::always_inline]] inline
#define SPEED_UNROLL _Pragma("GCC unroll 8")
#define SPEED_UNROLL_ALL _Pragma("GCC unroll 19")
constexpr bool kShortcuts = true;
#endif

// The images set no observer, so they leave out the host's faster ways to take reports: numbers in
// registers and last parameters left out.
#if defined(_WIN32)
constexpr bool kFasterReports = false;
#else
constexpr bool kFasterReports = true;
#endif

namespace {

constexpr UINT64 kAllOnes = 0xFFFFFFFFFFFFFFFFull;

constexpr bool IsBlank(CHAR16 c) { return c == u' ' || c == u'\t'; }
constexpr bool IsDecimalDigit(CHAR16 c) { return static_cast<UINT32>(c - u'0') < 10; }
// The value of a hex digit, 16 for any other code unit, in two ways: two compares for a digit or a letter,
// or one compare and one load.
constexpr UINT32 HexValueByCompare(CHAR16 c) {
  const UINT32 Decimal = static_cast<UINT32>(c - u'0');
  if (Decimal < 10) return Decimal;
  const UINT32 Letter = static_cast<UINT32>((c | 0x20u) - u'a');  // either case
  return Letter < 6 ? Letter + 10 : 16;
}
// The values of the code units from '0' to 'f'.
constexpr UINT8 kHexFromZero[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  16, 16, 16, 16, 16, 16, 16, 10, 11,
                                  12, 13, 14, 15, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16,
                                  16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 16, 10, 11, 12, 13, 14, 15};
constexpr UINT32 HexValueByTable(CHAR16 c) {
  const UINT32 FromZero = static_cast<UINT32>(c - u'0');
  return FromZero < sizeof kHexFromZero ? kHexFromZero[FromZero] : 16;
}
constexpr bool HexValuesAgree() {
  for (UINT32 c = 0; c <= 0xFFFF; ++c)
    if (HexValueByCompare(static_cast<CHAR16>(c)) != HexValueByTable(static_cast<CHAR16>(c))) return false;
  return true;
}
static_assert(HexValuesAgree());
constexpr UINT32 HexValue(CHAR16 c) { return kShortcuts ? HexValueByTable(c) : HexValueByCompare(c); }
constexpr bool IsHexDigit(CHAR16 c) { return HexValue(c) < 16; }
constexpr bool IsX(CHAR16 c) { return c == u'x' || c == u'X'; }

// BoundedLength on a text known not to be NULL. Four units per limit test; each is still read only when no
// NUL came before it.
SPEED_INLINE UINTN LengthUpTo(const CHAR16 *String, UINTN Max) {
  UINTN Length = 0;
  for (; Max - Length >= 4; Length += 4) {
    if (String[Length] == 0) return Length;
    if (String[Length + 1] == 0) return Length + 1;
    if (String[Length + 2] == 0) return Length + 2;
    if (String[Length + 3] == 0) return Length + 3;
  }
  while (Length < Max && String[Length] != 0) ++Length;
  return Length;
}

bool WithinLimit(const CHAR16 *Text) {
  return Text != nullptr && LengthUpTo(Text, SCAN_TEXT_LIMIT + 1) <= SCAN_TEXT_LIMIT;
}

// WithinLimit for a text whose code units before Taken are known not to be the NUL (a scan took them): only
// the rest is measured, and no more of it than the limit leaves. A number usually ends its text, so this
// costs one compare where measuring the whole text first would read every unit once more.
SPEED_INLINE bool WithinLimitPast(const CHAR16 *Text, const CHAR16 *Taken) {
  const auto Known = static_cast<UINTN>(Taken - Text);
  if (Known > SCAN_TEXT_LIMIT) return false;
  return *Taken == 0 || LengthUpTo(Taken, SCAN_TEXT_LIMIT + 1 - Known) <= SCAN_TEXT_LIMIT - Known;
}

// The text from a later position of a string is never longer than from an earlier one, so a scanner that
// reads several numbers from one text checks the limit once, from its first number (Unmeasured, NULL once
// measured), instead of measuring the rest of the text again for each (which would make 1.2.3.4/8/8/8...
// quadratic).
bool Measure(const CHAR16 *&Unmeasured) {
  if (Unmeasured == nullptr) return true;
  const bool Within = WithinLimit(Unmeasured);
  Unmeasured = nullptr;
  return Within;
}

struct NumberScan {
  UINT64 Value;
  const CHAR16 *End;
  EFI_STATUS Status;
};

const CHAR16 *SkipBlanksAndZeros(const CHAR16 *p) {
  while (IsBlank(*p)) ++p;
  while (*p == u'0') ++p;
  return p;
}

// Digits in base 10 or 16 from p on, stopping at the first code unit that is not one; on overflow the
// value is all ones and End is the digit that did not fit. A digit overflows when Value * Radix + Digit
// would pass all ones: for 16 when any of Value's top four bits is set, for 10 past a tenth of all ones.
// A build for speed reads the digits that always fit (nineteen decimal, sixteen hex) without the test,
// unrolled.
SPEED_INLINE NumberScan ReadDecimalDigits(const CHAR16 *p) {
  constexpr UINT64 Tenth = kAllOnes / 10;
  UINT64 Value = 0;
  if (kShortcuts) {
    SPEED_UNROLL_ALL
    for (UINTN i = 0; i < 19; ++i) {
      const UINT32 Digit = static_cast<UINT32>(p[i] - u'0');
      if (Digit > 9) return {Value, p + i, EFI_SUCCESS};
      Value = Value * 10 + Digit;
    }
    p += 19;
  }
  for (;; ++p) {
    const UINT32 Digit = static_cast<UINT32>(*p - u'0');
    if (Digit > 9) return {Value, p, EFI_SUCCESS};
    if (Value >= Tenth && (Value > Tenth || Digit > kAllOnes % 10)) return {kAllOnes, p, EFI_UNSUPPORTED};
    Value = Value * 10 + Digit;
  }
}

SPEED_INLINE NumberScan ReadHexDigits(const CHAR16 *p) {
  UINT64 Value = 0;
  if (kShortcuts) {
    SPEED_UNROLL_ALL
    for (UINTN i = 0; i < 16; ++i) {
      const UINT32 Digit = HexValue(p[i]);
      if (Digit > 15) return {Value, p + i, EFI_SUCCESS};
      Value = Value << 4 | Digit;
    }
    p += 16;
  }
  for (;; ++p) {
    const UINT32 Digit = HexValue(*p);
    if (Digit > 15) return {Value, p, EFI_SUCCESS};
    if (Value >> 60 != 0) return {kAllOnes, p, EFI_UNSUPPORTED};
    Value = Value << 4 | Digit;
  }
}

// The two number scanners on a text already known to be within the limit.
NumberScan DecimalNumber(const CHAR16 *Text) { return ReadDecimalDigits(SkipBlanksAndZeros(Text)); }

NumberScan HexNumber(const CHAR16 *Text) {
  const CHAR16 *p = SkipBlanksAndZeros(Text);
  if (IsX(*p)) {
    // Only "0x" is a prefix: an 'x' after blanks or at the start is no number at all.
    if (p == Text || p[-1] != u'0') return {0, Text, EFI_SUCCESS};
    ++p;
  }
  return ReadHexDigits(p);
}

// The observer is tested inline before a report is built (out of line), so without one a scan costs one
// load and branch more.
[[gnu::noinline]] void SendReport(UINT8 Kind, UINT8 Radix, EFI_STATUS Status, const CHAR16 *Text, const CHAR16 *End,
                                  UINT64 Value, const UINT8 *Bytes, UINTN ByteCount, UINT8 Bits = 0) {
  const SCAN_REPORT Report = {Kind, Radix, Bits, Status, Text, End, Value, Bytes, ByteCount, nullptr};
  ScanObserver(&Report);
}

inline void Observe(UINT8 Kind, EFI_STATUS Status, const CHAR16 *Text, const CHAR16 *End, const UINT8 *Bytes = nullptr,
                    UINTN ByteCount = 0) {
  if (ScanObserver != nullptr) SendReport(Kind, 0, Status, Text, End, 0, Bytes, ByteCount);
}

// A number scan's report, out of line with its arguments in registers, so that a scanner needs no stack
// frame without an observer. Returns Value.
[[gnu::noinline]] UINT64 ReportedNumber(const CHAR16 *Text, UINT64 Value, const CHAR16 *End, EFI_STATUS Status,
                                        UINT8 Radix, UINT8 Bits) {
  if (kFasterReports && ScanNumberObserver != nullptr) {
    ScanNumberObserver(Text, End, Value, Status, Radix, Bits);
  } else {
    const SCAN_REPORT Report = {SCAN_NUMBER, Radix, Bits, Status, Text, End, Value, nullptr, 0, nullptr};
    ScanObserver(&Report);
  }
  return Value;
}

// A number scan as it ends; a text the length limit refuses took nothing and gave 0.
inline const NumberScan &ObserveNumber(const CHAR16 *Text, const NumberScan &Scan, UINT8 Radix, UINT8 Bits = 0) {
  if (ScanObserver != nullptr) ReportedNumber(Text, Scan.Value, Scan.End, Scan.Status, Radix, Bits);
  return Scan;
}

NumberScan Refused(const CHAR16 *Text, UINT8 Radix, UINT8 Bits = 0) {
  const NumberScan Scan = {0, Text, EFI_INVALID_PARAMETER};
  return Text != nullptr ? ObserveNumber(Text, Scan, Radix, Bits) : Scan;
}

// ScanDecimalNumber's and ScanHexNumber's reading, which ScanHex64 shares.
SPEED_INLINE NumberScan RadixNumber(const CHAR16 *Text, UINT8 Radix, UINT8 Bits = 0) {
  if (!WithinLimit(Text)) return Refused(Text, Radix, Bits);
  return ObserveNumber(Text, Radix == 16 ? HexNumber(Text) : DecimalNumber(Text), Radix, Bits);
}

// The outputs of a scan the limit let through; a refused one leaves them as they were.
EFI_STATUS Report(const NumberScan &Scan, const CHAR16 **End, UINTN *Value) {
  if (Scan.Status == EFI_INVALID_PARAMETER) return Scan.Status;
  *Value = Scan.Value;
  if (End != nullptr) *End = Scan.End;
  return Scan.Status;
}

// ScanNumber's choice: hexadecimal when spaces (not tabs) and zeros lead to an 'x'.
// Bits: the width of the field the caller keeps the number in, for the observer; 0 when it does not say.
// This is the whole reading; the shortcut below leaves it a text that starts with blanks, with two zeros or
// with no digit at all.
[[gnu::noinline]] UINT64 AnyNumberLed(const CHAR16 *Text, UINT8 Bits) {
  if (!WithinLimit(Text)) return Refused(Text, 10, Bits).Value;
  const CHAR16 *p = Text;
  while (*p == u' ') ++p;
  while (*p == u'0') ++p;
  if (IsX(*p)) {
    // HexNumber(Text) would skip these very spaces and zeros again.
    const bool Prefixed = p != Text && p[-1] == u'0';
    return ObserveNumber(Text, Prefixed ? ReadHexDigits(p + 1) : NumberScan{0, Text, EFI_SUCCESS}, 16, Bits).Value;
  }
  // DecimalNumber(Text) skips blanks before zeros; it lands here too unless a tab follows the spaces.
  const CHAR16 *Digits = IsBlank(*p) ? SkipBlanksAndZeros(Text) : p;
  return ObserveNumber(Text, ReadDecimalDigits(Digits), 10, Bits).Value;
}

// The forms the writers print ("0x1F", "12", "0") go straight to their digits, whose run is bounded (at most
// one zero before them, and a digit that does not fit ends them), so the limit is checked after the scan.
// Blanks and runs of zeros (after "0x" too) have no bound but the text's: those texts take the whole reading.
SPEED_INLINE UINT64 AnyNumber(const CHAR16 *Text, UINT8 Bits = 0) {
  if (!kShortcuts || Text == nullptr) return AnyNumberLed(Text, Bits);
  NumberScan Scan;
  UINT8 Radix = 10;
  if (Text[0] == u'0') {
    if (IsX(Text[1]) && !(Text[2] == u'0' && Text[3] == u'0')) {
      Scan = ReadHexDigits(Text + 2);
      Radix = 16;
    } else if (Text[1] != u'0' && !IsX(Text[1])) {
      Scan = ReadDecimalDigits(Text + 1);
    } else {
      return AnyNumberLed(Text, Bits);
    }
  } else if (IsDecimalDigit(Text[0])) {
    Scan = ReadDecimalDigits(Text);
  } else {
    return AnyNumberLed(Text, Bits);
  }
  // The whole reading refuses a text over the limit, with the same report.
  if (!WithinLimitPast(Text, Scan.End)) return AnyNumberLed(Text, Bits);
  if (ScanObserver != nullptr) return ReportedNumber(Text, Scan.Value, Scan.End, Scan.Status, Radix, Bits);
  return Scan.Value;
}

struct BytesScan {
  EFI_STATUS Status;
  const CHAR16 *End;
};

// ScanHexBytes without its report, for the GUID scanner beneath it.
SPEED_INLINE BytesScan HexBytes(const CHAR16 *Text, UINTN DigitCount, UINT8 *Buffer, UINTN BufferSize) {
  if (Text == nullptr || Buffer == nullptr || DigitCount > SCAN_TEXT_LIMIT || DigitCount % 2 != 0)
    return {EFI_INVALID_PARAMETER, Text};
  if (BufferSize < DigitCount / 2) return {EFI_BUFFER_TOO_SMALL, Text};
  // Nothing is written before every digit is known to be one; the NUL of a short text is not a digit, so
  // the reading stops there. A build for speed reads up to sixteen digits (every GUID group) in one pass
  // into a word; longer runs, and every run in a build for size, are checked first and then read into Buffer.
  if (kShortcuts && DigitCount <= 16) {
    UINT64 Word = 0;
    for (const CHAR16 *p = Text; p != Text + DigitCount; p += 2) {
      const UINT32 High = HexValue(p[0]);
      if (High > 15) return {EFI_UNSUPPORTED, p};
      const UINT32 Low = HexValue(p[1]);
      if (Low > 15) return {EFI_UNSUPPORTED, p + 1};
      Word = Word << 8 | High << 4 | Low;
    }
    for (UINTN i = DigitCount / 2; i-- > 0; Word >>= 8) Buffer[i] = static_cast<UINT8>(Word);
    return {EFI_SUCCESS, Text + DigitCount};
  }
  for (UINTN i = 0; i < DigitCount; ++i)
    if (!IsHexDigit(Text[i])) return {EFI_UNSUPPORTED, Text + i};
  for (UINTN i = 0; i < DigitCount; i += 2)
    Buffer[i / 2] = static_cast<UINT8>(HexValue(Text[i]) << 4 | HexValue(Text[i + 1]));
  return {EFI_SUCCESS, Text + DigitCount};
}

// Registry-form GUID: five groups of hex digits at fixed places, '-' after each of the first four.
struct GuidGroup {
  UINT8 Offset;  // code unit where the group starts
  UINT8 Digits;
};
constexpr GuidGroup kGuidGroups[] = {{0, 8}, {9, 4}, {14, 4}, {19, 4}, {24, 12}};
constexpr UINTN kGuidGroupCount = sizeof kGuidGroups / sizeof kGuidGroups[0];

constexpr UINTN kIpv6Bytes = 16;
constexpr UINTN kIpv6Groups = 8;
constexpr UINTN kIpv6GroupUnits = 4;  // code units a group may take, leading zeros and "0x" included
constexpr UINT32 kIpv6MaxPrefix = 128;
constexpr UINT32 kIpv4MaxPrefix = 32;
constexpr UINT32 kIpv4MaxOctet = 255;

constexpr UINTN kNoDoubleColon = kIpv6Groups + 1;

// The text from its first number on (a group's or the prefix's) is held to the limit. Groups and the prefix's
// digits have a bounded run, so the limit is checked once the address has ended; a run of zeros in the
// prefix has no bound but the text's, so before one the text is measured.
struct Ipv6Scan {
  UINT16 Groups[kIpv6Groups];          // the groups read, each as its two bytes in address order
  UINTN Count = 0;                     // groups read so far
  UINTN DoubleColon = kNoDoubleColon;  // group count where "::" stood
  const CHAR16 *Unmeasured = nullptr;  // the first number, until the text from it is measured
  const CHAR16 *End = nullptr;         // where the address ended, once it has
};

// Up to Max hex digits at p appended to Value; gives how many there were.
SPEED_INLINE UINTN HexRun(const CHAR16 *p, UINTN Max, UINT32 &Value) {
  SPEED_UNROLL
  for (UINTN i = 0; i < Max; ++i) {
    const UINT32 Digit = HexValue(p[i]);
    if (Digit > 15) return i;
    Value = Value << 4 | Digit;
  }
  return Max;
}

// A group of up to four code units at p, which holds a hex digit; p moves past it. HexNumber(p) for such a
// text: no blanks to skip, and "0x" only after zeros. A group is refused at a fifth unit, so its value
// never needs an overflow test.
bool ReadIpv6Group(Ipv6Scan &Scan, const CHAR16 *&p) {
  if (Scan.Count == 0) Scan.Unmeasured = p;
  UINT32 Value = 0;
  UINTN Units = HexRun(p, kIpv6GroupUnits, Value);
  if (Value == 0 && IsX(p[Units])) {
    // "0x" after zeros: the digits after it, within the same four units.
    if (Units == kIpv6GroupUnits) return false;
    Units += 1 + HexRun(p + Units + 1, kIpv6GroupUnits - Units - 1, Value);
  }
  if (IsHexDigit(p[Units])) return false;  // a fifth unit
  // A step starts only with fewer than eight groups read (an eighth ends the address), so one more fits.
  // High byte first: every target is little-endian.
  static_assert(bytes::NativeLittleEndian);
  Scan.Groups[Scan.Count++] = __builtin_bswap16(static_cast<UINT16>(Value));
  p += Units;
  return true;
}

// A decimal number at p, which holds a digit, of at most Max, in one walk: a number past Max only grows,
// so it fails (giving more than Max) as soon as it passes it, and never reaches an overflow. A run of zeros
// has no bound but the text's, so before one the text is measured. p moves past the digits.
SPEED_INLINE UINT32 SmallDecimal(const CHAR16 *&p, UINT32 Max, const CHAR16 *&Unmeasured) {
  UINT32 Value = static_cast<UINT32>(*p - u'0');
  if (Value == 0 && p[1] == u'0') {
    if (!Measure(Unmeasured)) return Max + 1;
    while (p[1] == u'0') ++p;
  }
  for (UINT32 Digit; Value <= Max && (Digit = static_cast<UINT32>(*++p - u'0')) < 10;) Value = Value * 10 + Digit;
  return Value;
}

// "/N" at p with N at most 128; validated, not kept.
bool ReadIpv6Prefix(Ipv6Scan &Scan, const CHAR16 *p) {
  ++p;
  if (Scan.Count == 0) Scan.Unmeasured = p;
  if (!IsDecimalDigit(*p) || SmallDecimal(p, kIpv6MaxPrefix, Scan.Unmeasured) > kIpv6MaxPrefix) return false;
  Scan.End = p;
  return true;
}

bool EndIpv6(Ipv6Scan &Scan, const CHAR16 *p) {
  Scan.End = p;
  return true;
}

// Walks groups and the double colon until the address ends; false for text of the wrong form.
bool ReadIpv6(Ipv6Scan &Scan, const CHAR16 *Text) {
  const CHAR16 *p = Text;
  for (;;) {
    if (*p == u':') {
      // After a group its first colon was already stepped over; at the start both colons are here.
      if (p == Text && *++p != u':') return false;
      if (Scan.DoubleColon != kNoDoubleColon) return false;
      ++p;
      Scan.DoubleColon = Scan.Count;
      if (*p == u'/') return ReadIpv6Prefix(Scan, p);
      if (!IsHexDigit(*p)) return EndIpv6(Scan, p);
    } else if (!IsHexDigit(*p)) {
      return false;
    }
    if (!ReadIpv6Group(Scan, p)) return false;
    if (*p == u'/') return ReadIpv6Prefix(Scan, p);
    if (*p != u':' || Scan.Count == kIpv6Groups) return EndIpv6(Scan, p);
    ++p;
  }
}

EFI_STATUS Ipv4Address(const CHAR16 *Text, UINT8 *Address, const CHAR16 *&End) {
  // The whole text is held to the limit (the first octet starts it). Octets and prefixes have a bounded run,
  // so the limit is checked after them, unless a run of zeros or a chain of prefixes made it measure first.
  const CHAR16 *Unmeasured = Text;
  UINT32 Work = 0;
  const CHAR16 *p = Text;
  for (UINTN i = 0; i < 4; ++i) {
    if (i != 0 && *p++ != u'.') return EFI_UNSUPPORTED;
    if (!IsDecimalDigit(*p)) return EFI_UNSUPPORTED;
    const UINT32 Octet = SmallDecimal(p, kIpv4MaxOctet, Unmeasured);
    if (Octet > kIpv4MaxOctet) return EFI_UNSUPPORTED;
    Work |= Octet << (8 * i);
  }
  // Prefix lengths, each validated and dropped; a '/' without a digit after it ends the address.
  while (*p == u'/' && IsDecimalDigit(p[1]))
    if (!Measure(Unmeasured) || SmallDecimal(++p, kIpv4MaxPrefix, Unmeasured) > kIpv4MaxPrefix) return EFI_UNSUPPORTED;
  if (Unmeasured != nullptr && !WithinLimitPast(Text, p)) return EFI_UNSUPPORTED;
  bytes::WriteLe<UINT32>(Address, Work);
  End = p;
  return EFI_SUCCESS;
}

}  // namespace

extern "C" {

#if defined(__linux__)
constinit thread_local SCAN_OBSERVER ScanObserver = nullptr;
constinit thread_local SCAN_NUMBER_OBSERVER ScanNumberObserver = nullptr;
constinit thread_local BOOLEAN ScanLastParameters = TRUE;
#else
SCAN_OBSERVER ScanObserver = nullptr;
SCAN_NUMBER_OBSERVER ScanNumberObserver = nullptr;
BOOLEAN ScanLastParameters = TRUE;
#endif

#if !defined(_WIN32)
VOID ReportKeptBits(const CHAR16 *Text, UINTN Bits) {
  if (ScanObserver != nullptr && Text != nullptr) SendReport(SCAN_FIELD, 0, EFI_SUCCESS, Text, Text, Bits, nullptr, 0);
}

VOID ReportNarrowed(const CHAR16 *Text, UINTN Count) {
  if (ScanObserver == nullptr || Text == nullptr) return;
  EFI_STATUS Status = EFI_SUCCESS;
  for (UINTN i = 0; i < Count; ++i)
    if (Text[i] > 0xFF) Status = EFI_UNSUPPORTED;
  SendReport(SCAN_TEXT, 0, Status, Text, Text + Count, 0, nullptr, 0);
}

VOID ReportKept(const CHAR16 *Text, UINTN Count) {
  if (ScanObserver != nullptr && Text != nullptr)
    SendReport(SCAN_TEXT, 0, EFI_SUCCESS, Text, Text + Count, 0, nullptr, 0);
}
#endif

CHAR16 *NextParameter(CHAR16 **Cursor) {
  CHAR16 *Parameter = *Cursor;
  if (*Parameter == 0) {
    Observe(SCAN_PARAMETER, EFI_SUCCESS, Parameter, Parameter);
    return Parameter;
  }
  CHAR16 *p = Parameter;
  // Letters, digits and most signs are above ',' and pass on one compare, four at a time; each is read only
  // after the one before it proved not to be the NUL.
  for (;;) {
    while (p[0] > u',' && p[1] > u',' && p[2] > u',' && p[3] > u',') p += 4;
    if (*p == 0 || *p == u',') break;
    ++p;
  }
  if (*p == u',')
    *p++ = 0;
  else if (ScanObserver != nullptr && (!kFasterReports || ScanLastParameters))
    SendReport(SCAN_PARAMETER, 0, EFI_SUCCESS, Parameter, p, 0, nullptr, 0);
  *Cursor = p;
  return Parameter;
}

UINTN BoundedLength(const CHAR16 *String, UINTN Max) { return String == nullptr ? 0 : LengthUpTo(String, Max); }

// Callers test for a hex digit first; anything else gives 0 so the result always stays within 0 to 15.
UINTN HexDigitValue(CHAR16 Digit) {
  const UINT32 Value = HexValue(Digit);
  return Value < 16 ? Value : 0;
}

EFI_STATUS ScanDecimalNumber(const CHAR16 *Text, const CHAR16 **End, UINTN *Value) {
  return Value == nullptr ? EFI_INVALID_PARAMETER : Report(RadixNumber(Text, 10), End, Value);
}

EFI_STATUS ScanHexNumber(const CHAR16 *Text, const CHAR16 **End, UINTN *Value) {
  return Value == nullptr ? EFI_INVALID_PARAMETER : Report(RadixNumber(Text, 16), End, Value);
}

// A text beyond the limit (or NULL) holds no number these three report: they give 0.
UINT64 ScanHex64(const CHAR16 *Text) { return RadixNumber(Text, 16).Value; }

UINTN ScanNumber(const CHAR16 *Text) { return AnyNumber(Text); }

#if !defined(_WIN32)
UINTN ScanNumberKept(const CHAR16 *Text, UINTN Bits) { return AnyNumber(Text, static_cast<UINT8>(Bits)); }

UINT64 ScanHex64Kept(const CHAR16 *Text, UINTN Bits) { return RadixNumber(Text, 16, static_cast<UINT8>(Bits)).Value; }
#endif

VOID ScanNumber64(const CHAR16 *Text, VOID *Value) {
  if (Value == nullptr) return;
  bytes::WriteLe<UINT64>(Value, AnyNumber(Text, 64));
}

EFI_STATUS ScanHexBytes(const CHAR16 *Text, UINTN DigitCount, UINT8 *Buffer, UINTN BufferSize) {
  const BytesScan Scan = HexBytes(Text, DigitCount, Buffer, BufferSize);
  // Past the argument checks the buffer holds DigitCount / 2 bytes, read or left as they were.
  const bool Held = Scan.Status == EFI_SUCCESS || Scan.Status == EFI_UNSUPPORTED;
  if (Text != nullptr)
    Observe(SCAN_HEX_BYTES, Scan.Status, Text, Scan.End, Held ? Buffer : nullptr, Held ? DigitCount / 2 : 0);
  return Scan.Status;
}

EFI_STATUS ScanGuid(const CHAR16 *Text, VOID *Guid) {
  if (Text == nullptr || Guid == nullptr) return EFI_INVALID_PARAMETER;
  UINT8 Bytes[sizeof(EFI_GUID)];
  UINT8 *Next = Bytes;
  // Unrolled where speed counts, so that each group's reading is specialised to its digit count.
  SPEED_UNROLL
  for (UINTN i = 0; i < kGuidGroupCount; ++i) {
    // Groups are read in order, so every code unit before a '-' is known not to be the NUL.
    const GuidGroup &Group = kGuidGroups[i];
    const UINTN Size = Group.Digits / 2;
    // The '-' is looked at only once the group's digits are known to be there (the || keeps that order).
    if (HexBytes(Text + Group.Offset, Group.Digits, Next, Size).Status != EFI_SUCCESS ||
        (i + 1 < kGuidGroupCount && Text[Group.Offset + Group.Digits] != u'-')) {
      Observe(SCAN_GUID, EFI_UNSUPPORTED, Text, Text, static_cast<const UINT8 *>(Guid), sizeof Bytes);
      return EFI_UNSUPPORTED;
    }
    Next += Size;
  }
  // Data1, Data2 and Data3 are numbers stored little-endian; Data4 keeps text order.
  bytes::WriteLe(Bytes, bytes::ReadBe<UINT32>(Bytes));
  bytes::WriteLe(Bytes + 4, bytes::ReadBe<UINT16>(Bytes + 4));
  bytes::WriteLe(Bytes + 6, bytes::ReadBe<UINT16>(Bytes + 6));
  CopyBytes(Guid, Bytes, sizeof Bytes);
  Observe(SCAN_GUID, EFI_SUCCESS, Text, Text + kGuidGroups[kGuidGroupCount - 1].Offset + 12,
          static_cast<const UINT8 *>(Guid), sizeof Bytes);
  return EFI_SUCCESS;
}

EFI_STATUS ScanIpv4Address(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) return EFI_INVALID_PARAMETER;
  const CHAR16 *End = Text;
  const EFI_STATUS Status = Ipv4Address(Text, Address, End);
  Observe(SCAN_IPV4, Status, Text, End, Address, 4);
  return Status;
}

EFI_STATUS ScanIpv6Address(const CHAR16 *Text, UINT8 *Address) {
  if (Text == nullptr || Address == nullptr) return EFI_INVALID_PARAMETER;
  Ipv6Scan Scan;
  const bool Read = ReadIpv6(Scan, Text) && (Scan.Unmeasured == nullptr || WithinLimitPast(Scan.Unmeasured, Scan.End));
  const bool HasDoubleColon = Scan.DoubleColon != kNoDoubleColon;
  // Eight groups leave nothing for "::" to stand for; fewer need it.
  if (!Read || HasDoubleColon == (Scan.Count == kIpv6Groups)) {
    Observe(SCAN_IPV6, EFI_UNSUPPORTED, Text, Text, Address, kIpv6Bytes);
    return EFI_UNSUPPORTED;
  }
  const UINT16 *Groups = Scan.Groups;
  UINT16 Spread[kIpv6Groups] = {};
  if (HasDoubleColon) {
    // The groups after "::" move to the end, and zeros stand for the ones it left out.
    const UINTN Gap = kIpv6Groups - Scan.Count;
    for (UINTN i = 0; i < Scan.Count; ++i) Spread[i < Scan.DoubleColon ? i : i + Gap] = Groups[i];
    Groups = Spread;
  }
  bytes::WriteLe(Address, bytes::ReadLe<UINT64>(Groups));
  bytes::WriteLe(Address + 8, bytes::ReadLe<UINT64>(Groups + 4));
  Observe(SCAN_IPV6, EFI_SUCCESS, Text, Scan.End, Address, kIpv6Bytes);
  return EFI_SUCCESS;
}

BOOLEAN MatchWord(const CHAR16 *Text, const CHAR16 *Word) {
  if (Text == nullptr || Word == nullptr) return FALSE;
  UINTN i = 0;
  while (Word[i] != 0 && Text[i] == Word[i]) ++i;
  const bool Matched = Word[i] == 0 && Text[i] == 0;
  if (ScanObserver != nullptr) {
    const SCAN_REPORT Report = {
        SCAN_WORD, 0, 0, Matched ? EFI_SUCCESS : EFI_NOT_FOUND, Text, Matched ? Text + i : Text, 0, nullptr, 0, Word};
    ScanObserver(&Report);
  }
  return Matched ? TRUE : FALSE;
}

}  // extern "C"
