// Strict reading: each node's reader runs again under the scanners' observer, and what the scans took is
// held against the parameter texts (StrictReading.h).
#include "StrictReading.h"

#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <vector>

#include "PathSupport.h"
#include "Quoting.h"
#include "TextEncoding.h"
#include "TextScan.h"

namespace devpath {
namespace {

// A scanner's report as the check keeps it: places as offsets into the parameter text the reader ran on,
// and a copy of the output bytes as they were at the report (a reader may scan into its own stack).
struct Taken {
  UINT8 Kind = 0;
  UINT8 Radix = 0;
  EFI_STATUS Status = EFI_SUCCESS;
  size_t Start = 0, End = 0;
  UINT64 Value = 0;
  std::vector<uint8_t> Bytes;
  std::u16string Word;
};

// What one run of a reader gave.
struct ReaderRun {
  std::optional<std::vector<uint8_t>> Node;  // nothing when the reader gave no node
  std::vector<Taken> Reports;
};

// The run in progress: the reader's parameter buffer and where its reports go.
const CHAR16 *RunText = nullptr;
size_t RunUnits = 0;  // code units in RunText, its NUL included
std::vector<Taken> *RunReports = nullptr;

VOID EFIAPI Observe(const SCAN_REPORT *Report) {
  // Only scans of the reader's own parameter text count: a reader may scan a constant text of its own.
  const auto Base = reinterpret_cast<uintptr_t>(RunText);
  const auto At = reinterpret_cast<uintptr_t>(Report->Text);
  const auto End = reinterpret_cast<uintptr_t>(Report->End);
  if (At < Base || End < At || (End - Base) / sizeof(CHAR16) >= RunUnits) return;
  Taken Kept;
  Kept.Kind = Report->Kind;
  Kept.Radix = Report->Radix;
  Kept.Status = Report->Status;
  Kept.Start = (At - Base) / sizeof(CHAR16);
  Kept.End = (End - Base) / sizeof(CHAR16);
  Kept.Value = Report->Value;
  if (Report->Bytes != nullptr) Kept.Bytes.assign(Report->Bytes, Report->Bytes + Report->ByteCount);
  if (Report->Word != nullptr) Kept.Word = Report->Word;
  RunReports->push_back(std::move(Kept));
}

// Each parameter is checked by running its node's reader again on all of the node's parameter text, so
// the work grows with the square of a node's parameter count: an AcpiAdr of a few thousand addresses took
// minutes. Past this many code units handed to readers for one path, strict reading stops with a complaint
// that says so, and --lenient reads the path.
constexpr size_t StrictWorkLimit = size_t{1} << 24;
size_t RunWork = 0;

ReaderRun RunReader(NODE_READER Reader, const std::u16string &Parameters, const DEVICE_PATH_TABLES &Tables,
                    bool Watch) {
  RunWork += Parameters.size() + 1;
  // The reader splits its text in place, so each run gets a fresh copy.
  std::vector<CHAR16> Copy(Parameters.begin(), Parameters.end());
  Copy.push_back(u'\0');
  ReaderRun Run;
  RunText = Copy.data();
  RunUnits = Copy.size();
  RunReports = &Run.Reports;
  if (Watch) ScanObserver = Observe;
  EFI_DEVICE_PATH_PROTOCOL *Node = Reader(Copy.data());
  ScanObserver = nullptr;
  RunReports = nullptr;
  if (Node != nullptr) {
    const auto *Bytes = reinterpret_cast<const uint8_t *>(Node);
    Run.Node.emplace(Bytes, Bytes + (Bytes[2] | Bytes[3] << 8));
    Tables.BootServices->FreePool(Node);
  }
  return Run;
}

struct Piece {
  size_t Start, End;  // [Start, End) in the parameter text
};

// The parameters as NextParameter splits them: at every comma.
std::vector<Piece> SplitParameters(const std::u16string &Parameters) {
  std::vector<Piece> Pieces;
  size_t Start = 0;
  for (size_t i = 0; i <= Parameters.size(); ++i) {
    if (i < Parameters.size() && Parameters[i] != u',') continue;
    Pieces.push_back({Start, i});
    Start = i + 1;
  }
  return Pieces;
}

std::string Utf8(const std::u16string &Text) {
  std::string Out;
  if (host::Utf16ToUtf8(Text, Out)) return "?";
  return Out;
}

std::string Hex(UINT64 Value, bool Prefix) {
  char Text[24];
  std::snprintf(Text, sizeof Text, Prefix ? "0x%" PRIX64 : "%" PRIX64, Value);
  return Text;
}

// Whether the piece writes its number with a "0x" prefix (after the blanks a scanner skips).
bool HasHexPrefix(std::u16string_view Text) {
  while (!Text.empty() && (Text[0] == u' ' || Text[0] == u'\t')) Text.remove_prefix(1);
  return Text.size() >= 2 && Text[0] == u'0' && (Text[1] == u'x' || Text[1] == u'X');
}

// A number in the piece's own style: "0x" and hex digits, bare hex digits for a hex scanner, or decimal.
std::string NumberText(UINT64 Value, const Taken &Number, std::u16string_view Text) {
  if (HasHexPrefix(Text)) return Hex(Value, true);
  if (Number.Radix == 16) return Hex(Value, false);
  return std::to_string(Value);
}

// Whether a number scan that took the whole piece read digits: blanks, or "0x" alone, take text but hold
// no number.
bool HoldsDigits(std::u16string_view Text) {
  while (!Text.empty() && (Text[0] == u' ' || Text[0] == u'\t')) Text.remove_prefix(1);
  if (HasHexPrefix(Text)) Text.remove_prefix(2);
  return !Text.empty();
}

bool AllHexDigits(std::u16string_view Text) {
  for (const char16_t c : Text)
    if (!((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f') || (c >= u'A' && c <= u'F'))) return false;
  return true;
}

bool AllDecimalDigits(std::u16string_view Text) {
  for (const char16_t c : Text)
    if (c < u'0' || c > u'9') return false;
  return true;
}

std::string GuidText(const std::vector<uint8_t> &B) {
  if (B.size() != 16) return "?";
  char Text[40];
  std::snprintf(Text, sizeof Text, "%02X%02X%02X%02X-%02X%02X-%02X%02X-%02X%02X-%02X%02X%02X%02X%02X%02X", B[3], B[2],
                B[1], B[0], B[5], B[4], B[7], B[6], B[8], B[9], B[10], B[11], B[12], B[13], B[14], B[15]);
  return Text;
}

std::string AddressText(const Taken &Address) {
  const std::vector<uint8_t> &B = Address.Bytes;
  std::string Text;
  if (Address.Kind == SCAN_IPV4) {
    for (size_t i = 0; i < B.size(); ++i) Text += (i != 0 ? "." : "") + std::to_string(B[i]);
    return Text;
  }
  char Group[8];
  for (size_t i = 0; i + 1 < B.size(); i += 2) {
    std::snprintf(Group, sizeof Group, "%x", static_cast<unsigned>(B[i] << 8 | B[i + 1]));
    Text += (i != 0 ? ":" : "") + std::string(Group);
  }
  return Text;
}

// One node: its keyword, its reader, its parameter text and where that text starts in the path.
struct NodeCheck {
  const DEVICE_PATH_TABLES &Tables;
  std::u16string Keyword;
  NODE_READER Reader;
  std::u16string Parameters;
  size_t Position;
  ReaderRun First;  // the watched run
  std::vector<Piece> Pieces;

  std::u16string_view TextOf(size_t Start, size_t End) const {
    return std::u16string_view(Parameters).substr(Start, End - Start);
  }
  std::u16string_view TextOf(const Piece &P) const { return TextOf(P.Start, P.End); }

  Complaint Complain(size_t Index, const std::string &Problem) const {
    const Piece &P = Pieces[Index];
    return {Position + P.Start, "parameter " + std::to_string(Index + 1) + " of " + Utf8(Keyword) + ": " +
                                    Quote(TextOf(P)) + " " + Problem};
  }

  // Whether the reader builds the same node with the text at [Start, End) replaced by Text.
  bool SameNodeWith(size_t Start, size_t End, const std::u16string &Text) const {
    std::u16string Changed = Parameters;
    Changed.replace(Start, End - Start, Text);
    return RunReader(Reader, Changed, Tables, false).Node == First.Node;
  }

  // The library's own texts of the node, with shortcuts and without.
  std::vector<std::u16string> WrittenTexts() const {
    std::vector<std::u16string> Texts;
    std::vector<uint8_t> Path = *First.Node;
    Path.insert(Path.end(), {0x7F, 0xFF, 0x04, 0x00});
    for (const BOOLEAN Shortcuts : {TRUE, FALSE}) {
      CHAR16 *Written = nullptr;
      const DEVICE_PATH_RESULT Result =
          DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Path.data()), Path.size(), FALSE,
                           Shortcuts, &Tables, &Written);
      if (EFI_ERROR(Result.Status)) continue;
      Texts.emplace_back(Written);
      Tables.BootServices->FreePool(Written);
    }
    return Texts;
  }

  // The parameters of a written text in the form of Keyword, nothing for a text in another form.
  static std::optional<std::vector<std::u16string>> WrittenParameters(const std::u16string &Text,
                                                                      const std::u16string &Form) {
    const size_t Open = Form.size();
    if (Text.size() < Open + 2 || Text.compare(0, Open, Form) != 0 || Text[Open] != u'(' || Text.back() != u')')
      return std::nullopt;
    const std::u16string Inner = Text.substr(Open + 1, Text.size() - Open - 2);
    std::vector<std::u16string> Parameters;
    for (const Piece &W : SplitParameters(Inner)) Parameters.push_back(Inner.substr(W.Start, W.End - W.Start));
    return Parameters;
  }

  // The library's own text, in the node's form, of the parameter in the piece's place: the piece's text
  // when either shortcut setting writes it so, else the first. A piece that is what the library writes for
  // the very node it reads (a word a reader takes as its fallback, "DHCP" or "None") cannot stand for
  // another node.
  std::optional<std::u16string> WrittenPiece(size_t Index) const {
    std::optional<std::u16string> Found;
    for (const std::u16string &Text : WrittenTexts()) {
      const auto Written = WrittenParameters(Text, Keyword);
      if (!Written || Index >= Written->size()) continue;
      if ((*Written)[Index] == TextOf(Pieces[Index])) return (*Written)[Index];
      if (!Found) Found = (*Written)[Index];
    }
    return Found;
  }

  bool WriterWrites(size_t Index) const { return WrittenPiece(Index) == TextOf(Pieces[Index]); }

  // A number the scanner took in full must also fit the field it fills: it does unless a smaller number,
  // its value cut to fewer bits or the largest of fewer bits, builds the same node. Trying the node rather
  // than knowing the field needs no second description of the 86 forms, and also finds a value a reader
  // narrows to a bit field, clamps or drops.
  std::optional<Complaint> CheckFits(size_t Index, const Taken &Number, size_t Start, size_t End) const {
    const std::u16string_view Text = TextOf(Start, End);
    const bool Overflow = Number.Status != EFI_SUCCESS;
    const UINT64 Value = Overflow ? ~UINT64{0} : Number.Value;
    for (unsigned Bits = 1; Bits < 64 && (Overflow || Value >> Bits != 0); ++Bits) {
      const UINT64 Mask = (UINT64{1} << Bits) - 1;
      for (const UINT64 Smaller : {Value & Mask, Mask}) {
        if (Smaller == Value) continue;
        const std::string Probe = NumberText(Smaller, Number, Text);
        if (SameNodeWith(Start, End, std::u16string(Probe.begin(), Probe.end())))
          return Complain(Index, Part(Start, End) + "is too big for its field (the library reads it as " + Probe + ")");
      }
    }
    if (Overflow)
      return Complain(Index, Part(Start, End) + "is too big for any number (the library reads it as " +
                                 NumberText(Value, Number, Text) + ")");
    return std::nullopt;
  }

  // "has '100', which " for a value inside a piece (a group of an EUI-64), nothing for the whole piece.
  std::string Part(size_t Start, size_t End) const {
    for (const Piece &P : Pieces)
      if (P.Start == Start && P.End == End) return "";
    return "has " + Quote(TextOf(Start, End)) + ", which ";
  }

  // Whether a scan read a whole, good value from Start to its End.
  bool Good(const Taken &Scan) const {
    if (Scan.Status != EFI_SUCCESS || Scan.End <= Scan.Start) return false;
    return Scan.Kind != SCAN_NUMBER || HoldsDigits(TextOf(Scan.Start, Scan.End));
  }

  // A parameter a reader takes apart itself (the groups of an EUI-64): good scans that follow each other
  // with the same one separator between them and cover the piece. Their numbers must fit their fields as
  // well. When a run of good groups ends in one that is not, that group is named.
  std::optional<std::optional<Complaint>> Tiled(size_t Index) const {
    const Piece &P = Pieces[Index];
    std::vector<const Taken *> Tiles;
    CHAR16 Separator = 0;
    for (size_t At = P.Start;;) {
      const Taken *Next = nullptr;
      for (const Taken &Scan : First.Reports)
        if (Scan.Kind != SCAN_PARAMETER && Scan.Start == At && Scan.End <= P.End && Good(Scan) &&
            (Next == nullptr || Scan.End > Next->End))
          Next = &Scan;
      if (Next != nullptr && Next->End == P.End) {
        Tiles.push_back(Next);
        break;
      }
      const bool Separated =
          Next != nullptr && Next->End + 1 < P.End && (Separator == 0 || Parameters[Next->End] == Separator);
      if (!Separated) {
        if (Tiles.size() < 2) return std::nullopt;  // one good scan and a rest is no run of groups
        std::vector<const Taken *> Scans;
        for (const Taken &Scan : First.Reports)
          if (Scan.Kind != SCAN_PARAMETER && Scan.Start == At) Scans.push_back(&Scan);
        size_t End = At;
        while (End < P.End && Parameters[End] != Separator) ++End;
        if (Scans.empty()) return Complain(Index, Part(At, End) + "the library ignores");
        return Misread(Index, Scans, At, End);
      }
      Separator = Parameters[Next->End];
      Tiles.push_back(Next);
      At = Next->End + 1;
    }
    for (const Taken *Tile : Tiles)
      if (Tile->Kind == SCAN_NUMBER)
        if (auto Problem = CheckFits(Index, *Tile, Tile->Start, Tile->End)) return Problem;
    return std::optional<Complaint>();
  }

  // A piece no scan took in full: say what the reader looked for and what it made of the text.
  // Start and End bound the text in question: the piece, or a group inside it.
  Complaint Misread(size_t Index, const std::vector<const Taken *> &Scans, size_t Start, size_t End) const {
    const std::u16string_view Text = TextOf(Start, End);
    std::vector<std::string> Expected;
    std::string Words;
    auto Expect = [&Expected](const std::string &What) {
      for (const std::string &Seen : Expected)
        if (Seen == What) return;
      Expected.push_back(What);
    };
    for (const Taken *Scan : Scans) {
      switch (Scan->Kind) {
        case SCAN_NUMBER:
          Expect("a number");
          break;
        case SCAN_HEX_BYTES:
          Expect(AllHexDigits(Text) ? "hex data of whole bytes" : "hex data");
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
          Words += (Words.empty() ? "" : ", ") + Utf8(Scan->Word);
          break;
        default:
          break;
      }
    }
    if (!Words.empty())
      Expected.push_back(Words.find(',') == std::string::npos ? "the word " + Words : "one of " + Words);
    std::string Problem = Part(Start, End) + "is not ";
    for (size_t i = 0; i < Expected.size(); ++i) Problem += (i == 0 ? "" : " or ") + Expected[i];
    // The last scan is the one whose result the reader kept.
    const Taken &Last = *Scans.back();
    std::string Read;
    switch (Last.Kind) {
      case SCAN_NUMBER:
        Read = NumberText(Last.Value, Last, Text);
        break;
      case SCAN_HEX_BYTES:
        Read = Last.Bytes.empty() ? "no data" : host::LowerHex(Last.Bytes);
        break;
      case SCAN_GUID:
        Read = GuidText(Last.Bytes);
        break;
      case SCAN_IPV4:
      case SCAN_IPV6:
        Read = AddressText(Last);
        break;
      default:
        // A word the reader did not know and no scan after it: what it made of the text shows only in the
        // node, and so in the library's text of it.
        if (auto Written = WrittenPiece(Index)) {
          Read = Utf8(*Written);
        } else if (SameNodeWith(Start, End, u"")) {
          Read = "an empty parameter";
        }
        break;
    }
    if (!Read.empty()) Problem += " (the library reads it as " + Read + ")";
    return Complain(Index, Problem);
  }

  // A parameter no scan starts at: a string, or a field the reader takes apart in its own way (an EISA ID,
  // a parity letter). It must come back as typed in the library's text of the node in the same form. A
  // node written in another form instead: a scan inside the piece (an EISA ID's product number) must take
  // it to its end, and a piece with none must be one of the written parameters. A node that cannot be
  // written at all must at least not be the same without the piece.
  std::optional<Complaint> CheckUnscanned(size_t Index) const {
    const Piece &P = Pieces[Index];
    if (auto Written = WrittenPiece(Index)) {
      if (*Written == TextOf(P)) return std::nullopt;
      return Complain(Index, "is not taken as typed (the library reads it as " + Utf8(*Written) + ")");
    }
    const Taken *Last = nullptr;
    for (const Taken &Scan : First.Reports)
      if (Scan.Kind != SCAN_PARAMETER && Scan.Start > P.Start && Scan.Start <= P.End &&
          (Last == nullptr || Scan.Start > Last->Start || (Scan.Start == Last->Start && Scan.End > Last->End)))
        Last = &Scan;
    if (Last != nullptr) {
      if (Last->End == P.End && Good(*Last))
        return Last->Kind == SCAN_NUMBER ? CheckFits(Index, *Last, Last->Start, P.End) : std::nullopt;
      std::vector<const Taken *> Scans;
      for (const Taken &Scan : First.Reports)
        if (Scan.Kind != SCAN_PARAMETER && Scan.Start == Last->Start) Scans.push_back(&Scan);
      return Misread(Index, Scans, Last->Start, P.End);
    }
    const std::vector<std::u16string> Texts = WrittenTexts();
    if (Texts.empty()) {
      if (!SameNodeWith(P.Start, P.End, u"")) return std::nullopt;
      return Complain(Index, "is ignored here (the library reads it as an empty parameter)");
    }
    for (const std::u16string &Text : Texts) {
      const size_t Open = Text.find(u'(');
      if (Open == std::u16string::npos) continue;
      if (const auto Written = WrittenParameters(Text, Text.substr(0, Open)))
        for (const std::u16string &Parameter : *Written)
          if (Parameter == TextOf(P)) return std::nullopt;
    }
    return Complain(Index, "is not taken as typed (the library writes the node as " + Utf8(Texts.front()) + ")");
  }

  std::optional<Complaint> CheckPiece(size_t Index) const {
    const Piece &P = Pieces[Index];
    std::vector<const Taken *> Scans;
    for (const Taken &Scan : First.Reports)
      if (Scan.Kind != SCAN_PARAMETER && Scan.Start == P.Start) Scans.push_back(&Scan);
    if (Scans.empty()) return CheckUnscanned(Index);
    for (const Taken *Scan : Scans) {
      if (Scan->End == P.End && Good(*Scan))
        return Scan->Kind == SCAN_NUMBER ? CheckFits(Index, *Scan, P.Start, P.End) : std::nullopt;
      // Digits beyond 64 bits: the scanner stops at the one that overflowed.
      const std::u16string_view Rest = TextOf(Scan->End, P.End);
      if (Scan->Kind == SCAN_NUMBER && Scan->Status == EFI_UNSUPPORTED &&
          (Scan->Radix == 16 ? AllHexDigits(Rest) : AllDecimalDigits(Rest)))
        return CheckFits(Index, *Scan, P.Start, P.End);
    }
    if (auto Problem = Tiled(Index)) return *Problem;
    if (WriterWrites(Index)) return std::nullopt;
    return Misread(Index, Scans, P.Start, P.End);
  }

  // Pieces past those the reader took: an error when the node is the same without them. A reader that
  // took the rest of its text in its own way builds a different node, and is left to it.
  std::optional<Complaint> CheckExtra(size_t Index) const {
    const Piece &P = Pieces[Index];
    if (Parameters.empty()) return std::nullopt;
    const std::u16string Without = Parameters.substr(0, Index == 0 ? 0 : P.Start - 1);
    if (RunReader(Reader, Without, Tables, false).Node != First.Node) return std::nullopt;
    if (Index == 0)
      return Complaint{Position, Utf8(Keyword) + " takes no parameters (the library ignores " +
                                     Quote(std::u16string_view(Parameters)) + ")"};
    return Complain(Index, "is beyond the parameters " + Utf8(Keyword) + " takes (the library ignores it)");
  }

  std::optional<Complaint> Check() {
    First = RunReader(Reader, Parameters, Tables, true);
    if (!First.Node) return std::nullopt;  // the conversion itself reports a node that cannot be built
    Pieces = SplitParameters(Parameters);
    for (size_t i = 0; i < Pieces.size(); ++i) {
      bool HandedOut = false;
      for (const Taken &Scan : First.Reports)
        if (Scan.Kind == SCAN_PARAMETER && Scan.Start == Pieces[i].Start) HandedOut = true;
      // NextParameter hands the pieces out in order, so the first one not handed out starts the extras.
      if (!HandedOut) return CheckExtra(i);
      if (Pieces[i].End == Pieces[i].Start) continue;  // the form's default
      if (RunWork > StrictWorkLimit) {
        Complaint TooMuch = Complain(i,
                                     "is past what strict reading can check in a node of so many parameters "
                                     "(--lenient reads the path as the library does)");
        TooMuch.Unchecked = true;
        return TooMuch;
      }
      if (auto Problem = CheckPiece(i)) return Problem;
    }
    return std::nullopt;
  }
};

}  // namespace

std::optional<Complaint> CheckStrict(const std::u16string &Text, const DEVICE_PATH_TABLES &Tables) {
  RunWork = 0;
  // The nodes as the conversion splits them; file-path nodes take their text as it is.
  for (UINTN i = 0;;) {
    paths::NodeSpan Span;
    if (EFI_ERROR(paths::ScanNodeText(Text.c_str(), i, &Span).Status)) return std::nullopt;
    if (Span.Open != paths::NoPosition) {
      const KEYWORD_READER_ROW *Row =
          FindKeywordReader(Tables.Readers, Text.c_str() + Span.Start, Span.Open - Span.Start);
      if (Row != nullptr) {
        NodeCheck Node{Tables,
                       Text.substr(Span.Start, Span.Open - Span.Start),
                       Row->Reader,
                       Text.substr(Span.Open + 1, Span.Close - Span.Open - 1),
                       Span.Open + 1,
                       {},
                       {}};
        if (auto Problem = Node.Check()) return Problem;
      }
    }
    if (Text[Span.End] == u'\0') return std::nullopt;
    i = Span.End + 1;
  }
}

}  // namespace devpath
