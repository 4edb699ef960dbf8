// Strict reading: the path is read as DevicePathFromText reads it, with the scanners' observer set while each
// node's reader runs, and what the scans took is held against the parameter texts. A parameter a scan took
// whole is done with at once (a number also needs the width of its field, which most readers report); only
// a parameter that no scan took whole costs more: runs of the reader on changed text, or the writers' text
// of the node, which decide whether the text still stands for the node as typed.
#include "ByteAccess.h"
#include "PathSupport.h"
#include "TextScan.h"

namespace paths {
namespace {

// A growing pool array of plain records; it may start in room of the owner's (Inline), which it never frees.
// It is set up by Start (a strict reading makes its arrays only for a node that needs the full check).
template <typename T>
struct PoolArray {
  const DEVICE_PATH_TABLES *Tables;
  T *Items;
  UINTN Count;
  UINTN Capacity;
  bool Failed;
  bool Inline;

  void Start(const DEVICE_PATH_TABLES *Pool) {
    Tables = Pool;
    Items = nullptr;
    Count = Capacity = 0;
    Failed = Inline = false;
  }

  void StartIn(T *Room, UINTN Size) {
    Items = Room;
    Capacity = Size;
    Inline = true;
  }

  bool Reserve(UINTN Needed) {
    if (Needed <= Capacity) return true;
    UINTN NewCapacity = Capacity == 0 ? 32 : Capacity;
    while (NewCapacity < Needed)
      if (__builtin_mul_overflow(NewCapacity, 2, &NewCapacity)) return Fail();
    UINTN Bytes = 0;
    if (__builtin_mul_overflow(NewCapacity, sizeof(T), &Bytes)) return Fail();
    auto *Grown = static_cast<T *>(Allocate(*Tables, Bytes));
    if (Grown == nullptr) return Fail();
    if (Count != 0) __builtin_memcpy(Grown, Items, Count * sizeof(T));
    if (!Inline) Release(*Tables, Items);
    Items = Grown;
    Capacity = NewCapacity;
    Inline = false;
    return true;
  }
  bool Fail() {
    Failed = true;
    return false;
  }
  bool Push(const T &Item) {
    if (Count == Capacity && !Reserve(Count + 1)) return false;
    Items[Count++] = Item;
    return true;
  }
  bool Append(const T *From, UINTN n) {
    UINTN Needed = 0;
    if (__builtin_add_overflow(Count, n, &Needed) || !Reserve(Needed)) return Fail();
    if (n != 0) __builtin_memcpy(Items + Count, From, n * sizeof(T));
    Count = Needed;
    return true;
  }
  void Free() {
    if (!Inline) Release(*Tables, Items);
    Items = nullptr;
    Count = Capacity = 0;
    Inline = false;
  }
};

// Wide text as it is built, for the message and the reading.
struct Text16 : PoolArray<CHAR16> {
  explicit Text16(const DEVICE_PATH_TABLES *Pool) { Start(Pool); }
  Text16 &Units(const CHAR16 *From, UINTN n) {
    Append(From, n);
    return *this;
  }
  Text16 &Ascii(const char *From) {
    while (*From != 0) Push(static_cast<CHAR16>(*From++));
    return *this;
  }
  Text16 &Decimal(UINT64 Value) {
    CHAR16 Digits[20];
    UINTN n = 0;
    do Digits[n++] = static_cast<CHAR16>(u'0' + Value % 10);
    while ((Value /= 10) != 0);
    while (n != 0) Push(Digits[--n]);
    return *this;
  }
  // Hexadecimal without leading zeros, or with exactly MinDigits digits at least.
  Text16 &Hex(UINT64 Value, bool Upper, UINTN MinDigits = 1) {
    const char *Digits = Upper ? "0123456789ABCDEF" : "0123456789abcdef";
    UINTN n = 16;
    while (n > MinDigits && (Value >> (4 * (n - 1))) == 0) --n;
    while (n != 0) Push(static_cast<CHAR16>(Digits[(Value >> (4 * --n)) & 0xF]));
    return *this;
  }
  // A NUL-terminated copy for the caller, or NULL.
  CHAR16 *Finish() {
    Push(u'\0');
    if (Failed) {
      Free();
      return nullptr;
    }
    CHAR16 *Text = Items;
    Items = nullptr;
    Count = Capacity = 0;
    return Text;
  }
};

// A scanner's report as the check keeps it: places as offsets into the node's parameter text, and, for
// scans that fill bytes, where a copy of those bytes as they were at the report sits in the byte store (a
// reader may scan into its own stack).
struct Taken {
  UINT8 Kind;
  UINT8 Radix;
  UINT8 Bits;
  EFI_STATUS Status;
  UINTN Start, End;
  UINT64 Value;
  const CHAR16 *Word;
  UINTN BytesAt, ByteCount;
};

struct Piece {
  UINTN Start, End;  // [Start, End) in the parameter text
};

constexpr UINTN NoIndex = ~static_cast<UINTN>(0);
constexpr UINT8 NoScan = 0xFF;  // a slot's need when no such scan was reported

// One strict reading: the caller's text, the reports of the reader running now, and the verdict.
// Every field but the rooms is set here, so that making one clears no more than it needs.
struct StrictCheck {
  const DEVICE_PATH_TABLES *Tables = nullptr;
  const CHAR16 *Text = nullptr;  // the caller's text, as typed
  STRICT_READING_PROBLEM *Problem = nullptr;

  // The node being checked: its keyword, reader and parameter text in Text.
  NodeSpan Span = {};
  NODE_READER Reader = nullptr;
  const CHAR16 *Parameters = nullptr;
  UINTN ParameterUnits = 0;
  // Where the reader's parameter text lies during a watched run.
  const CHAR16 *RunText = nullptr;
  UINTN RunBytes = 0;      // its NUL included
  UINTN HandedCommas = 0;  // in the full check's run, the commas NextParameter replaced, from the first on
  const EFI_DEVICE_PATH_PROTOCOL *Node = nullptr;

  // The first run's reports, summed up as they come: a slot for each place a scan started, in order of
  // place. Only the common case is settled from them (PlainlyWhole); a node that needs more is run again.
  // Places are code units into the parameter text; a text too long for them goes to the full check.
  struct Slot {
    UINT32 Start;
    UINT32 WholeEnd;    // where the first good scan from Start to a comma or the end ends
    UINT32 LongestEnd;  // where the good scan from Start that reaches furthest ends
    UINT8 Bits;         // the last width reported at Start (64 for any width of 64 or more), 0 for none
    UINT8 WholeNeed;    // the bits the first good scan to a comma or the end needs (NoScan: none)
    UINT8 LongestNeed;  // the bits the longest good scan needs (NoScan: none)
  };
  static constexpr UINTN SlotRoom = 32;
  static constexpr UINTN SlotUnits = 0x7FFFFFFF;
  Slot Slots[SlotRoom];
  UINTN SlotCount = 0;
  bool SlotsOverflowed = false;
  bool EmptyLastHanded = false;  // NextParameter handed out an empty last parameter at the text's end

  bool FullChecked = false;  // some node had the full check, which uses the arrays below
  PoolArray<Taken> Reports;  // the full check's run: every report as it came, with its output bytes
  Taken ReportRoom[64];      // a typical path's reports need no pool block
  UINT8 ByteRoom[256];
  PoolArray<UINTN> Order;  // the reports' indexes sorted by Start, in report order where they start alike
  PoolArray<UINTN> Spare;  // the merge sort's second buffer
  PoolArray<UINT8> Bytes;
  PoolArray<Piece> Pieces;
  // The writers' texts of the node, with shortcuts and without, made when first needed.
  CHAR16 *Written[2];
  bool WrittenMade;

