// Hex as pasted: one pass over the text, line by line, without allocating. A dump is told by its first line
// that has a dump's form; from then on each line must be one of that dump's lines (or blank, or an offset
// alone, as the last line of hexdump -C is).
#include "HexReading.h"

namespace paths {
namespace {

constexpr bool IsDigit(CHAR8 c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

constexpr UINT8 DigitValue(CHAR8 c) { return static_cast<UINT8>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10); }

constexpr bool IsBlank(CHAR8 c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

constexpr bool IsSeparator(CHAR8 c) { return IsBlank(c) || c == ',' || c == ';' || c == ':'; }

struct Reader {
  const CHAR8 *Text;
  UINT8 *Bytes;
  UINTN Capacity;
  UINT32 *Spans;
  HEX_TEXT_RESULT Result;
  bool HaveHigh;  // a digit waits for its partner
  UINT8 High;
  UINTN HighAt;
};

HEX_TEXT_RESULT Fault(UINT32 Kind, const CHAR8 *Message, UINTN Position) {
  HEX_TEXT_RESULT Result{};
  Result.Status = Kind == HEX_FAULT_NO_ROOM ? EFI_BUFFER_TOO_SMALL : EFI_INVALID_PARAMETER;
  Result.Message = Message;
  Result.Position = Position;
  Result.Fault = Kind;
  return Result;
}

// The end of the run of at least four digits that starts a line after its blanks (a dump's offset), or 0.
UINTN OffsetEnd(const CHAR8 *Text, UINTN Start, UINTN End) {
  UINTN i = Start;
  while (i < End && IsBlank(Text[i])) ++i;
  const UINTN Digits = i;
  while (i < End && IsDigit(Text[i])) ++i;
  return i - Digits >= 4 ? i : 0;
}

// xxd: "OFFSET: " then the hex columns up to two blanks.
bool IsXxdLine(const CHAR8 *Text, UINTN Start, UINTN End, UINTN *DataStart) {
  const UINTN At = OffsetEnd(Text, Start, End);
  if (At == 0 || At + 1 >= End || Text[At] != ':' || !IsBlank(Text[At + 1])) return false;
  *DataStart = At + 2;
  return true;
}

// hexdump -C: "OFFSET  " then the hex columns up to "  |".
bool HasCanonicalStart(const CHAR8 *Text, UINTN Start, UINTN End, UINTN *DataStart) {
  const UINTN At = OffsetEnd(Text, Start, End);
  if (At == 0 || At + 1 >= End || !IsBlank(Text[At]) || !IsBlank(Text[At + 1])) return false;
  *DataStart = At + 2;
  return true;
}

bool IsCanonicalLine(const CHAR8 *Text, UINTN Start, UINTN End) {
  UINTN Data = 0;
  if (!HasCanonicalStart(Text, Start, End, &Data)) return false;
  if (Data + 1 >= End || !IsDigit(Text[Data]) || !IsDigit(Text[Data + 1])) return false;
  if (Data + 2 < End && !IsBlank(Text[Data + 2])) return false;
  for (UINTN i = Data; i < End; ++i)
    if (Text[i] == '|') return true;
  return false;
}

bool IsOffsetAlone(const CHAR8 *Text, UINTN Start, UINTN End) {
  UINTN At = OffsetEnd(Text, Start, End);
  if (At == 0) return false;
  if (At < End && Text[At] == ':') ++At;
  while (At < End && IsBlank(Text[At])) ++At;
  return At == End;
}

// Where the first occurrence of Pattern (Size characters) starts in [From, End), or End.
UINTN Find(const CHAR8 *Text, UINTN From, UINTN End, const CHAR8 *Pattern, UINTN Size) {
  for (UINTN i = From; i + Size <= End; ++i) {
    UINTN k = 0;
    while (k < Size && Text[i + k] == Pattern[k]) ++k;
    if (k == Size) return i;
  }
  return End;
}

bool IsBlankLine(const CHAR8 *Text, UINTN Start, UINTN End) {
  for (UINTN i = Start; i < End; ++i)
    if (!IsBlank(Text[i])) return false;
  return true;
}

bool Emit(Reader &R, UINT8 Value, UINTN From, UINTN To) {
  if (R.Result.Size == R.Capacity) {
    R.Result = Fault(HEX_FAULT_NO_ROOM, "more bytes than the room given", From);
    return false;
  }
  if (R.Spans != nullptr) {
    R.Spans[2 * R.Result.Size] = static_cast<UINT32>(From);
    R.Spans[2 * R.Result.Size + 1] = static_cast<UINT32>(To);
  }
  R.Bytes[R.Result.Size++] = Value;
  return true;
}

bool Digit(Reader &R, UINTN At) {
  const UINT8 Value = DigitValue(R.Text[At]);
  if (!R.HaveHigh) {
    R.HaveHigh = true;
    R.High = Value;
    R.HighAt = At;
    return true;
  }
  R.HaveHigh = false;
  return Emit(R, static_cast<UINT8>(R.High << 4 | Value), R.HighAt, At + 1);
}

// The hex columns [From, To) of one line.
bool ReadColumns(Reader &R, UINTN From, UINTN To) {
  const CHAR8 *Text = R.Text;
  UINTN i = From;
  while (i < To) {
    const CHAR8 c = Text[i];
    const bool Prefix = c == '0' && i + 2 < To && (Text[i + 1] == 'x' || Text[i + 1] == 'X') && IsDigit(Text[i + 2]) &&
                        (i == From || !IsDigit(Text[i - 1]));
    if (Prefix) {
      if (R.HaveHigh) {
        R.Result = Fault(HEX_FAULT_HALF_BYTE, "half a byte before a 0x number", R.HighAt);
        return false;
      }
      UINTN End = i + 2;
      while (End < To && IsDigit(Text[End])) ++End;
      UINTN k = i + 2;
      // An odd run gets its leading zero: the first digit is a byte of its own.
      if ((End - k) % 2 == 1) {
        if (!Emit(R, DigitValue(Text[k]), k, k + 1)) return false;
        ++k;
      }
      for (; k < End; ++k)
        if (!Digit(R, k)) return false;
      i = End;
    } else if (IsDigit(c)) {
      if (!Digit(R, i)) return false;
      ++i;
    } else if (IsSeparator(c)) {
      ++i;
    } else {
      R.Result = Fault(HEX_FAULT_NOT_HEX, "not a hex digit", i);
      return false;
    }
  }
  return true;
}

UINTN LineEnd(const CHAR8 *Text, UINTN Start, UINTN Length) {
  UINTN i = Start;
  while (i < Length && Text[i] != '\n') ++i;
  return i;
}

UINT32 DumpForm(const CHAR8 *Text, UINTN Length) {
  UINTN Data = 0;
  for (UINTN Start = 0; Start < Length;) {
    const UINTN End = LineEnd(Text, Start, Length);
    if (IsXxdLine(Text, Start, End, &Data)) return HEX_FORM_XXD;
    if (IsCanonicalLine(Text, Start, End)) return HEX_FORM_CANONICAL;
    Start = End + 1;
  }
  return HEX_FORM_PLAIN;
}

}  // namespace
}  // namespace paths

extern "C" HEX_TEXT_RESULT ReadHexText(const CHAR8 *Text, UINTN Length, UINT8 *Bytes, UINTN Capacity, UINT32 *Spans) {
  using namespace paths;
  if ((Text == nullptr && Length != 0) || (Bytes == nullptr && Capacity != 0) ||
      (Spans != nullptr && Length > 0xFFFFFFFFu))
    return Fault(HEX_FAULT_NONE, "invalid argument", 0);
  Reader R{Text, Bytes, Capacity, Spans, HEX_TEXT_RESULT{}, false, 0, 0};
  const UINT32 Form = DumpForm(Text, Length);
  for (UINTN Start = 0; Start <= Length;) {
    const UINTN End = LineEnd(Text, Start, Length);
    UINTN From = Start, To = End;
    if (Form != HEX_FORM_PLAIN) {
      if (Form == HEX_FORM_XXD && IsXxdLine(Text, Start, End, &From)) {
        To = Find(Text, From, End, "  ", 2);
      } else if (Form == HEX_FORM_CANONICAL && HasCanonicalStart(Text, Start, End, &From)) {
        To = Find(Text, From, End, "  |", 3);
      } else if (IsOffsetAlone(Text, Start, End) || IsBlankLine(Text, Start, End)) {
        From = To = End;
      } else {
        return Fault(HEX_FAULT_NOT_DUMP_LINE,
                     Form == HEX_FORM_XXD ? "not a line of the xxd dump" : "not a line of the hexdump -C dump", Start);
      }
    }
    if (!ReadColumns(R, From, To)) return R.Result;
    Start = End + 1;
  }
  if (R.HaveHigh) return Fault(HEX_FAULT_ODD_DIGITS, "odd number of hex digits", R.HighAt);
  R.Result.Form = Form;
  return R.Result;
}
