// The formatted print engine. One pass over an 8-bit or wide format writes 8-bit or wide text into the
// caller's buffer, or only counts it; the counting pass runs the very same code, so a measured length is
// exactly what a large enough buffer receives.
#include "ByteAccess.h"
#include "Format.h"

extern "C" const CHAR8 *const StatusTextTable[STATUS_TEXT_ROWS] = {
    "Success",
    "Warning Unknown Glyph",
    "Warning Delete Failure",
    "Warning Write Failure",
    "Warning Buffer Too Small",
    "Warning Stale Data",
    "Load Error",
    "Invalid Parameter",
    "Unsupported",
    "Bad Buffer Size",
    "Buffer Too Small",
    "Not Ready",
    "Device Error",
    "Write Protected",
    "Out of Resources",
    "Volume Corrupt",
    "Volume Full",
    "No Media",
    "Media changed",
    "Not Found",
    "Access Denied",
    "No Response",
    "No mapping",
    "Time out",
    "Not started",
    "Already started",
    "Aborted",
    "ICMP Error",
    "TFTP Error",
    "Protocol Error",
    "Incompatible Version",
    "Security Violation",
    "CRC Error",
    "End of Media",
    "Reserved (29)",
    "Reserved (30)",
    "End of File",
    "Invalid Language",
    "Compromised Data",
};