  // Code units handed to readers' extra runs; past WorkLimit the check stops with a complaint.
  UINTN Work = 0;
  UINTN WorkLimit = 0;
  bool OutOfMemory = false;
};

// The check whose reader runs now on this thread; the observer has no other way to reach it.
#if defined(__linux__)
thread_local StrictCheck *Running = nullptr;
#else
StrictCheck *Running = nullptr;
#endif

// Where a report lies in the watched run's text: false for a scan of some other text (a reader may scan a
// constant text of its own).
[[gnu::always_inline]] inline bool Place(const StrictCheck &Check, const SCAN_REPORT *Report, UINTN &Start,
                                         UINTN &End) {
  const auto Base = reinterpret_cast<uintptr_t>(Check.RunText);
  const auto At = reinterpret_cast<uintptr_t>(Report->Text);
  const auto To = reinterpret_cast<uintptr_t>(Report->End);
  if (At < Base || To < At || To - Base >= Check.RunBytes) return false;
  Start = (At - Base) / sizeof(CHAR16);
  End = (To - Base) / sizeof(CHAR16);
  return true;
}

// The full check's observer: every report is kept, with a copy of the bytes the scan filled.
VOID ObserveKept(const SCAN_REPORT *Report) {
  StrictCheck *Check = Running;
  UINTN Start = 0, End = 0;
  if (!Place(*Check, Report, Start, End)) return;
  Taken Kept = {Report->Kind, Report->Radix, Report->Bits, Report->Status,     Start,
                End,          Report->Value, Report->Word, Check->Bytes.Count, 0};
  if (Report->Bytes != nullptr && Check->Bytes.Append(Report->Bytes, Report->ByteCount))
    Kept.ByteCount = Report->ByteCount;
  if (!Check->Reports.Push(Kept)) Check->OutOfMemory = true;
}

bool IsBlank(CHAR16 c) { return c == u' ' || c == u'\t'; }
bool IsDecimal(CHAR16 c) { return c >= u'0' && c <= u'9'; }
bool IsHex(CHAR16 c) { return IsDecimal(c) || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'); }

// A view of part of a text.
struct Units {
  const CHAR16 *At;
  UINTN Count;

  bool Equals(const Units &Other) const {
    if (Count != Other.Count) return false;
    for (UINTN i = 0; i < Count; ++i)
      if (At[i] != Other.At[i]) return false;
    return true;
  }
  bool All(bool (*Test)(CHAR16)) const {
    for (UINTN i = 0; i < Count; ++i)
      if (!Test(At[i])) return false;
    return true;
  }
  Units SkipBlanks() const {
    Units Rest = *this;
    while (Rest.Count != 0 && IsBlank(Rest.At[0])) ++Rest.At, --Rest.Count;
    return Rest;
  }
  // Whether it writes its number with a "0x" prefix (after the blanks a scanner skips).
  bool HexPrefixed() const {
    const Units Rest = SkipBlanks();
    return Rest.Count >= 2 && Rest.At[0] == u'0' && (Rest.At[1] == u'x' || Rest.At[1] == u'X');
  }
  // Whether a number scan that took all of it read digits: blanks, or "0x" alone, hold no number.
  bool HoldsDigits() const {
    Units Rest = SkipBlanks();
    if (Rest.HexPrefixed()) Rest.At += 2, Rest.Count -= 2;
    return Rest.Count != 0;
  }
};

UINTN Length(const CHAR16 *Text) {
  UINTN n = 0;
  while (Text[n] != 0) ++n;
  return n;
}

// ---- running the node's reader again

void WatchRun(StrictCheck &Check, const CHAR16 *RunText, UINTN RunUnits, SCAN_OBSERVER Observer) {
  Check.RunText = RunText;
  Check.RunBytes = RunUnits * sizeof(CHAR16);
  Running = &Check;
  ScanObserver = Observer;
  ScanNumberObserver = nullptr;
  ScanLastParameters = TRUE;
}

void EndWatch() {
  ScanObserver = nullptr;
  ScanNumberObserver = nullptr;
  ScanLastParameters = TRUE;
  Running = nullptr;
}

bool SameBytes(const EFI_DEVICE_PATH_PROTOCOL *A, const EFI_DEVICE_PATH_PROTOCOL *B) {
  const auto *a = reinterpret_cast<const UINT8 *>(A);
  const auto *b = reinterpret_cast<const UINT8 *>(B);
  const UINTN Size = static_cast<UINTN>(a[2] | a[3] << 8);
  if (Size != static_cast<UINTN>(b[2] | b[3] << 8)) return false;
  for (UINTN i = 0; i < Size; ++i)
    if (a[i] != b[i]) return false;
  return true;
}

// Whether the reader builds the node it built from the typed text when given the parameter text with
// [Start, End) replaced by the Count units at With. A run that cannot be made counts as a different node.
bool SameNodeWith(StrictCheck &Check, UINTN Start, UINTN End, const CHAR16 *With, UINTN Count) {
  const UINTN Units = Check.ParameterUnits - (End - Start) + Count;
  Check.Work += Units + 1;
  auto *Copy = static_cast<CHAR16 *>(Allocate(*Check.Tables, (Units + 1) * sizeof(CHAR16)));
  if (Copy == nullptr) {
    Check.OutOfMemory = true;
    return false;
  }
  __builtin_memcpy(Copy, Check.Parameters, Start * sizeof(CHAR16));
  if (Count != 0) __builtin_memcpy(Copy + Start, With, Count * sizeof(CHAR16));
  __builtin_memcpy(Copy + Start + Count, Check.Parameters + End, (Check.ParameterUnits - End) * sizeof(CHAR16));
  Copy[Units] = u'\0';
  EFI_DEVICE_PATH_PROTOCOL *Node = Check.Reader(Copy);
  Release(*Check.Tables, Copy);
  // Text the reader took before gives no node now only when the pool has no room; what the check would
  // conclude from it is not to be trusted.
  if (Node == nullptr) {
    Check.OutOfMemory = true;
    return false;
  }
  const bool Same = SameBytes(Node, Check.Node);
  Release(*Check.Tables, Node);
  return Same;
}

bool SameNodeWith(StrictCheck &Check, UINTN Start, UINTN End, const Text16 &With) {
  return SameNodeWith(Check, Start, End, With.Items, With.Count);
}

// ---- the writers' texts of the node

void MakeWritten(StrictCheck &Check) {
  if (Check.WrittenMade) return;
  Check.WrittenMade = true;
  const UINTN Size = static_cast<UINTN>(bytes::ReadLe<UINT16>(Check.Node->Length));
  auto *Path = static_cast<UINT8 *>(Allocate(*Check.Tables, Size + HeaderSize));
  if (Path == nullptr) {
    Check.OutOfMemory = true;
    return;
  }
  __builtin_memcpy(Path, Check.Node, Size);
  const UINT8 End[] = {END_DEVICE_PATH_TYPE, END_ENTIRE_DEVICE_PATH_SUBTYPE, 4, 0};
  __builtin_memcpy(Path + Size, End, sizeof End);
  for (UINTN i = 0; i < 2; ++i) {
    const BOOLEAN Shortcuts = i == 0 ? TRUE : FALSE;
    const DEVICE_PATH_RESULT Result =
        DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path), Size + HeaderSize, FALSE, Shortcuts,
                         Check.Tables, &Check.Written[i]);
    if (Result.Status == EFI_OUT_OF_RESOURCES) Check.OutOfMemory = true;
  }
  Release(*Check.Tables, Path);
}

// The parameter Index of a written text in the form Form("..."), split at every comma as NextParameter
// splits; false for a text in another form or with fewer parameters.
bool WrittenParameter(const CHAR16 *Written, Units Form, UINTN Index, Units &Parameter) {
  if (Written == nullptr) return false;
  const UINTN Size = Length(Written);
  if (Size < Form.Count + 2 || Written[Form.Count] != u'(' || Written[Size - 1] != u')') return false;
  if (!Units{Written, Form.Count}.Equals(Form)) return false;
  UINTN Start = Form.Count + 1;
  const UINTN Close = Size - 1;
  for (UINTN n = 0;; ++n) {
    UINTN End = Start;
    while (End < Close && Written[End] != u',') ++End;
    if (n == Index) {
      Parameter = Units{Written + Start, End - Start};
      return true;
    }
    if (End == Close) return false;
    Start = End + 1;
  }
}

// ---- the node's pieces and the verdict

Units Keyword(const StrictCheck &Check) {
  return Units{Check.Text + Check.Span.Start, Check.Span.Open - Check.Span.Start};
}

Units TextOf(const StrictCheck &Check, UINTN Start, UINTN End) { return Units{Check.Parameters + Start, End - Start}; }
Units TextOf(const StrictCheck &Check, const Piece &P) { return TextOf(Check, P.Start, P.End); }

// A complaint as it is built: the message, and apart from it what the library reads the text as.
struct Complaint {
  bool Found = false;
  bool Unchecked = false;
  UINTN Index = NoIndex;  // the parameter, NoIndex for the node as a whole
  Text16 Message;
  Text16 Reading;
  explicit Complaint(const DEVICE_PATH_TABLES *Pool) : Message(Pool), Reading(Pool) {}
  bool HasReading = false;
};

Text16 &Begin(StrictCheck &Check, Complaint &C, UINTN Index) {
  const Piece &P = Check.Pieces.Items[Index];
  C.Found = true;
  C.Index = Index;
  const Units Kw = Keyword(Check);
  const Units Typed = TextOf(Check, P);
  C.Message.Ascii("parameter ").Decimal(Index + 1).Ascii(" of ").Units(Kw.At, Kw.Count).Ascii(": '");
  return C.Message.Units(Typed.At, Typed.Count).Ascii("' ");
}

// " (the library reads it as R)", R being what Reading holds.
void ReadsAs(Complaint &C, const char *Phrase = " (the library reads it as ") {
  C.HasReading = true;
  C.Message.Ascii(Phrase).Units(C.Reading.Items, C.Reading.Count).Ascii(")");
}

// "has '100', which " for a value inside a piece (a group of an EUI-64), nothing for the whole piece.
void Part(StrictCheck &Check, Complaint &C, UINTN Start, UINTN End) {
  for (UINTN i = 0; i < Check.Pieces.Count; ++i)
    if (Check.Pieces.Items[i].Start == Start && Check.Pieces.Items[i].End == End) return;
  const Units Inner = TextOf(Check, Start, End);
  C.Message.Ascii("has '").Units(Inner.At, Inner.Count).Ascii("', which ");
}

// A number in the text's own style: "0x" and hex digits, bare hex digits for a hex scanner, or decimal.
void NumberText(Text16 &Out, UINT64 Value, const Taken &Number, Units Text) {
  if (Text.HexPrefixed()) {
    Out.Ascii("0x").Hex(Value, true);
  } else if (Number.Radix == 16) {
    Out.Hex(Value, true);
  } else {
    Out.Decimal(Value);
  }
}

// Whether a scan read a whole, good value from Start to its End.
[[gnu::always_inline]] inline bool Good(const StrictCheck &Check, const Taken &Scan) {
  if (Scan.Status != EFI_SUCCESS || Scan.End <= Scan.Start) return false;
  return Scan.Kind != SCAN_NUMBER || TextOf(Check, Scan.Start, Scan.End).HoldsDigits();
}

// Sorts the reports by where they start, keeping report order among those that start alike (a reader's
// last scan of a text is the one it kept). Bottom-up merge sort: no report is looked at more than log n
// times, whatever order a reader scans in.
bool SortReports(StrictCheck &Check) {
  const UINTN n = Check.Reports.Count;
  Check.Order.Count = Check.Spare.Count = 0;
  if (!Check.Order.Reserve(n) || !Check.Spare.Reserve(n)) return false;
  for (UINTN i = 0; i < n; ++i) Check.Order.Items[i] = i;
  Check.Order.Count = n;
  UINTN *From = Check.Order.Items, *To = Check.Spare.Items;
  const Taken *R = Check.Reports.Items;
  for (UINTN Width = 1; Width < n; Width *= 2) {
    for (UINTN Lo = 0; Lo < n; Lo += 2 * Width) {
      const UINTN Mid = Lo + Width < n ? Lo + Width : n, Hi = Lo + 2 * Width < n ? Lo + 2 * Width : n;
      UINTN a = Lo, b = Mid, k = Lo;
      while (a < Mid && b < Hi) To[k++] = R[From[b]].Start < R[From[a]].Start ? From[b++] : From[a++];
      while (a < Mid) To[k++] = From[a++];
      while (b < Hi) To[k++] = From[b++];
    }
    UINTN *Swap = From;
    From = To;
    To = Swap;
  }
  if (From != Check.Order.Items) __builtin_memcpy(Check.Order.Items, From, n * sizeof(UINTN));
  return true;
}

// The first place in Order whose report starts at or after At.
UINTN FirstAt(const StrictCheck &Check, UINTN At) {
  UINTN Lo = 0, Hi = Check.Order.Count;
  while (Lo < Hi) {
    const UINTN Mid = Lo + (Hi - Lo) / 2;
    if (Check.Reports.Items[Check.Order.Items[Mid]].Start < At)
      Lo = Mid + 1;
    else
      Hi = Mid;
  }
  return Lo;
}

// Calls Visit with each report that starts at At, in report order.
template <typename Visitor>
void EachAt(const StrictCheck &Check, UINTN At, Visitor Visit) {
  for (UINTN i = FirstAt(Check, At); i < Check.Order.Count; ++i) {
    const Taken &Scan = Check.Reports.Items[Check.Order.Items[i]];
    if (Scan.Start != At) return;
    Visit(Scan);
  }
}

bool IsScan(const Taken &Scan) { return Scan.Kind != SCAN_PARAMETER && Scan.Kind != SCAN_FIELD; }

// The width a reader reported for the number it scanned at Start, 0 when it reported none.
UINT64 KeptBits(const StrictCheck &Check, UINTN Start) {
  UINT64 Bits = 0;
  EachAt(Check, Start, [&](const Taken &Scan) {
    if (Scan.Kind == SCAN_FIELD) Bits = Scan.Value;
    if (Scan.Kind == SCAN_NUMBER && Scan.Bits != 0) Bits = Scan.Bits;
  });
  return Bits;
}

bool OverWorkLimit(StrictCheck &Check, Complaint &C, UINTN Index) {
  if (Check.Work <= Check.WorkLimit) return false;
  Begin(Check, C, Index).Ascii("is past what strict reading can check in a node of so many parameters");
  C.Unchecked = true;
  return true;
}

// Starts the complaint that the piece from Start to End is too big (Message says for what).
void TooBig(StrictCheck &Check, Complaint &C, UINTN Index, UINTN Start, UINTN End, const char *Message) {
  Begin(Check, C, Index);
  Part(Check, C, Start, End);
  C.Message.Ascii(Message);
}

// A number the scanner took in full must also fit the field it fills. A reader that reports its field's
// width settles it at once; for any other a smaller number (its value cut to fewer bits, or the largest of
// fewer bits) is tried in its place, and when one builds the same node the field is narrower than typed.
// Trying the node also finds a value a reader narrows to a bit field, clamps or drops.
bool CheckFits(StrictCheck &Check, Complaint &C, UINTN Index, const Taken &Number, UINTN Start, UINTN End) {
  const Units Text = TextOf(Check, Start, End);
  const bool Overflow = Number.Status != EFI_SUCCESS;
  const UINT64 Value = Overflow ? ~UINT64{0} : Number.Value;
  const UINT64 Bits = KeptBits(Check, Start);
  if (Bits != 0) {
    if (!Overflow && (Bits >= 64 || Value >> Bits == 0)) return false;
    if (Bits < 64) {
      TooBig(Check, C, Index, Start, End, "is too big for its field");
      NumberText(C.Reading, Value & ((UINT64{1} << Bits) - 1), Number, Text);
      ReadsAs(C);
      return true;
    }
  } else {
    for (unsigned Width = 1; Width < 64 && (Overflow || Value >> Width != 0); ++Width) {
      const UINT64 Mask = (UINT64{1} << Width) - 1;
      const UINT64 Smaller2[] = {Value & Mask, Mask};
      for (const UINT64 Smaller : Smaller2) {
        if (Smaller == Value) continue;
        if (OverWorkLimit(Check, C, Index)) return true;
        Text16 Probe(Check.Tables);
        NumberText(Probe, Smaller, Number, Text);
        const bool Same = SameNodeWith(Check, Start, End, Probe);
        if (Same) {
          TooBig(Check, C, Index, Start, End, "is too big for its field");
          C.Reading.Units(Probe.Items, Probe.Count);
          ReadsAs(C);
        }
        Probe.Free();
        if (Same) return true;
      }
    }
    if (!Overflow) return false;
  }
  TooBig(Check, C, Index, Start, End, "is too big for any number");
  NumberText(C.Reading, Value, Number, Text);
  ReadsAs(C);
  return true;
}

// The library's own text, in the node's form, of the parameter in the piece's place: the piece's text when
// either shortcut setting writes it so, else the first found. A piece that is what the library writes for
// the very node it reads (a word a reader takes as its fallback, "DHCP" or "None") cannot stand for another
// node.
bool WrittenPiece(StrictCheck &Check, UINTN Index, Units &Found) {
  MakeWritten(Check);
  bool Any = false;
  const Units Typed = TextOf(Check, Check.Pieces.Items[Index]);
  for (const CHAR16 *Written : Check.Written) {
    Units Parameter;
    if (!WrittenParameter(Written, Keyword(Check), Index, Parameter)) continue;
    if (Parameter.Equals(Typed)) {
      Found = Parameter;
      return true;
    }
    if (!Any) Found = Parameter;
    Any = true;
  }
  return Any;
}

bool WriterWrites(StrictCheck &Check, UINTN Index) {
  Units Written;
  return WrittenPiece(Check, Index, Written) && Written.Equals(TextOf(Check, Check.Pieces.Items[Index]));
}

void HexBytesText(Text16 &Out, const UINT8 *Bytes, UINTN Count) {
  for (UINTN i = 0; i < Count; ++i) Out.Hex(Bytes[i], false, 2);
}

void GuidText(Text16 &Out, const UINT8 *B, UINTN Count) {
  if (Count != 16) {
    Out.Ascii("?");
    return;
  }
  Out.Hex(bytes::ReadLe<UINT32>(B), true, 8).Ascii("-").Hex(bytes::ReadLe<UINT16>(B + 4), true, 4).Ascii("-");
  Out.Hex(bytes::ReadLe<UINT16>(B + 6), true, 4).Ascii("-");
  for (UINTN i = 8; i < 16; ++i) {
    if (i == 10) Out.Ascii("-");
    Out.Hex(B[i], true, 2);
  }
}

void AddressText(Text16 &Out, const Taken &Address, const UINT8 *B) {
  if (Address.Kind == SCAN_IPV4) {
    for (UINTN i = 0; i < Address.ByteCount; ++i) {
      if (i != 0) Out.Ascii(".");
      Out.Decimal(B[i]);
    }
    return;
  }
  for (UINTN i = 0; i + 1 < Address.ByteCount; i += 2) {
    if (i != 0) Out.Ascii(":");
    Out.Hex(static_cast<UINT64>(B[i] << 8 | B[i + 1]), false);
  }
}

// A piece no scan took in full: say what the reader looked for and what it made of the text. Start and End
// bound the text in question: the piece, or a group inside it. Scans are those that started at Start.
void Misread(StrictCheck &Check, Complaint &C, UINTN Index, const Taken *const *Scans, UINTN ScanCount, UINTN Start,
             UINTN End) {
  const Units Text = TextOf(Check, Start, End);
  Begin(Check, C, Index);
  Part(Check, C, Start, End);
  C.Message.Ascii("is not ");
  // What the scans looked for, each named once, in the order they ran; the words last, as one list.
  const char *Expected[8];
  UINTN ExpectedCount = 0;
  auto Expect = [&](const char *What) {
    for (UINTN i = 0; i < ExpectedCount; ++i)
      if (Expected[i] == What) return;
    if (ExpectedCount < 8) Expected[ExpectedCount++] = What;
  };
  UINTN WordCount = 0;
  for (UINTN i = 0; i < ScanCount; ++i) {
    switch (Scans[i]->Kind) {
      case SCAN_NUMBER:
        Expect("a number");
        break;
      case SCAN_HEX_BYTES:
        Expect(Text.All(IsHex) ? "hex data of whole bytes" : "hex data");
        break;
      case SCAN_GUID:
        Expect("a GUID");
        break;
      case SCAN_IPV4:
        Expect("an IPv4 address");
        break;
      case SCAN_IPV6:
        Expect("an IPv6 address");
        break;
      case SCAN_WORD:
        ++WordCount;
        break;
      default:
        break;
    }
  }
  for (UINTN i = 0; i < ExpectedCount; ++i) C.Message.Ascii(i == 0 ? "" : " or ").Ascii(Expected[i]);
  if (WordCount != 0) {
    C.Message.Ascii(ExpectedCount == 0 ? "" : " or ").Ascii(WordCount == 1 ? "the word " : "one of ");
    bool First = true;
    for (UINTN i = 0; i < ScanCount; ++i) {
      if (Scans[i]->Kind != SCAN_WORD || Scans[i]->Word == nullptr) continue;
      C.Message.Ascii(First ? "" : ", ").Units(Scans[i]->Word, Length(Scans[i]->Word));
      First = false;
    }
  }
  // The last scan is the one whose result the reader kept.
  const Taken &Last = *Scans[ScanCount - 1];
  const UINT8 *LastBytes = Check.Bytes.Items + Last.BytesAt;
  bool Read = true;
  switch (Last.Kind) {
    case SCAN_NUMBER:
      NumberText(C.Reading, Last.Value, Last, Text);
      break;
    case SCAN_HEX_BYTES:
      if (Last.ByteCount == 0) {
        C.Reading.Ascii("no data");
      } else {
        HexBytesText(C.Reading, LastBytes, Last.ByteCount);
      }
      break;
    case SCAN_GUID:
      GuidText(C.Reading, LastBytes, Last.ByteCount);
      break;
    case SCAN_IPV4:
    case SCAN_IPV6:
      AddressText(C.Reading, Last, LastBytes);
      break;
    default: {
      // A word the reader did not know and no scan after it: what it made of the text shows only in the
      // node, and so in the library's text of it.
      Units Written;
      if (WrittenPiece(Check, Index, Written)) {
        C.Reading.Units(Written.At, Written.Count);
      } else if (SameNodeWith(Check, Start, End, nullptr, 0)) {
        C.Reading.Ascii("an empty parameter");
      } else {
        Read = false;
      }
      break;
    }
  }
  if (Read) ReadsAs(C);
}

// The scans other than NextParameter's that start at At, in the order they ran.
UINTN ScansAt(const StrictCheck &Check, UINTN At, const Taken **Scans, UINTN Room) {
  UINTN n = 0;
  EachAt(Check, At, [&](const Taken &Scan) {
    if (IsScan(Scan) && n < Room) Scans[n++] = &Scan;
  });
  return n;
}

constexpr UINTN ScanRoom = 16;

// The good scan from At that reaches furthest, but not past End; NULL when there is none.
const Taken *LongestGood(const StrictCheck &Check, UINTN At, UINTN End) {
  const Taken *Next = nullptr;
  EachAt(Check, At, [&](const Taken &Scan) {
    if (IsScan(Scan) && Scan.End <= End && Good(Check, Scan) && (Next == nullptr || Scan.End > Next->End)) Next = &Scan;
  });
  return Next;
}

// A parameter a reader takes apart itself (the groups of an EUI-64): good scans that follow each other with
// the same one separator between them and cover the piece. Their numbers must fit their fields as well. When
// a run of good groups ends in one that is not, that group is named. False when the piece is no such run.
bool Tiled(StrictCheck &Check, Complaint &C, UINTN Index) {
  const Piece &P = Check.Pieces.Items[Index];
  UINTN Tiles = 0;
  CHAR16 Separator = 0;
  for (UINTN At = P.Start;;) {
    const Taken *Next = LongestGood(Check, At, P.End);
    if (Next != nullptr && Next->End == P.End) {
      ++Tiles;
      break;
    }
    const bool Separated =
        Next != nullptr && Next->End + 1 < P.End && (Separator == 0 || Check.Parameters[Next->End] == Separator);
    if (!Separated) {
      if (Tiles < 2) return false;  // one good scan and a rest is no run of groups
      const Taken *Scans[ScanRoom];
      const UINTN Count = ScansAt(Check, At, Scans, ScanRoom);
      UINTN End = At;
      while (End < P.End && Check.Parameters[End] != Separator) ++End;
      if (Count == 0) {
        Begin(Check, C, Index);
        Part(Check, C, At, End);
        C.Message.Ascii("the library ignores");
        return true;
      }
      Misread(Check, C, Index, Scans, Count, At, End);
      return true;
    }
    Separator = Check.Parameters[Next->End];
    ++Tiles;
    At = Next->End + 1;
  }
  // The groups again, now to check each number's field.
  for (UINTN At = P.Start; At < P.End;) {
    const Taken *Next = LongestGood(Check, At, P.End);
    if (Next->Kind == SCAN_NUMBER && CheckFits(Check, C, Index, *Next, Next->Start, Next->End)) return true;
    At = Next->End + 1;
  }
  return true;
}

// An EISA identifier as its reader takes it: three letters, each kept as its low five bits, so a letter of
// either case, or one of the signs the writers print for codes 0 and 27 to 31, stands for itself; then a
// hexadecimal product number.
bool IsEisaLetter(CHAR16 c) { return (c >= 0x40 && c <= 0x5F) || (c >= u'a' && c <= u'z'); }

// A parameter no scan starts at: a string, or a field the reader takes apart in its own way (an EISA ID, a
// parity letter). It must come back as typed in the library's text of the node in the same form. A node
// written in another form instead: a scan inside the piece (an EISA ID's product number) must take it to its
// end, and a piece with none must be one of the written parameters. A node that cannot be written at all
// must at least not be the same without the piece.
bool CheckUnscanned(StrictCheck &Check, Complaint &C, UINTN Index) {
  const Piece &P = Check.Pieces.Items[Index];
  Units Written;
  const bool HasWritten = WrittenPiece(Check, Index, Written);
  if (HasWritten && Written.Equals(TextOf(Check, P))) return false;
  // The scan inside the piece that starts last, the one that reaches furthest of those.
  const Taken *Last = nullptr;
  for (UINTN i = FirstAt(Check, P.Start + 1); i < Check.Order.Count; ++i) {
    const Taken &Scan = Check.Reports.Items[Check.Order.Items[i]];
    if (Scan.Start > P.End) break;
    if (IsScan(Scan) && (Last == nullptr || Scan.Start > Last->Start || Scan.End > Last->End)) Last = &Scan;
  }
  // An identifier of three letters and a product number the scan took to the end, all of it in the node.
  const bool Eisa = Last != nullptr && Last->Start == P.Start + 3 && Check.Parameters[P.Start] != 0 &&
                    IsEisaLetter(Check.Parameters[P.Start]) && IsEisaLetter(Check.Parameters[P.Start + 1]) &&
                    IsEisaLetter(Check.Parameters[P.Start + 2]);
  if (HasWritten && !Eisa) {
    Begin(Check, C, Index).Ascii("is not taken as typed");
    C.Reading.Units(Written.At, Written.Count);
    ReadsAs(C);
    return true;
  }
  // Text whose first three code units are no letters cannot stand for an identifier's letters.
  if (Last != nullptr && Last->Start == P.Start + 3 && !Eisa) Last = nullptr;
  if (Last != nullptr) {
    if (Last->End == P.End && Good(Check, *Last))
      return Last->Kind == SCAN_NUMBER && CheckFits(Check, C, Index, *Last, Last->Start, P.End);
    const Taken *Scans[ScanRoom];
    const UINTN Count = ScansAt(Check, Last->Start, Scans, ScanRoom);
    Misread(Check, C, Index, Scans, Count, Last->Start, P.End);
    return true;
  }
  MakeWritten(Check);
  if (Check.Written[0] == nullptr && Check.Written[1] == nullptr) {
    if (!SameNodeWith(Check, P.Start, P.End, nullptr, 0)) return false;
    Begin(Check, C, Index).Ascii("is ignored here");
    C.Reading.Ascii("an empty parameter");
    ReadsAs(C);
    return true;
  }
  for (const CHAR16 *Text : Check.Written) {
    if (Text == nullptr) continue;
    UINTN Open = 0;
    while (Text[Open] != 0 && Text[Open] != u'(') ++Open;
    if (Text[Open] == 0) continue;
    Units Parameter;
    for (UINTN n = 0; WrittenParameter(Text, Units{Text, Open}, n, Parameter); ++n)
      if (Parameter.Equals(TextOf(Check, P))) return false;
  }
  Begin(Check, C, Index).Ascii("is not taken as typed");
  const CHAR16 *First = Check.Written[0] != nullptr ? Check.Written[0] : Check.Written[1];
  C.Reading.Units(First, Length(First));
  ReadsAs(C, " (the library writes the node as ");
  return true;
}

bool CheckPiece(StrictCheck &Check, Complaint &C, UINTN Index) {
  const Piece &P = Check.Pieces.Items[Index];
  const Taken *Scans[ScanRoom];
  const UINTN Count = ScansAt(Check, P.Start, Scans, ScanRoom);
  if (Count == 0) return CheckUnscanned(Check, C, Index);
  for (UINTN i = 0; i < Count; ++i) {
    const Taken &Scan = *Scans[i];
    if (Scan.End == P.End && Good(Check, Scan))
      return Scan.Kind == SCAN_NUMBER && CheckFits(Check, C, Index, Scan, P.Start, P.End);
    // Digits beyond 64 bits: the scanner stops at the one that overflowed.
    const Units Rest = TextOf(Check, Scan.End, P.End);
    if (Scan.Kind == SCAN_NUMBER && Scan.Status == EFI_UNSUPPORTED && Rest.All(Scan.Radix == 16 ? IsHex : IsDecimal))
      return CheckFits(Check, C, Index, Scan, P.Start, P.End);
  }
  // A string the node keeps a byte a code unit, holding code units a byte cannot, or cut short.
  for (UINTN i = 0; i < Count; ++i) {
    const Taken &Scan = *Scans[i];
    if (Scan.Kind != SCAN_TEXT) continue;
    Begin(Check, C, Index).Ascii("is not taken as typed");
    for (UINTN k = P.Start; k < Scan.End; ++k) C.Reading.Push(static_cast<CHAR16>(Check.Parameters[k] & 0xFF));
    ReadsAs(C);
    return true;
  }
  if (Tiled(Check, C, Index)) return C.Found;
  if (WriterWrites(Check, Index)) return false;
  Misread(Check, C, Index, Scans, Count, P.Start, P.End);
  return true;
}

// Pieces past those the reader took: an error when the node is the same without them. A reader that took
// the rest of its text in its own way builds a different node, and is left to it.
bool CheckExtra(StrictCheck &Check, Complaint &C, UINTN Index) {
  if (Check.ParameterUnits == 0) return false;
  const Piece &P = Check.Pieces.Items[Index];
  const UINTN Cut = Index == 0 ? 0 : P.Start - 1;
  if (!SameNodeWith(Check, Cut, Check.ParameterUnits, nullptr, 0)) return false;
  const Units Kw = Keyword(Check);
  C.Found = true;
  if (Index == 0) {
    C.Index = NoIndex;
    C.Message.Units(Kw.At, Kw.Count).Ascii(" takes no parameters");
    C.Reading.Units(Check.Parameters, Check.ParameterUnits);
    C.HasReading = true;
    C.Message.Ascii(" (the library ignores '").Units(Check.Parameters, Check.ParameterUnits).Ascii("')");
    return true;
  }
  Begin(Check, C, Index)
      .Ascii("is beyond the parameters ")
      .Units(Kw.At, Kw.Count)
      .Ascii(" takes (the library ignores it)");
  return true;
}

// The pieces of the parameter text, split at every comma as NextParameter splits.
bool SplitPieces(StrictCheck &Check) {
  Check.Pieces.Count = 0;
  UINTN Start = 0;
  for (UINTN i = 0; i <= Check.ParameterUnits; ++i) {
    if (i < Check.ParameterUnits && Check.Parameters[i] != u',') continue;
    if (!Check.Pieces.Push(Piece{Start, i})) return false;
    Start = i + 1;
  }
  return true;
}

// Whether the reader took piece Index with NextParameter: a piece before a comma it replaced was; the last
// piece, after all of them, was when NextParameter reported handing it out.
bool HandedOut(const StrictCheck &Check, UINTN Index) {
  if (Index < Check.HandedCommas) return true;
  if (Index > Check.HandedCommas || Index + 1 != Check.Pieces.Count) return false;
  bool Handed = false;
  EachAt(Check, Check.Pieces.Items[Index].Start, [&](const Taken &Scan) {
    if (Scan.Kind == SCAN_PARAMETER) Handed = true;
  });
  return Handed;
}

bool CheckNode(StrictCheck &Check, Complaint &C) {
  if (!SplitPieces(Check) || !SortReports(Check)) {
    Check.OutOfMemory = true;
    return false;
  }
  for (UINTN i = 0; i < Check.Pieces.Count; ++i) {
    // NextParameter hands the pieces out in order, so the first one not handed out starts the extras.
    if (!HandedOut(Check, i)) return CheckExtra(Check, C, i);
    if (Check.Pieces.Items[i].End == Check.Pieces.Items[i].Start) continue;  // the form's default
    if (CheckPiece(Check, C, i) || Check.OutOfMemory) return C.Found;
  }
  return false;
}

// A new slot for the place Start in the first run, at k in order of places; NULL once there are too many.
[[gnu::noinline]] StrictCheck::Slot *NewSlot(StrictCheck &Check, UINTN k, UINT32 Start) {
  if (Check.SlotCount == StrictCheck::SlotRoom) {
    Check.SlotsOverflowed = true;
    return nullptr;
  }
  for (UINTN m = Check.SlotCount; m > k; --m) Check.Slots[m] = Check.Slots[m - 1];
  ++Check.SlotCount;
  Check.Slots[k] = StrictCheck::Slot{Start, 0, 0, 0, NoScan, NoScan};
  return &Check.Slots[k];
}

// The slot of the place Start, made when it is new. Readers mostly scan in turn, so it is the last one or
// a new one after it.
[[gnu::always_inline]] inline StrictCheck::Slot *SlotAt(StrictCheck &Check, UINT32 Start) {
  UINTN k = Check.SlotCount;
  if (k != 0 && Check.Slots[k - 1].Start >= Start) {
    if (Check.Slots[k - 1].Start == Start) return &Check.Slots[k - 1];
    while (k != 0 && Check.Slots[k - 1].Start > Start) --k;
    if (k != 0 && Check.Slots[k - 1].Start == Start) return &Check.Slots[k - 1];
  } else if (k != StrictCheck::SlotRoom) {
    Check.SlotCount = k + 1;
    Check.Slots[k] = StrictCheck::Slot{Start, 0, 0, 0, NoScan, NoScan};
    return &Check.Slots[k];
  }
  return NewSlot(Check, k, Start);
}

// A good scan from the slot's place to End, whose value needs Need bits.
[[gnu::always_inline]] inline void Took(const StrictCheck &Check, StrictCheck::Slot &At, UINT32 End, UINT8 Need) {
  // No scan reads past a comma, so one that stops at a comma or the end from a piece's start took it whole.
  if (At.WholeNeed == NoScan && (End == Check.ParameterUnits || Check.Parameters[End] == u',')) {
    At.WholeEnd = End;
    At.WholeNeed = Need;
  }
  if (At.LongestNeed == NoScan || End > At.LongestEnd) {
    At.LongestEnd = End;
    At.LongestNeed = Need;
  }
}

// The first run's observer: each report is summed up in the slot of the place its scan started, as much as
// PlainlyWhole needs. A number's need is the width its value takes (1 for zero, so that a number with no
// width reported never fits); any other scan needs none. A scan that did not read a good value counts only
// for the width it reports.
[[gnu::noinline]] VOID ObserveAny(const SCAN_REPORT *Report) {
  StrictCheck &Check = *Running;
  // Byte offsets into the run's text; a scan of any other text (a reader's constant) falls outside.
  const uintptr_t From = reinterpret_cast<uintptr_t>(Report->Text) - reinterpret_cast<uintptr_t>(Check.RunText);
  const uintptr_t To = reinterpret_cast<uintptr_t>(Report->End) - reinterpret_cast<uintptr_t>(Check.RunText);
  if (To >= Check.RunBytes || From > To) return;
  const auto Start = static_cast<UINT32>(From / sizeof(CHAR16));
  const auto End = static_cast<UINT32>(To / sizeof(CHAR16));
  const bool Read = Report->Status == EFI_SUCCESS && End > Start;
  UINT8 Need = 0;
  switch (Report->Kind) {
    case SCAN_PARAMETER:
      // Only an empty last parameter matters here: at the text's end, the default of one left out.
      if (Start == Check.ParameterUnits) Check.EmptyLastHanded = true;
      return;
    case SCAN_FIELD: {
      StrictCheck::Slot *At = SlotAt(Check, Start);
      if (At != nullptr) At->Bits = static_cast<UINT8>(Report->Value < 64 ? Report->Value : 64);
      return;
    }
    case SCAN_NUMBER: {
      const UINT64 Value = Report->Value;
      // A number other than 0 was read from digits, and so was one whose text ends in a digit; 0 may be
      // blanks or a bare "0x", which hold none.
      const bool Good =
          Read && (Value != 0 || IsHex(Check.Parameters[End - 1]) || TextOf(Check, Start, End).HoldsDigits());
      if (!Good && Report->Bits == 0) return;
      StrictCheck::Slot *At = SlotAt(Check, Start);
      if (At == nullptr) return;
      if (Report->Bits != 0) At->Bits = Report->Bits < 64 ? Report->Bits : 64;
      if (!Good) return;
      Need = static_cast<UINT8>(Value != 0 ? 64 - __builtin_clzll(Value) : 1);
      Took(Check, *At, End, Need);
      return;
    }
    default: {
      if (!Read) return;
      StrictCheck::Slot *At = SlotAt(Check, Start);
      if (At != nullptr) Took(Check, *At, End, Need);
      return;
    }
  }
}

// A good scan at a place before the last slot's (a reader that takes its parameters out of turn).
[[gnu::noinline]] void TookBefore(StrictCheck &Check, UINT32 Start, UINT32 End, UINT8 Need, UINT8 Bits) {
  UINTN k = Check.SlotCount;
  while (k != 0 && Check.Slots[k - 1].Start > Start) --k;
  if (k != 0 && Check.Slots[k - 1].Start == Start) {
    StrictCheck::Slot &At = Check.Slots[k - 1];
    if (Bits != 0) At.Bits = Bits;
    Took(Check, At, End, Need);
    return;
  }
  if (Check.SlotCount == StrictCheck::SlotRoom) {
    Check.SlotsOverflowed = true;
    return;
  }
  const bool Whole = End == Check.ParameterUnits || Check.Parameters[End] == u',';
  // In at k, each slot after it one place on: mostly one or two, moved as they are passed.
  StrictCheck::Slot Moved{Start, End, End, Bits, Whole ? Need : NoScan, Need};
  for (StrictCheck::Slot *At = &Check.Slots[k], *Last = &Check.Slots[Check.SlotCount]; At != Last; ++At) {
    const StrictCheck::Slot Next = *At;
    *At = Moved;
    Moved = Next;
  }
  Check.Slots[Check.SlotCount++] = Moved;
}

// ObserveAny for the reports most scans make, with less to do: a good value read at the place of the last
// slot or after it, a NextParameter, a scan that failed. Anything else is left to ObserveAny.
VOID ObserveFirst(const SCAN_REPORT *Report) {
  const UINT8 Kind = Report->Kind;
  // NextParameter reports no last parameter here but the empty one at the text's end (WatchFirst).
  StrictCheck &Check = *Running;
  const uintptr_t From = reinterpret_cast<uintptr_t>(Report->Text) - reinterpret_cast<uintptr_t>(Check.RunText);
  const uintptr_t To = reinterpret_cast<uintptr_t>(Report->End) - reinterpret_cast<uintptr_t>(Check.RunText);
  if (To >= Check.RunBytes || From > To) return;
  if (Kind == SCAN_PARAMETER) {
    if (From / sizeof(CHAR16) == Check.ParameterUnits) Check.EmptyLastHanded = true;
    return;
  }
  // A scan that read no good value counts only for the width a number scan or a field reports.
  if (From == To || Report->Status != EFI_SUCCESS) {
    // A field's width mostly follows the scan of its number, the last slot.
    const UINTN k = Check.SlotCount;
    if (Kind == SCAN_FIELD && k != 0 && Check.Slots[k - 1].Start == From / sizeof(CHAR16)) {
      Check.Slots[k - 1].Bits = static_cast<UINT8>(Report->Value < 64 ? Report->Value : 64);
    } else if (Kind == SCAN_NUMBER || Kind == SCAN_FIELD) {
      ObserveAny(Report);
    }
    return;
  }
  const auto Start = static_cast<UINT32>(From / sizeof(CHAR16));
  const auto End = static_cast<UINT32>(To / sizeof(CHAR16));
  UINT8 Need = 0;
  if (Kind == SCAN_NUMBER) {
    const UINT64 Value = Report->Value;
    if (Value != 0) {
      Need = static_cast<UINT8>(64 - __builtin_clzll(Value));
    } else {
      // The text of a 0 read from digits ends in its last digit, 0.
      if (Check.Parameters[End - 1] != u'0') return ObserveAny(Report);
      Need = 1;
    }
  }
  const UINT8 Bits = Kind == SCAN_NUMBER && Report->Bits < 64 ? Report->Bits : (Kind == SCAN_NUMBER ? 64 : 0);
  const UINTN k = Check.SlotCount;
  StrictCheck::Slot *At = &Check.Slots[k];
  if (k == 0 || At[-1].Start < Start) {
    // A new slot: this scan is its first, its longest, and its whole one when it ends at a comma or the end.
    if (k == StrictCheck::SlotRoom) return ObserveAny(Report);
    Check.SlotCount = k + 1;
    const bool Whole = End == Check.ParameterUnits || Check.Parameters[End] == u',';
    *At = StrictCheck::Slot{Start, End, End, Bits, Whole ? Need : NoScan, Need};
    return;
  }
  if (At[-1].Start != Start) return TookBefore(Check, Start, End, Need, Bits);
  --At;
  if (Bits != 0) At->Bits = Bits;
  Took(Check, *At, End, Need);
}

// FirstRun's work on a number, for ObserveFirstNumber's cases that ObserveFirst takes.
[[gnu::noinline]] VOID ObserveAnyNumber(const CHAR16 *Text, const CHAR16 *EndAt, UINT64 Value, EFI_STATUS Status,
                                        UINT8 Radix, UINT8 Bits) {
  const SCAN_REPORT Report = {SCAN_NUMBER, Radix, Bits, Status, Text, EndAt, Value, nullptr, 0, nullptr};
  ObserveFirst(&Report);
}

// ObserveFirst for a number, with the report's fields in registers: the common cases (a number that read
// digits and starts a new slot, after the last or before it) here with nothing to save, the rest as a report.
// Every case that goes on is decided before any other work, each passing on what it already knows.
VOID ObserveFirstNumber(const CHAR16 *Text, const CHAR16 *EndAt, UINT64 Value, EFI_STATUS Status, UINT8 Radix,
                        UINT8 ReportBits) {
  if (Status != EFI_SUCCESS) return ObserveAnyNumber(Text, EndAt, Value, Status, Radix, ReportBits);
  StrictCheck &Check = *Running;
  const uintptr_t From = reinterpret_cast<uintptr_t>(Text) - reinterpret_cast<uintptr_t>(Check.RunText);
  const uintptr_t To = reinterpret_cast<uintptr_t>(EndAt) - reinterpret_cast<uintptr_t>(Check.RunText);
  if (To >= Check.RunBytes || From >= To) return ObserveAnyNumber(Text, EndAt, Value, EFI_SUCCESS, Radix, ReportBits);
  const auto Start = static_cast<UINT32>(From / sizeof(CHAR16));
  const auto End = static_cast<UINT32>(To / sizeof(CHAR16));
  // The text of a 0 read from digits ends in its last digit, 0.
  if (Value == 0 && Check.Parameters[End - 1] != u'0')
    return ObserveAnyNumber(Text, EndAt, 0, EFI_SUCCESS, Radix, ReportBits);
  const UINTN k = Check.SlotCount;
  const bool After = k == 0 || Check.Slots[k - 1].Start < Start;
  if (After ? k == StrictCheck::SlotRoom : Check.Slots[k - 1].Start == Start)
    return ObserveAnyNumber(Text, EndAt, Value, EFI_SUCCESS, Radix, ReportBits);
  const auto Need = static_cast<UINT8>(Value != 0 ? 64 - __builtin_clzll(Value) : 1);
  const UINT8 Bits = ReportBits < 64 ? ReportBits : 64;
  if (!After) return TookBefore(Check, Start, End, Need, Bits);
  // A new slot: this scan is its first, its longest, and its whole one when it ends at a comma or the end.
  Check.SlotCount = k + 1;
  const bool Whole = End == Check.ParameterUnits || Check.Parameters[End] == u',';
  Check.Slots[k] = StrictCheck::Slot{Start, End, End, Bits, Whole ? Need : NoScan, Need};
}

// The first run's observer: it takes of NextParameter's reports only the empty last parameter's.
void WatchFirst(StrictCheck &Check) {
  Running = &Check;
  ScanObserver = ObserveFirst;
  ScanNumberObserver = ObserveFirstNumber;
  ScanLastParameters = FALSE;
}

// The common case, settled from the first run's slots alone with no memory of its own: each non-empty
// parameter taken whole by a scan at its start (so the reader took every one), and each number of such a
// scan within the width its reader reported. False sends the node to the full check, which finds the
// fault, if any, and words it.
bool PlainlyWhole(const StrictCheck &Check) {
  if (Check.SlotsOverflowed) return false;
  const StrictCheck::Slot *Slot = Check.Slots;
  const StrictCheck::Slot *const Last = Check.Slots + Check.SlotCount;
  const CHAR16 *Text = Check.Parameters;
  const UINTN Units = Check.ParameterUnits;
  // Moves Slot to the slot of place At, past the one just used: the next one, or one further on when a
  // scan started inside the piece before. False when At has no slot with a good scan.
  const auto Find = [&](UINTN At) -> bool {
    if (Slot != Last && Slot->Start == At) return Slot->LongestNeed != NoScan;
    while (Slot != Last && Slot->Start < At) ++Slot;
    return Slot != Last && Slot->Start == At && Slot->LongestNeed != NoScan;
  };
  // The pieces in turn, each from the end of the one before: a scan took it whole, or it is empty.
  for (UINTN At = 0;;) {
    if (At == Units) return Units == 0 || Check.EmptyLastHanded;  // an empty last piece: a default if handed out
    if (Text[At] == u',') {
      ++At;  // an empty piece
      continue;
    }
    if (!Find(At)) return false;
    UINTN End = 0;
    if (Slot->WholeNeed != NoScan) {
      if (Slot->Bits < Slot->WholeNeed) return false;
      End = Slot->WholeEnd;
    } else {
      // A piece its reader takes apart itself (the groups of an EUI-64): good scans one after the other,
      // the same one separator between them, to a comma or the end.
      const CHAR16 Separator = Text[Slot->LongestEnd];
      for (UINTN Tiles = 1;; ++Tiles) {
        if (Slot->Bits < Slot->LongestNeed) return false;
        End = Slot->LongestEnd;
        if (End == Units || Text[End] == u',') {
          if (Tiles < 2) return false;
          break;
        }
        ++Slot;
        if (Text[End] != Separator || !Find(End + 1)) return false;
      }
    }
    if (End == Units) return true;
    ++Slot;
    At = End + 1;
  }
}

void FreeWritten(StrictCheck &Check) {
  for (CHAR16 *&Text : Check.Written) {
    Release(*Check.Tables, Text);
    Text = nullptr;
  }
  Check.WrittenMade = false;
}

// Runs the node's reader again on a copy of its parameter text, with the observer set and its output bytes
// kept. The reader builds the same node from the same text; the new one is only released.
bool WatchAgain(StrictCheck &Check) {
  const UINTN Units = Check.ParameterUnits;
  auto *Copy = static_cast<CHAR16 *>(Allocate(*Check.Tables, (Units + 1) * sizeof(CHAR16)));
  if (Copy == nullptr) return false;
  __builtin_memcpy(Copy, Check.Parameters, Units * sizeof(CHAR16));
  Copy[Units] = u'\0';
  Check.Reports.Count = Check.Bytes.Count = 0;
  WatchRun(Check, Copy, Units + 1, ObserveKept);
  EFI_DEVICE_PATH_PROTOCOL *Node = Check.Reader(Copy);
  EndWatch();
  // NextParameter hands the parameters out in turn, writing a NUL over the comma after each.
  Check.HandedCommas = 0;
  for (UINTN i = 0; i < Units; ++i) {
    if (Check.Parameters[i] != u',') continue;
    if (Copy[i] != u'\0') break;
    ++Check.HandedCommas;
  }
  // No node from text that gave one before: the pool had no room, and the reports stop short.
  const bool Built = Node != nullptr;
  Release(*Check.Tables, Node);
  Release(*Check.Tables, Copy);
  return Built && !Check.OutOfMemory && !Check.Reports.Failed;
}

// The node watch of the conversion: the observer is set while the reader runs, and the node it built is
// checked before the conversion goes on.
struct StrictWatch {
  NodeWatch Watch;
  StrictCheck *Check;
};

void BeforeReader(NodeWatch *Watch, const NodeSpan &Span, const CHAR16 *RunText) {
  StrictCheck &Check = *reinterpret_cast<StrictWatch *>(Watch)->Check;
  Check.Span = Span;
  Check.Parameters = Check.Text + Span.Open + 1;
  Check.ParameterUnits = Span.Close - Span.Open - 1;
  Check.SlotCount = 0;
  Check.SlotsOverflowed = Check.ParameterUnits > StrictCheck::SlotUnits;
  Check.EmptyLastHanded = false;
  // The observer is set for the whole conversion (no scan runs outside a reader); only the text moves.
  Check.RunText = RunText;
  Check.RunBytes = (Span.Close - Span.Open) * sizeof(CHAR16);
}

// The full check of a node PlainlyWhole did not settle: the verdict, and the problem when there is one. It
// words what it finds with the scans' output bytes, so the reader runs again, watched, to keep them.
DEVICE_PATH_RESULT CheckNodeInFull(StrictCheck &Check) {
  if (!Check.FullChecked) {
    Check.FullChecked = true;
    Check.Order.Start(Check.Tables);
    Check.Spare.Start(Check.Tables);
    Check.Reports.Start(Check.Tables);
    Check.Bytes.Start(Check.Tables);
    Check.Pieces.Start(Check.Tables);
    Check.Reports.StartIn(Check.ReportRoom, sizeof Check.ReportRoom / sizeof Check.ReportRoom[0]);
    Check.Bytes.StartIn(Check.ByteRoom, sizeof Check.ByteRoom);
    Check.Written[0] = Check.Written[1] = nullptr;
    Check.WrittenMade = false;
  }
  if (!WatchAgain(Check)) return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Check.Span.Start);
  if (Check.WorkLimit == 0) Check.WorkLimit = (UINTN{1} << 24) + 64 * Length(Check.Text);
  Complaint C(Check.Tables);
  const bool Found = CheckNode(Check, C);
  FreeWritten(Check);
  if (Check.OutOfMemory || (Found && (C.Message.Failed || C.Reading.Failed))) {
    C.Message.Free();
    C.Reading.Free();
    return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Check.Span.Start);
  }
  if (!Found) return Success();
  STRICT_READING_PROBLEM &Problem = *Check.Problem;
  const Piece *P = C.Index == NoIndex ? nullptr : &Check.Pieces.Items[C.Index];
  const UINTN Column = Check.Span.Open + 1 + (P != nullptr ? P->Start : 0);
  Problem.Column = C.Index == NoIndex ? Check.Span.Open + 1 : Column;
  Problem.Parameter = C.Index == NoIndex ? 0 : C.Index + 1;
  Problem.KeywordStart = Check.Span.Start;
  Problem.KeywordLength = Check.Span.Open - Check.Span.Start;
  Problem.ParameterStart = P != nullptr ? Column : Check.Span.Open + 1;
  Problem.ParameterLength = P != nullptr ? P->End - P->Start : Check.ParameterUnits;
  Problem.Unchecked = C.Unchecked ? TRUE : FALSE;
  // The message and the reading in one block: the reading follows the message's NUL.
  const UINTN MessageUnits = C.Message.Count;
  if (C.HasReading) {
    C.Message.Push(u'\0');
    C.Message.Units(C.Reading.Items, C.Reading.Count);
  }
  C.Reading.Free();
  Problem.Message = C.Message.Finish();
  if (Problem.Message == nullptr) return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Check.Span.Start);
  Problem.Reading = C.HasReading ? Problem.Message + MessageUnits + 1 : nullptr;
  return Failure(EFI_INVALID_PARAMETER, C.Unchecked ? "too much to check strictly" : "parameter not taken whole",
                 Problem.Column);
}

