/*
 * Turns the corpus text into a list of entries, with a malformed entry reported in its place as an
 * element whose Error is set. The parser is a small state machine fed line by line: it expects a
 * name, then a text, then a bytes line, and adds the entry once the third is accepted. The text
 * and bytes are judged by helpers that return an empty string for a good value and a reason
 * otherwise. Reasons go through one lambda, which records the fault and resets the state.
 */
#include "BootPathCorpus.h"

#include <fstream>
#include <set>

namespace {

bool IsNameUnit(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'); }
bool IsLowerHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); }
// The caller must have checked c with IsLowerHexDigit; 'f' gives 'f' - 'a' + 10 = 15.
unsigned HexValue(char c) { return c <= '9' ? static_cast<unsigned>(c - '0') : static_cast<unsigned>(c - 'a' + 10); }

// Why Hex is not a whole binary path in the file's form, or "" when it is one: lower-case digit pairs,
// nodes whose Length stays within the path, and the end-of-path node last and nowhere else.
std::string BytesFault(const std::string &Hex) {
  if (Hex.size() % 2 != 0) return "odd number of hex digits";
  for (const char c : Hex)
    if (!IsLowerHexDigit(c)) return std::string("not a lower-case hex digit: '") + c + "'";
  std::vector<unsigned> Bytes;
  for (size_t i = 0; i < Hex.size(); i += 2) Bytes.push_back(HexValue(Hex[i]) << 4 | HexValue(Hex[i + 1]));
  // Offset stays at or below Bytes.size(), since a Length past the end is refused, so the
  // subtractions cannot wrap. A Length of at least 4 moves the walk forward, so it ends.
  for (size_t Offset = 0;;) {
    const std::string At = " at byte " + std::to_string(Offset);
    if (Offset == Bytes.size()) return "no end-of-path node 7fff0400";
    if (Bytes.size() - Offset < 4) return "node header runs past the end" + At;
    // Length is little-endian: 7fff0400 holds 04 00, so 0x04 | 0x00 << 8 = 4.
    const size_t Length = Bytes[Offset + 2] | Bytes[Offset + 3] << 8;
    if (Length < 4) return "node Length below 4" + At;
    if (Length > Bytes.size() - Offset) return "node runs past the end" + At;
    // Both bytes must match: a 7F node with another sub-type is walked like an ordinary node.
    if (Bytes[Offset] == 0x7F && Bytes[Offset + 1] == 0xFF) {
      if (Length != 4) return "end-of-path node Length is not 4" + At;
      if (Offset + 4 != Bytes.size()) return "bytes after the end-of-path node" + At;
      return "";
    }
    Offset += Length;
  }
}

// Why Value is no text the file can hold, or "".
std::string TextFault(const std::string &Value) {
  if (Value.empty()) return "empty text";
  // Bytes above 0x7E fail whether char is signed (negative, so below 0x20) or unsigned.
  for (const char c : Value)
    if (c < 0x20 || c > 0x7E) return "text holds a unit that is not printable ASCII";
  return "";
}

}  // namespace

std::vector<BootPathEntry> ParseBootPathCorpus(std::istream &In) {
  enum class Expect { Name, Text, Bytes };
  std::vector<BootPathEntry> Entries;
  std::set<std::string> Names;
  BootPathEntry Entry;
  Expect Next = Expect::Name;
  // After a fault the rest of that entry is passed over, so that one fault is reported once.
  bool Skipping = false;
  size_t LineNumber = 0;

  // Files the fault under the name read so far, if there is one, and drops the half-read entry. It
  // changes the captured state itself, so a caller has nothing to reset.
  auto Fault = [&](size_t Line, const std::string &Message) {
    BootPathEntry Bad;
    Bad.Name = Entry.Name;
    Bad.Line = Line;
    Bad.Error = Message;
    Entries.push_back(Bad);
    Entry = BootPathEntry{};
    Next = Expect::Name;
    Skipping = true;
  };

  for (std::string Line; std::getline(In, Line);) {
    ++LineNumber;
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    // A comment line closes an entry just as a blank line does, so neither may stand between an
    // entry's three lines.
    if (Line.empty() || Line[0] == '#') {
      if (Next != Expect::Name)
        Fault(LineNumber, "the entry of line " + std::to_string(Entry.Line) + " ends before its " +
                              (Next == Expect::Text ? "text" : "bytes") + " line");
      // Clears the flag that Fault has just set, too: the broken entry is already over, so nothing
      // is left to pass over.
      Skipping = false;
      continue;
    }
    // Splits at the first space, so a text keeps its later ones. Without a space the value is
    // empty, which the name, text and bytes checks all refuse.
    const size_t Space = Line.find(' ');
    const std::string Key = Line.substr(0, Space);
    const std::string Value = Space == std::string::npos ? "" : Line.substr(Space + 1);
    if (Skipping && Key != "name") continue;
    Skipping = false;
    switch (Next) {
      case Expect::Name: {
        if (Key != "name") {
          Fault(LineNumber, "expected a name line, found '" + Key + "'");
          break;
        }
        // A badly formed name is not added to Names; a good one stays there even if its entry
        // later proves faulty, so reusing it is still reported.
        bool Valid = !Value.empty();
        for (const char c : Value) Valid = Valid && IsNameUnit(c);
        if (!Valid) {
          Fault(LineNumber, "a name is letters and digits only: '" + Value + "'");
        } else if (!Names.insert(Value).second) {
          Fault(LineNumber, "name used twice: " + Value);
        } else {
          Entry.Name = Value;
          Entry.Line = LineNumber;
          Next = Expect::Text;
        }
        break;
      }
      case Expect::Text:
        if (Key != "text") {
          Fault(LineNumber, "expected the text line, found '" + Key + "'");
        } else if (const std::string Why = TextFault(Value); !Why.empty()) {
          Fault(LineNumber, Why);
        } else {
          Entry.Text = Value;
          Next = Expect::Bytes;
        }
        break;
      case Expect::Bytes:
        if (Key != "bytes") {
          Fault(LineNumber, "expected the bytes line, found '" + Key + "'");
        } else if (const std::string Why = BytesFault(Value); !Why.empty()) {
          Fault(LineNumber, "bytes: " + Why);
        } else {
          Entry.Bytes = Value;
          Entries.push_back(Entry);
          Entry = BootPathEntry{};
          Next = Expect::Name;
        }
        break;
    }
  }
  if (Next != Expect::Name)
    Fault(LineNumber,
          std::string("file ends before the entry's ") + (Next == Expect::Text ? "text" : "bytes") + " line");
  // Faults are elements too, so this fires just when the input held nothing but blank and comment
  // lines.
  if (Entries.empty()) Fault(LineNumber, "no entry in the file");
  return Entries;
}

std::vector<BootPathEntry> ReadBootPathCorpus(const std::string &FileName) {
  std::ifstream In(FileName);
  if (!In) {
    BootPathEntry Missing;
    Missing.Error = "cannot open " + FileName;
    return {Missing};
  }
  return ParseBootPathCorpus(In);
}