namespace {

constexpr UINTN kUnbounded = ~UINTN{0};
constexpr UINTN kOptionBits = FMT_WIDE_OUTPUT | FMT_WIDE_FORMAT | FMT_MEASURE_ONLY;
constexpr CHAR8 kDigits[] = "0123456789ABCDEF";
// The two hex digits of each byte value, built at compile time where 8-bit numbers are written two digits a
// step (only by a speed build).
struct HexPairs {
  CHAR8 Digits[512];
  constexpr HexPairs() : Digits{} {
    for (UINTN Byte = 0; Byte < 256; ++Byte) {
      Digits[2 * Byte] = kDigits[Byte >> 4];
      Digits[2 * Byte + 1] = kDigits[Byte & 15];
    }
  }
};
// Holds any number (20 decimal digits and 6 commas), a GUID (36), a time (at most 22) or a status (8).
constexpr UINTN kValueBufferSize = 38;

// A va_list parameter is an array on some ABIs and a pointer on others; wrapped, helpers can share one
// list by reference on both.
struct ArgumentList {
  va_list List;
};

// Where the next character goes and where the NUL goes; both are null while measuring, so that every
// store test fails and the characters are counted instead.
struct Output {
  UINT8 *Position;
  UINT8 *End;
  UINTN Measured;
  bool Wide;
};

bool Measuring(const Output &Out) { return Out.Position == nullptr; }

// What the hot routines know of their Output at compile time: Any tests Wide and Measuring at run time, as
// every routine does in the image; WideText and NarrowText (a speed build's wide or 8-bit text written into
// a buffer) leave those tests out of the routines that run for every piece of every writer.
enum class Sink { Any, WideText, NarrowText };

// Inlined where the build is for speed; left to the compiler where it is for size (the image).
#if defined(__OPTIMIZE_SIZE__)
#define SPEED_INLINE
#else
#define SPEED_INLINE [[gnu::always_inline]] inline
#endif

template <Sink S>
bool IsWide(const Output &Out) {
  return S == Sink::WideText || (S == Sink::Any && Out.Wide);
}

template <Sink S>
bool IsMeasuring(const Output &Out) {
  return S == Sink::Any && Measuring(Out);
}

template <Sink S = Sink::Any>
UINTN Room(const Output &Out) {
  return static_cast<UINTN>(Out.End - Out.Position) >> (IsWide<S>(Out) ? 1 : 0);
}

// Saturates: a huge "*" width must not wrap the measured length round to a small one.
void Tally(Output &Out, UINTN Count) {
  if (__builtin_add_overflow(Out.Measured, Count, &Out.Measured)) Out.Measured = kUnbounded;
}

UINTN SaturatingIncrement(UINTN Value) { return Value == kUnbounded ? Value : Value + 1; }

template <Sink S = Sink::Any>
[[gnu::always_inline]] inline void Put(Output &Out, UINT16 Character) {
  if (Out.Position < Out.End) {
    if (IsWide<S>(Out)) {
      bytes::WriteLe<UINT16>(Out.Position, Character);
      Out.Position += 2;
    } else {
      *Out.Position++ = static_cast<UINT8>(Character);
    }
  } else if (IsMeasuring<S>(Out)) {
    Tally(Out, 1);
  }
}

void Fill(Output &Out, UINTN Count, UINT16 Character) {
  if (Count == 0) return;
  if (Measuring(Out)) return Tally(Out, Count);
  const UINTN Fits = Room(Out);
  Out.Position = static_cast<UINT8 *>(FillCharacters(
      Out.Position, Out.End, static_cast<INTN>(Count < Fits ? Count : Fits), Character, Out.Wide ? 2 : 1));
}

// A wide text may sit at any address (a name inside a packed node), so it is read a byte pair at a time.
struct WideUnits {
  const UINT8 *Bytes;
  UINT16 operator[](UINTN i) const { return bytes::ReadLe<UINT16>(Bytes + 2 * i); }
};

WideUnits Wide(const void *Text) { return {static_cast<const UINT8 *>(Text)}; }

// Units: const UINT8 * for 8-bit text, WideUnits for wide text.
template <typename Units>
UINTN LengthOf(Units Text, UINTN Limit) {
  UINTN Count = 0;
  while (Count < Limit && Text[Count] != 0) ++Count;
  return Count;
}

// Emits Text up to its NUL or Limit characters and returns how many it emitted; while writing, no more
// than fit, since nothing after them could be written either.
template <typename Units>
UINTN EmitText(Output &Out, Units Text, UINTN Limit) {
  if (Measuring(Out)) {
    const UINTN Count = LengthOf(Text, Limit);
    Tally(Out, Count);
    return Count;
  }
  if (Limit > Room(Out)) Limit = Room(Out);
  UINTN Count = 0;
  if (Out.Wide) {
    for (; Count < Limit && Text[Count] != 0; ++Count) bytes::WriteLe<UINT16>(Out.Position + 2 * Count, Text[Count]);
    Out.Position += 2 * Count;
  } else {
    for (; Count < Limit && Text[Count] != 0; ++Count) Out.Position[Count] = static_cast<UINT8>(Text[Count]);
    Out.Position += Count;
  }
  return Count;
}

enum : UINT32 {
  kLeftJustify = 1u << 0,
  kPlusSign = 1u << 1,
  kBlankSign = 1u << 2,
  kCommaGrouping = 1u << 3,
  kLong = 1u << 4,
  kZeroFill = 1u << 5,
  kWidthGiven = 1u << 6,
  kPrecisionGiven = 1u << 7,  // set by "."; a later number or "*" gives its value
};

struct Directive {
  UINT32 Flags;
  UINTN Width;
  UINTN Precision;
};

bool Has(const Directive &D, UINT32 Flag) { return (D.Flags & Flag) != 0; }

void PadToWidth(Output &Out, const Directive &D, UINTN Precision, bool Left) {
  if (Has(D, kWidthGiven) && Has(D, kLeftJustify) == Left && D.Width > Precision) Fill(Out, D.Width - Precision, u' ');
}

// A text argument: 8-bit or wide, with its length when known (kUnbounded for a caller's string).
struct Text {
  const void *Data;
  UINTN Length;
  bool Wide;
};

Text Narrow(const CHAR8 *Data, UINTN Length) { return {Data, Length, false}; }

UINTN TextLength(const Text &T, UINTN Limit) {
  if (T.Length != kUnbounded) return T.Length < Limit ? T.Length : Limit;
  return T.Wide ? LengthOf(Wide(T.Data), Limit) : LengthOf(static_cast<const UINT8 *>(T.Data), Limit);
}

// Emits the first Count characters of T, which hold no NUL, as many as fit.
void EmitKnown(Output &Out, const Text &T, UINTN Count) {
  if (Measuring(Out)) return Tally(Out, Count);
  if (Count > Room(Out)) Count = Room(Out);
  const auto *From = static_cast<const UINT8 *>(T.Data);
  UINT8 *To = Out.Position;
  // Wide text is little-endian byte pairs; an 8-bit buffer takes the low byte of each.
  if (T.Wide && Out.Wide) {
    __builtin_memmove(To, From, 2 * Count);
  } else if (T.Wide) {
    for (UINTN i = 0; i < Count; ++i) To[i] = From[2 * i];
  } else if (Out.Wide) {
    for (UINTN i = 0; i < Count; ++i) bytes::WriteLe<UINT16>(To + 2 * i, From[i]);
  } else {
    __builtin_memmove(To, From, Count);
  }
  Out.Position += Out.Wide ? 2 * Count : Count;
}

UINTN EmitAny(Output &Out, const Text &T, UINTN Limit) {
  return T.Wide ? EmitText(Out, Wide(T.Data), Limit) : EmitText(Out, static_cast<const UINT8 *>(T.Data), Limit);
}

void EmitTextDirective(Output &Out, const Directive &D, const Text &T) {
  const UINTN Limit = Has(D, kPrecisionGiven) ? D.Precision : kUnbounded;
  const bool BlanksBefore = (Has(D, kWidthGiven) && !Has(D, kLeftJustify)) || D.Precision != 0;
  if (!BlanksBefore && T.Length == kUnbounded) {
    // Nothing goes before the text, so a caller's string streams out as it is counted.
    PadToWidth(Out, D, EmitAny(Out, T, Limit), true);
    return;
  }
  const UINTN Count = TextLength(T, Limit);
  const UINTN Precision = D.Precision > Count ? D.Precision : Count;
  PadToWidth(Out, D, Precision, false);
  Fill(Out, Precision - Count, u' ');
  EmitKnown(Out, T, Count);
  PadToWidth(Out, D, Precision, true);
}

void EmitNumber(Output &Out, const Directive &D, UINT64 Value, bool Decimal, CHAR16 Prefix) {
  CHAR8 Digits[kValueBufferSize];
  UINTN First = sizeof Digits;
  if (Value != 0 || D.Precision != 0) {
    if (Decimal) {
      do Digits[--First] = kDigits[Value % 10];
      while ((Value /= 10) != 0);
    } else {
      do Digits[--First] = kDigits[Value & 15];
      while ((Value >>= 4) != 0);
    }
  }
  const UINTN DigitCount = sizeof Digits - First;
  const bool Grouped = Decimal && Has(D, kCommaGrouping) && DigitCount > 0;
  UINTN Count = Grouped ? DigitCount + (DigitCount - 1) / 3 : DigitCount;
  UINTN Precision = D.Precision;
  if (Prefix != 0) {
    ++Count;
    Precision = SaturatingIncrement(Precision);
  }
  if ((D.Flags & (kZeroFill | kWidthGiven | kLeftJustify | kPrecisionGiven)) == (kZeroFill | kWidthGiven))
    Precision = D.Width;
  if (Precision < Count) Precision = Count;

  PadToWidth(Out, D, Precision, false);
  if (Prefix != 0) Put(Out, Prefix);
  Fill(Out, Precision - Count, u'0');
  if (!Grouped) {
    EmitText(Out, reinterpret_cast<const UINT8 *>(Digits + First), DigitCount);
  } else {
    UINTN Group = (3 - DigitCount % 3) % 3;
    for (UINTN i = First; i < sizeof Digits; ++i) {
      Put(Out, static_cast<UINT8>(Digits[i]));
      if (++Group == 3) {
        Group = 0;
        if (i + 1 < sizeof Digits) Put(Out, u',');
      }
    }
  }
  PadToWidth(Out, D, Precision, true);
}

// "%d" "%u" "%x" "%X" "%p": the flag changes of each letter, then the value from the argument list.
void RenderNumber(Output &Out, Directive D, CHAR16 Letter, ArgumentList &Arguments) {
  const bool Decimal = Letter == u'd' || Letter == u'u';
  if (Letter == u'X') D.Flags |= kZeroFill;
  if (Letter == u'p') D.Flags = (D.Flags | kLong | kZeroFill) & ~(kPlusSign | kBlankSign);
  if (Letter == u'u') D.Flags &= ~kPlusSign;
  if (Decimal && Has(D, kCommaGrouping)) {
    D.Flags &= ~kZeroFill;
    D.Precision = 1;
  }
  CHAR16 Prefix = Has(D, kPlusSign) ? u'+' : Has(D, kBlankSign) ? u' ' : 0;
  UINT64 Value;
  if (Has(D, kLong)) {
    Value = va_arg(Arguments.List, UINT64);
  } else {
    const INT32 Slot = va_arg(Arguments.List, INT32);
    Value = Letter == u'd' ? static_cast<UINT64>(static_cast<INT64>(Slot)) : static_cast<UINT32>(Slot);
  }
  if (Letter == u'd' && static_cast<INT64>(Value) < 0) {
    Prefix = u'-';
    Value = 0 - Value;
  }
  EmitNumber(Out, D, Value, Decimal, Prefix);
}

constexpr CHAR8 kNullString[] = "<null string>";
constexpr CHAR8 kNullGuid[] = "<null guid>";
constexpr CHAR8 kNullTime[] = "<null time>";
constexpr CHAR8 kTimeFormat[] = "%02d/%02d/%04d  %02d:%02d";
constexpr CHAR8 kStatusFormat[] = "%08X";

// The GUID and time fields are read byte-wise: the structure may sit at any offset inside a packed node.
// The GUID goes straight into Value as "%08x-%04x-%04x-%02x%02x-%02x%02x%02x%02x%02x%02x" would render it
// (upper-case digits, the first three fields as numbers, then the eight bytes in order), without running
// the engine once more over eleven directives.
UINTN RenderGuid(CHAR8 *Value, const UINT8 *Guid) {
  // Fields of the registry form: the value, its digits, and whether a '-' follows.
  const struct {
    UINT32 Value;
    UINT8 Digits;
    bool Dash;
  } Fields[] = {
      {bytes::ReadLe<UINT32>(Guid), 8, true},       {bytes::ReadLe<UINT16>(Guid + 4), 4, true},
      {bytes::ReadLe<UINT16>(Guid + 6), 4, true},   {static_cast<UINT32>(Guid[8] << 8 | Guid[9]), 4, true},
      {bytes::ReadBe<UINT32>(Guid + 10), 8, false}, {static_cast<UINT32>(Guid[14] << 8 | Guid[15]), 4, false}};
  CHAR8 *To = Value;
  for (const auto &Field : Fields) {
    for (UINTN Shift = UINTN{4} * Field.Digits; Shift != 0;) *To++ = kDigits[(Field.Value >> (Shift -= 4)) & 15];
    if (Field.Dash) *To++ = '-';
  }
  *To = '\0';
  return static_cast<UINTN>(To - Value);
}

UINTN RenderTime(CHAR8 *Value, const UINT8 *Time) {
  return FormatToBuffer(Value, kValueBufferSize, 0, kTimeFormat, INT32{Time[2]}, INT32{Time[3]},
                        INT32{bytes::ReadLe<UINT16>(Time)}, INT32{Time[4]}, INT32{Time[5]});
}

Text StatusText(CHAR8 *Value, EFI_STATUS Status) {
  const UINT64 Code = Status & ~EFI_ERROR_BIT;
  const CHAR8 *Row = nullptr;
  if (!EFI_ERROR(Status) && Code <= STATUS_TEXT_LAST_WARNING) Row = StatusTextTable[Code];
  if (EFI_ERROR(Status) && Code >= 1 && Code <= STATUS_TEXT_LAST_ERROR)
    Row = StatusTextTable[STATUS_TEXT_ERROR_ROW(Code)];
  if (Row != nullptr) return Narrow(Row, BoundedAsciiLength(Row));
  return Narrow(Value, FormatToBuffer(Value, kValueBufferSize, 0, kStatusFormat, static_cast<UINT32>(Status)));
}

Text StringArgument(const void *String, bool Wide) {
  if (String == nullptr) return Narrow(kNullString, sizeof kNullString - 1);
  return {String, kUnbounded, Wide};
}

// Every directive letter but the numbers and the line breaks.
void RenderText(Output &Out, Directive D, CHAR16 Letter, ArgumentList &Arguments) {
  CHAR8 Value[kValueBufferSize];
  CHAR16 Character = Letter;
  Text T = {&Character, 1, true};
  bool String = false;
  switch (Letter) {
    case u'c':
      Character = static_cast<CHAR16>(va_arg(Arguments.List, int));
      // The character 0 is an empty text and renders nothing, not a blank.
      T.Length = Character != 0 ? 1 : 0;
      String = Character == 0;
      break;
    case u'a':
      T = StringArgument(va_arg(Arguments.List, const void *), false);
      String = true;
      break;
    case u's':
    case u'S':
      T = StringArgument(va_arg(Arguments.List, const void *), true);
      String = true;
      break;
    case u'g': {
      const auto *Guid = va_arg(Arguments.List, const UINT8 *);
      T = Guid == nullptr ? Narrow(kNullGuid, sizeof kNullGuid - 1) : Narrow(Value, RenderGuid(Value, Guid));
      break;
    }
    case u't': {
      const auto *Time = va_arg(Arguments.List, const UINT8 *);
      T = Time == nullptr ? Narrow(kNullTime, sizeof kNullTime - 1) : Narrow(Value, RenderTime(Value, Time));
      break;
    }
    case u'r':
      T = StatusText(Value, va_arg(Arguments.List, UINT64));
      break;
    default:
      break;  // any other letter prints itself
  }
  if (String && !Has(D, kPrecisionGiven)) D.Precision = 0;
  EmitTextDirective(Out, D, T);
}

void Render(Output &Out, const Directive &D, CHAR16 Letter, ArgumentList &Arguments) {
  switch (Letter) {
    case u'd':
    case u'u':
    case u'x':
    case u'X':
    case u'p':
      return RenderNumber(Out, D, Letter, Arguments);
    default:
      return RenderText(Out, D, Letter, Arguments);
  }
}

constexpr CHAR8 kLineBreak[] = "\r\n";

// Consumes the partner of a line break (LF CR or CR LF count as one); true when it prints as CR LF.
// A format's code units, 8-bit or wide, for the general directive reader: one copy of it serves both
// kinds of format (the image is kept small), the common directives go through RunPlainNumber instead.
struct FormatUnits {
  const UINT8 *Bytes;
  bool Wide;
  CHAR16 operator[](UINTN i) const { return Wide ? bytes::ReadLe<UINT16>(Bytes + 2 * i) : Bytes[i]; }
};

FormatUnits Units(const UINT8 *Format) { return {Format, false}; }
FormatUnits Units(const CHAR16 *Format) { return {reinterpret_cast<const UINT8 *>(Format), true}; }

// The format as the common directives read it: directly where the build is for speed (one reader per kind
// of format), through FormatUnits where it is for size (the image: one reader for both).
template <typename Char>
auto PlainFormat(const Char *Format) {
#if defined(__OPTIMIZE_SIZE__)
  return Units(Format);
#else
  return Format;
#endif
}

// FormatText: a pointer to the format's units, or FormatUnits.
template <typename FormatText>
bool ConsumeLineBreak(const FormatText &Format, UINTN Length, UINTN &Index, CHAR16 Character) {
  const bool Pair = Index < Length && Format[Index] == (Character == u'\n' ? u'\r' : u'\n');
  if (Pair) ++Index;
  return Pair || Character == u'\n';
}

// Reads flags, width and precision after a "%" from Format[Index]; returns the index past the directive
// letter, or Length when the format ends inside the directive.
UINTN RunDirective(Output &Out, FormatUnits Format, UINTN Length, UINTN Index, ArgumentList &Arguments) {
  Directive D = {0, 0, 1};
  while (Index < Length) {
    const CHAR16 Letter = Format[Index++];
    switch (Letter) {
      case u'-':
        D.Flags |= kLeftJustify;
        continue;
      case u'+':
        D.Flags |= kPlusSign;
        continue;
      case u' ':
        D.Flags |= kBlankSign;
        continue;
      case u',':
        D.Flags |= kCommaGrouping;
        continue;
      case u'.':
        D.Flags |= kPrecisionGiven;
        continue;
      case u'l':
      case u'L':
        D.Flags |= kLong;
        continue;
      default:
        break;
    }
    UINTN Number;
    if (Letter == u'*') {
      Number = va_arg(Arguments.List, UINT64);
    } else if (Letter >= u'0' && Letter <= u'9') {
      if (Letter == u'0' && !Has(D, kPrecisionGiven)) D.Flags |= kZeroFill;
      Number = Letter - u'0';
      for (; Index < Length && Format[Index] >= u'0' && Format[Index] <= u'9'; ++Index)
        Number = Number * 10 + (Format[Index] - u'0');
    } else if (Letter == u'\n' || Letter == u'\r') {
      // A line break as the directive letter prints as it does outside one.
      const bool Both = ConsumeLineBreak(Format, Length, Index, Letter);
      EmitTextDirective(Out, D, Narrow(kLineBreak, Both ? 2 : 1));
      return Index;
    } else {
      Render(Out, D, Letter, Arguments);
      return Index;
    }
    if (Has(D, kPrecisionGiven)) {
      D.Precision = Number;
    } else {
      D.Width = Number;
      D.Flags |= kWidthGiven;
    }
  }
  // The format ended inside the directive: an empty text, padded to its width.
  D.Precision = 0;
  EmitTextDirective(Out, D, Narrow("", 0));
  return Length;
}

// Everything but these prints as itself. The first test lets most characters through on one compare.
template <typename Char>
bool IsOrdinary(Char Character) {
  return Character > u'%' || (Character != u'%' && Character != u'\n' && Character != u'\r');
}

// Ordinary and not the format's NUL, which ends every run (the format is NUL-ended at its Length).
template <typename Char>
bool ContinuesRun(Char Character) {
  return Character > u'%' || (Character != u'%' && Character != u'\n' && Character != u'\r' && Character != 0);
}

// Emits the run of ordinary characters at Format[Index], as many as fit, and returns the index past it
// (or of the first one that did not fit; the buffer is full then, which ends the text). Fits (8-bit text
// only): the rest of the format fits in the room, so no character needs the room test.
template <Sink S, typename Char>
SPEED_INLINE UINTN EmitOrdinary(Output &Out, const Char *Format, UINTN Index, bool Fits) {
  const Char *p = Format + Index;
  if (IsMeasuring<S>(Out)) {
    const Char *Start = p;
    while (ContinuesRun(*++p)) {
    }
    Tally(Out, static_cast<UINTN>(p - Start));
  } else if (IsWide<S>(Out)) {
    UINT8 *To = Out.Position;
    do {
      if (To == Out.End) break;
      bytes::WriteLe<UINT16>(To, *p);
      To += 2;
    } while (ContinuesRun(*++p));
    Out.Position = To;
  } else {
    UINT8 *To = Out.Position;
    if (Fits) {
      // The character is held, not read again after the store (which may alias the format).
      Char Character = *p;
      UINTN Count = 0;
      do To[Count] = static_cast<UINT8>(Character);
      while (ContinuesRun(Character = p[++Count]));
      p += Count;
      To += Count;
    } else {
      do {
        if (To == Out.End) break;
        *To++ = static_cast<UINT8>(*p);
      } while (ContinuesRun(*++p));
    }
    Out.Position = To;
  }
  return static_cast<UINTN>(p - Format);
}

// Stores one character of a typed sink's text.
template <Sink S>
SPEED_INLINE void Store(UINT8 *To, UINT16 Character) {
  if constexpr (S == Sink::WideText) {
    bytes::WriteLe<UINT16>(To, Character);
  } else {
    *To = static_cast<UINT8>(Character);
  }
}

// RunPlainNumber's text for a typed sink: the digits counted first and then stored last first straight into
// the buffer, the text EmitNumber gives. A number that does not fit goes through EmitNumber, which cuts it.
template <Sink S>
SPEED_INLINE bool WriteNumber(Output &Out, UINT64 Value, bool Decimal, bool Negative, bool Zeros, bool WidthGiven,
                              UINTN Width) {
  constexpr UINTN Unit = S == Sink::WideText ? 2 : 1;
  UINTN DigitCount = 1;
  if (Decimal) {
    for (UINT64 Rest = Value; Rest >= 10; Rest /= 10) ++DigitCount;
  } else if (Value != 0) {
    DigitCount = (67 - static_cast<UINTN>(__builtin_clzll(Value))) / 4;
  }
  const UINTN Count = DigitCount + (Negative ? 1 : 0);
  const UINTN Total = Width > Count ? Width : Count;
  if (Room<S>(Out) < Total) {
    const Directive D = {(Zeros ? kZeroFill : 0u) | (WidthGiven ? kWidthGiven : 0u), Width, 1};
    EmitNumber(Out, D, Value, Decimal, Negative ? u'-' : 0);
    return true;
  }
  UINT8 *To = Out.Position;
  if (Total != DigitCount) {
    const UINT16 Pad = Zeros ? u'0' : u' ';
    const UINTN Pads = Total - Count;
    const UINTN Sign = Negative ? (Zeros ? 0 : Pads) : Total;  // where the '-' goes, Total for none
    for (UINTN k = 0; k < Total - DigitCount; ++k) Store<S>(To + Unit * k, k == Sign ? u'-' : Pad);
  }
  UINT8 *Digit = To + Unit * Total;
  Out.Position = Digit;
  if (Decimal) {
    do Store<S>(Digit -= Unit, static_cast<UINT16>(u'0' + Value % 10));
    while ((Value /= 10) != 0);
  } else if constexpr (S == Sink::NarrowText) {
    static constexpr HexPairs kPairs;
    for (; Value > 0xFF; Value >>= 8) __builtin_memcpy(Digit -= 2, &kPairs.Digits[2 * (Value & 0xFF)], 2);
    if (Value > 0xF) {
      __builtin_memcpy(Digit - 2, &kPairs.Digits[2 * Value], 2);
    } else {
      Digit[-1] = kDigits[Value];
    }
  } else {
    do Store<S>(Digit -= Unit, static_cast<UINT8>(kDigits[Value & 15]));
    while ((Value >>= 4) != 0);
  }
  return true;
}

// "%s", "%S", "%a", "%g" and "%c" with no flag or width, the strings also with ".*", at Format[Index] (past
// the '%'), written to a typed sink as RenderText and EmitTextDirective write them: a string up to its NUL,
// the GUID's 36 characters, a character but NUL, or the text for a null pointer, as many as fit. Anything
// else returns false with nothing read. Kept out of line: inlined, it costs the number directives registers.
template <Sink S, typename Char>
[[gnu::noinline]] bool RunPlainText(Output &Out, const Char *Format, UINTN &Index, ArgumentList &Arguments) {
  CHAR16 Letter = Format[Index];
  switch (Letter) {
    case u'g': {
      ++Index;
      const auto *Guid = va_arg(Arguments.List, const UINT8 *);
      CHAR8 Value[kValueBufferSize];
      const Text T = Guid == nullptr ? Narrow(kNullGuid, sizeof kNullGuid - 1) : Narrow(Value, RenderGuid(Value, Guid));
      EmitKnown(Out, T, T.Length);
      return true;
    }
    case u'c': {
      ++Index;
      const auto Character = static_cast<CHAR16>(va_arg(Arguments.List, int));
      if (Character != 0) Put<S>(Out, Character);
      return true;
    }
    case u'.': {
      // The format is NUL-ended, so the unit after the '.' can be read.
      Letter = Format[Index + 1] == u'*' ? Format[Index + 2] : u'\0';
      if (Letter != u's' && Letter != u'S' && Letter != u'a') return false;
      Index += 3;
      const Directive D = {kPrecisionGiven, 0, static_cast<UINTN>(va_arg(Arguments.List, UINT64))};
      EmitTextDirective(Out, D, StringArgument(va_arg(Arguments.List, const void *), Letter != u'a'));
      return true;
    }
    case u's':
    case u'S':
    case u'a':
      break;
    default:
      return false;
  }
  ++Index;
  const void *String = va_arg(Arguments.List, const void *);
  if (String == nullptr) {
    EmitKnown(Out, Narrow(kNullString, sizeof kNullString - 1), sizeof kNullString - 1);
  } else if (Letter == u'a') {
    EmitText(Out, static_cast<const UINT8 *>(String), kUnbounded);
  } else {
    EmitText(Out, Wide(String), kUnbounded);
  }
  return true;
}

// The directives writers use most: an optional '0', a width below 100, an optional 'l' or 'L', then 'x',
// 'X', 'd' or 'u'. One at Format[Index] (past the '%') is rendered here and Index moves past it: in one
// step when it fits in the buffer or while measuring, else through EmitNumber, which cuts it. Anything
// else returns false with nothing read, for RunDirective. The text is the one RunDirective gives: zeros
// between the sign and the digits or blanks before the sign ("-0042", "  -42"); "X" pads with zeros.
template <Sink S, typename FormatText>
SPEED_INLINE bool RunPlainNumber(Output &Out, const FormatText &Format, UINTN &Index, ArgumentList &Arguments) {
  UINTN q = Index;
  UINT32 c = Format[q];
  const bool ZeroFlag = c == u'0';
  if (ZeroFlag) c = Format[++q];
  UINTN Width = 0;
  const bool WidthGiven = ZeroFlag || c - u'1' < 9u;
  if (c - u'1' < 9u) {
    Width = c - u'0';
    c = Format[++q];
    if (c - u'0' < 10u) {
      Width = Width * 10 + (c - u'0');
      c = Format[++q];
    }
  }
  const bool Long = c == u'l' || c == u'L';
  if (Long) c = Format[++q];
  bool Decimal;
  switch (c) {
    case u'x':
    case u'X':
      Decimal = false;
      break;
    case u'd':
    case u'u':
      Decimal = true;
      break;
    default:
      return false;
  }
  Index = q + 1;

  UINT64 Value;
  if (Long) {
    Value = va_arg(Arguments.List, UINT64);
  } else {
    const INT32 Slot = va_arg(Arguments.List, INT32);
    Value = c == u'd' ? static_cast<UINT64>(static_cast<INT64>(Slot)) : static_cast<UINT32>(Slot);
  }
  const bool Negative = c == u'd' && static_cast<INT64>(Value) < 0;
  if (Negative) Value = 0 - Value;
  const bool Zeros = ZeroFlag || c == u'X';
  if constexpr (S != Sink::Any) {
    return WriteNumber<S>(Out, Value, Decimal, Negative, Zeros, WidthGiven, Width);
  }
  // The digits, last first, into the end of Digits.
  CHAR8 Digits[20];
  CHAR8 *First = Digits + sizeof Digits;
  UINT64 Rest = Value;
  if (Decimal) {
    do *--First = static_cast<CHAR8>(u'0' + Rest % 10);
    while ((Rest /= 10) != 0);
  } else {
    do *--First = kDigits[Rest & 15];
    while ((Rest >>= 4) != 0);
  }
  const UINTN DigitCount = static_cast<UINTN>(Digits + sizeof Digits - First);
  const UINTN Count = DigitCount + (Negative ? 1 : 0);
  const UINTN Total = Width > Count ? Width : Count;
  if (Measuring(Out)) {
    Tally(Out, Total);
    return true;
  }
  if (Room(Out) < Total) {
    const Directive D = {(Zeros ? kZeroFill : 0u) | (WidthGiven ? kWidthGiven : 0u), Width, 1};
    EmitNumber(Out, D, Value, Decimal, Negative ? u'-' : 0);
    return true;
  }
  const UINT8 Pad = Zeros ? '0' : ' ';
  const UINTN Pads = Total - Count;
  const UINTN Sign = Negative ? (Zeros ? 0 : Pads) : Total;  // where the '-' goes, Total for none
  UINT8 *To = Out.Position;
  if (Out.Wide) {
    for (UINTN k = 0; k < Total - DigitCount; ++k) bytes::WriteLe<UINT16>(To + 2 * k, k == Sign ? '-' : Pad);
    To += 2 * (Total - DigitCount);
    for (const CHAR8 *d = First; d != Digits + sizeof Digits; ++d, To += 2) bytes::WriteLe<UINT16>(To, *d);
  } else {
    for (UINTN k = 0; k < Total - DigitCount; ++k) To[k] = k == Sign ? '-' : Pad;
    To += Total - DigitCount;
    for (const CHAR8 *d = First; d != Digits + sizeof Digits; ++d) *To++ = static_cast<UINT8>(*d);
  }
  Out.Position = To;
  return true;
}

// The length of a wide format up to FORMAT_LIMIT + 1, as BoundedAsciiLength measures an 8-bit one.
UINTN BoundedWideLength(const CHAR16 *String) {
  UINTN Length = 0;
  for (; Length + 4 <= FORMAT_LIMIT + 1; Length += 4) {
    const CHAR16 *p = String + Length;
    if (p[0] == 0) return Length;
    if (p[1] == 0) return Length + 1;
    if (p[2] == 0) return Length + 2;
    if (p[3] == 0) return Length + 3;
  }
  while (Length <= FORMAT_LIMIT && String[Length] != 0) ++Length;
  return Length;
}

// Runs the format and returns the index it stopped at. Length is the format's length, or with NulEnded a
// bound that the format's NUL comes before unless the format is too long.
template <Sink S, bool NulEnded = false, typename Char>
UINTN Run(Output &Out, const Char *Format, UINTN Length, ArgumentList &Arguments) {
  UINTN Index = 0;
  [[maybe_unused]] bool LengthKnown = false;
  // A full buffer ends the text; only the NUL's place is left.
  while (Index < Length && (!NulEnded || Format[Index] != 0) && (IsMeasuring<S>(Out) || Out.Position < Out.End)) {
    const CHAR16 Character = Format[Index];
    if (IsOrdinary(Character)) {
      // 8-bit text tests its room once a run when the rest of the format fits in it. (Wide text gains too
      // little from it: its writers' runs are short.)
      const bool Fits = S == Sink::NarrowText && Room<S>(Out) >= Length - Index;
      Index = EmitOrdinary<S>(Out, Format, Index, Fits);
    } else if (Character == u'%') {
      ++Index;
      if (RunPlainNumber<S>(Out, PlainFormat(Format), Index, Arguments)) continue;
      if constexpr (S != Sink::Any) {
        if (RunPlainText<S>(Out, Format, Index, Arguments)) continue;
      }
      if constexpr (NulEnded) {
        // The general reader needs the format's true length, measured once: the few directives it reads
        // make that rare. A format found too long ends here.
        static_assert(sizeof(Char) == sizeof(CHAR16), "only wide formats are read to their NUL");
        if (!LengthKnown) {
          Length = Index + BoundedWideLength(Format + Index);
          LengthKnown = true;
          if (Length > FORMAT_LIMIT) return Length;
        }
      }
      Index = RunDirective(Out, Units(Format), Length, Index, Arguments);
    } else {
      ++Index;
      // A line break's partner is never the NUL, so a bound serves as well as the length.
      Put<S>(Out, u'\r');
      if (ConsumeLineBreak(Format, Length, Index, Character)) Put<S>(Out, u'\n');
    }
  }
  return Index;
}

}  // namespace