// The full check runs readers unwatched (but for its one watched run), then the first run's watch goes on.
[[gnu::noinline]] DEVICE_PATH_RESULT CheckInFull(StrictCheck &Check) {
  EndWatch();
  const DEVICE_PATH_RESULT Result = CheckNodeInFull(Check);
  WatchFirst(Check);
  return Result;
}

DEVICE_PATH_RESULT AfterReader(NodeWatch *Watch, const KEYWORD_READER_ROW *Row, const EFI_DEVICE_PATH_PROTOCOL *Node) {
  StrictCheck &Check = *reinterpret_cast<StrictWatch *>(Watch)->Check;
  // A node that cannot be built is the conversion's own failure.
  if (Node == nullptr) return Success();
  if (Check.OutOfMemory) return Failure(EFI_OUT_OF_RESOURCES, "out of memory", Check.Span.Start);
  Check.Reader = Row->Reader;
  Check.Node = Node;
  if (PlainlyWhole(Check)) return Success();
  return CheckInFull(Check);
}

}  // namespace
}  // namespace paths

using namespace paths;

extern "C" DEVICE_PATH_RESULT DevicePathFromTextStrict(const CHAR16 *Text, const DEVICE_PATH_TABLES *Tables,
                                                       EFI_DEVICE_PATH_PROTOCOL **Path, UINTN *PathSize,
                                                       STRICT_READING_PROBLEM *Problem) {
  if (Problem != nullptr) *Problem = STRICT_READING_PROBLEM{};
  if (Problem == nullptr || Tables == nullptr || Text == nullptr) {
    if (Path != nullptr) *Path = nullptr;
    if (PathSize != nullptr) *PathSize = 0;
    return Failure(EFI_INVALID_PARAMETER, "missing argument", 0);
  }
  StrictCheck Check;
  Check.Tables = Tables;
  Check.Text = Text;
  Check.Problem = Problem;
  // Extra runs of readers are needed only for parameters no scan took whole or whose field the reader does
  // not report; their work is bounded by a multiple of the text, so a long ordinary path always passes.
  Check.WorkLimit = 0;  // set when the full check first runs
  StrictWatch Watch{{BeforeReader, AfterReader}, &Check};
  WatchFirst(Check);
  const DEVICE_PATH_RESULT Result = ReadPathText(Text, Tables, &Watch.Watch, Path, PathSize);
  EndWatch();
  if (Check.FullChecked) {
    Check.Reports.Free();
    Check.Order.Free();
    Check.Spare.Free();
    Check.Bytes.Free();
    Check.Pieces.Free();
  }
  return Result;
}