extern "C" {

UINTN BoundedAsciiLength(const CHAR8 *String) {
  if (String == nullptr) return 0;
  UINTN Length = 0;
  // Eight bytes per limit test; each byte is still read only when no NUL came before it.
  for (; Length + 8 <= FORMAT_LIMIT + 1; Length += 8) {
    const CHAR8 *p = String + Length;
    if (p[0] == 0) return Length;
    if (p[1] == 0) return Length + 1;
    if (p[2] == 0) return Length + 2;
    if (p[3] == 0) return Length + 3;
    if (p[4] == 0) return Length + 4;
    if (p[5] == 0) return Length + 5;
    if (p[6] == 0) return Length + 6;
    if (p[7] == 0) return Length + 7;
  }
  while (Length <= FORMAT_LIMIT && String[Length] != 0) ++Length;
  return Length;
}

VOID *FillCharacters(VOID *Position, const VOID *End, INTN Count, UINT16 Character, UINTN Increment) {
  auto *To = static_cast<UINT8 *>(Position);
  const auto *Stop = static_cast<const UINT8 *>(End);
  const bool Wide = Increment == 2;
  const INTN Step = Wide ? 2 : 1;
  for (; Count > 0 && To < Stop && Stop - To >= Step; --Count) {
    if (Wide) {
      bytes::WriteLe<UINT16>(To, Character);
    } else {
      *To = static_cast<UINT8>(Character);
    }
    To += Step;
  }
  return To;
}

UINTN FormatEngine(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, va_list Arguments) {
  Options &= kOptionBits;
  const bool Measure = (Options & FMT_MEASURE_ONLY) != 0;
  const bool WideFormat = (Options & FMT_WIDE_FORMAT) != 0;
  if (Format == nullptr || BufferSize > FORMAT_LIMIT) return 0;
  if (!Measure && (Buffer == nullptr || BufferSize == 0)) return 0;
  const UINTN Length = WideFormat ? BoundedWideLength(static_cast<const CHAR16 *>(Format))
                                  : BoundedAsciiLength(static_cast<const CHAR8 *>(Format));
  if (Length > FORMAT_LIMIT) return 0;

  Output Out = {nullptr, nullptr, 0, (Options & FMT_WIDE_OUTPUT) != 0};
  auto *Start = static_cast<UINT8 *>(Buffer);
  if (!Measure) {
    Out.Position = Start;
    Out.End = Start + (BufferSize - 1) * (Out.Wide ? 2 : 1);
  }
  ArgumentList List;
  va_copy(List.List, Arguments);
  if (WideFormat) {
#if !defined(__OPTIMIZE_SIZE__)
    // A speed build writes wide text from a wide format, what every node writer does, through its own copy.
    if (Out.Wide && !Measure) {
      Run<Sink::WideText>(Out, static_cast<const CHAR16 *>(Format), Length, List);
    } else
#endif
      Run<Sink::Any>(Out, static_cast<const CHAR16 *>(Format), Length, List);
  } else {
#if !defined(__OPTIMIZE_SIZE__)
    // And 8-bit text from an 8-bit format, what C callers of FormatToBuffer mostly ask for, through another.
    if (!Out.Wide && !Measure) {
      Run<Sink::NarrowText>(Out, static_cast<const UINT8 *>(Format), Length, List);
    } else
#endif
      Run<Sink::Any>(Out, static_cast<const UINT8 *>(Format), Length, List);
  }
  va_end(List.List);
  if (Measure) return Out.Measured;
  const UINTN Written = static_cast<UINTN>(Out.Position - Start) >> (Out.Wide ? 1 : 0);
  Out.End += Out.Wide ? 2 : 1;  // the NUL's own place, never taken by the text
  Put(Out, 0);
  return Written;
}

UINTN FormatToBuffer(VOID *Buffer, UINTN BufferSize, UINTN Options, const VOID *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  const UINTN Written = FormatEngine(Buffer, BufferSize, Options, Format, Arguments);
  va_end(Arguments);
  return Written;
}

UINTN FormatWide(CHAR16 *Buffer, UINTN BufferSizeInBytes, const CHAR16 *Format, ...) {
  va_list Arguments;
  va_start(Arguments, Format);
  const UINTN Written =
      FormatEngine(Buffer, BufferSizeInBytes / 2, FMT_WIDE_FORMAT | FMT_WIDE_OUTPUT, Format, Arguments);
  va_end(Arguments);
  return Written;
}

}  // extern "C"

#if !defined(__OPTIMIZE_SIZE__)
UINTN text::FormatWideIntoRoom(CHAR16 *Buffer, UINTN BufferSize, const CHAR16 *Format, va_list Arguments) {
  auto *Start = reinterpret_cast<UINT8 *>(Buffer);
  Output Out = {Start, Start + 2 * (BufferSize - 1), 0, true};
  ArgumentList List;
  va_copy(List.List, Arguments);
  const UINTN Stop = Run<Sink::WideText, true>(Out, Format, FORMAT_LIMIT + 1, List);
  va_end(List.List);
  // A format past the limit, found at its end or, when the buffer filled first, by measuring the rest: the
  // engine would have refused it and written nothing, so what was written is cleared.
  const bool Full = Out.Position == Out.End;
  if (Stop > FORMAT_LIMIT || (Full && Format[Stop] != 0 && Stop + BoundedWideLength(Format + Stop) > FORMAT_LIMIT)) {
    __builtin_memset(Buffer, 0, static_cast<UINTN>(Out.Position - Start) + sizeof(CHAR16));
    return 0;
  }
  bytes::WriteLe<UINT16>(Out.Position, 0);
  return static_cast<UINTN>(Out.Position - Start) / 2;
}
#endif
