// Shared pieces of devpath's boot-entry commands.
#include "CommandSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "FirmwareServices.h"
#include "HexReading.h"
#include "HostFirmware.h"
#include "OutputFile.h"
#include "TextEncoding.h"

namespace devpath {

DEVICE_PATH_TABLES BindLibrary() {
  // Once a run: a reset clears the pool's books, which costs more than converting a path, and every
  // caller frees what it allocates, so later calls (one a line of -f) find the pool as the first left it.
  static const bool Bound = [] {
    host::Reset();
    DriverSystemTable = host::SystemTable();
    DriverBootServices = host::BootServices();
    DriverRuntimeServices = host::RuntimeServices();
    return true;
  }();
  static_cast<void>(Bound);
  return DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, host::BootServices()};
}

namespace {

// Standard output passed through and counted, so that a failure can tell whether its command has printed
// anything yet.
class CountingBuffer : public std::streambuf {
 public:
  explicit CountingBuffer(std::streambuf *Inner) : Inner(Inner) {}
  size_t Count = 0;

 protected:
  int_type overflow(int_type c) override {
    if (traits_type::eq_int_type(c, traits_type::eof())) return Inner->pubsync() == 0 ? 0 : traits_type::eof();
    ++Count;
    return Inner->sputc(traits_type::to_char_type(c));
  }
  std::streamsize xsputn(const char *Text, std::streamsize Size) override {
    const std::streamsize Put = Inner->sputn(Text, Size);
    Count += static_cast<size_t>(Put);
    return Put;
  }
  int sync() override { return Inner->pubsync(); }

 private:
  std::streambuf *Inner;
};

CountingBuffer *Counter = nullptr;
bool JsonWanted = false;

// {"error":{"message":...,"offset":null}} for a --json command that fails before it printed its object.
void JsonFailure(const std::string &Message) {
  if (!JsonWanted || (Counter != nullptr && Counter->Count != 0)) return;
  std::cout << "{\"error\":{\"message\":" << JsonString(Message) << ",\"offset\":null}}\n";
}

}  // namespace

void CountStandardOutput() {
  static CountingBuffer Buffer(std::cout.rdbuf());
  Counter = &Buffer;
  std::cout.rdbuf(&Buffer);
}

int Fail(const std::string &Command, const std::string &Message) {
  std::cerr << "devpath: " << Command << ": " << Message << "\n";
  JsonFailure(Message);
  return Failed;
}

int FailOutOfMemory(const std::string &Command) {
  // Little is allocated here: the failed request has been unwound, and the texts are short.
  std::cerr << "devpath: " << Command << ": out of memory\n";
  if (JsonWanted && (Counter == nullptr || Counter->Count == 0))
    std::cout << "{\"error\":{\"message\":\"out of memory\",\"offset\":null}}\n";
  return Failed;
}

int Usage(const std::string &Message, const char *Text) {
  // Text starts "usage: devpath COMMAND ..."; the main usage names no command of its own.
  const std::string_view Start = "usage: devpath ";
  std::string_view Rest(Text);
  std::string Command;
  if (Rest.substr(0, Start.size()) == Start) {
    Rest.remove_prefix(Start.size());
    Command = std::string(Rest.substr(0, Rest.find_first_of(" \n")));
  }
  if (Command.empty() || Command == "COMMAND") Command.clear();
  // The message may quote an argument: escaped, it stays one line.
  std::cerr << "devpath: " << ForTerminal(Message) << " (see 'devpath help" << (Command.empty() ? "" : " ") << Command
            << "')\n";
  JsonFailure(Message);
  return UsageError;
}

std::optional<int> ParseArguments(const std::string &Command, const char *UsageText,
                                  const std::vector<OptionRule> &Rules, const std::vector<std::string> &Arguments,
                                  ParsedArguments &Parsed) {
  // Known before any option is checked, so that even a usage error answers --json with JSON.
  const bool TakesJson =
      std::any_of(Rules.begin(), Rules.end(), [](const OptionRule &R) { return std::string(R.Name) == "--json"; });
  const auto End = std::find(Arguments.begin(), Arguments.end(), "--");
  JsonWanted = TakesJson && std::find(Arguments.begin(), End, "--json") != End;
  const auto Misused = [&](const std::string &Message) { return Usage(Command + ": " + Message, UsageText); };
  bool Options = true;
  for (size_t i = 0; i < Arguments.size(); ++i) {
    const std::string &Argument = Arguments[i];
    if (!Options || Argument.size() < 2 || Argument[0] != '-') {
      Parsed.Operands.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      Options = false;
      continue;
    }
    if (Argument == "--help" || Argument == "-h") {
      std::cout << UsageText;
      return Ok;
    }
    const OptionRule *Rule = nullptr;
    for (const OptionRule &Candidate : Rules)
      if (Argument == Candidate.Name) Rule = &Candidate;
    if (Rule == nullptr) return Misused("unknown option " + Argument);
    if (Parsed.Has(Argument) && !Rule->Repeatable) return Misused(Argument + " given twice");
    std::string Value;
    if (Rule->Value != nullptr) {
      if (i + 1 == Arguments.size()) return Misused(Argument + " needs a " + Rule->Value);
      Value = Arguments[++i];
      if (Value.empty()) return Misused(Argument + " needs a " + Rule->Value + ", not an empty name");
    }
    Parsed.Options[Argument].push_back(Value);
  }
  return std::nullopt;
}

namespace {

// Hex text, dumps included, is printable ASCII and white space: any other byte ends it.
bool CanBeInHex(uint8_t c) { return (c >= 0x20 && c < 0x7F) || (c >= '\t' && c <= '\r'); }

}  // namespace

// A file name comes from outside too: shown escaped, it keeps the message one line.
std::string InputName(const std::string &File) { return File == "-" ? "standard input" : ForTerminal(File); }

std::optional<std::vector<uint8_t>> ReadInput(const std::string &File, bool StopAtNonHex, std::string &Error) {
  const bool Standard = File == "-";
  const std::string Name = InputName(File);
  errno = 0;
  std::FILE *In = Standard ? stdin : std::fopen(File.c_str(), "rb");
  if (In == nullptr) {
    // Read at once: building the message may allocate, and a failed open for lack of memory may set none.
    const int Cause = errno;
    Error = "cannot open " + Name + ": " + (Cause != 0 ? std::strerror(Cause) : "out of memory");
    return std::nullopt;
  }
  std::vector<uint8_t> Contents;
  int ReadCause = 0;  // errno where a read came up short
  uint8_t Block[1 << 16];
  bool Stopped = false;
  while (!Stopped && Contents.size() <= InputLimit) {
    // One byte past the limit is enough to know the input is too long.
    const size_t Want = std::min(sizeof Block, InputLimit + 1 - Contents.size());
    errno = 0;
    const size_t Got = std::fread(Block, 1, Want, In);
    if (Got < Want) ReadCause = errno;
    if (Got == 0) break;
    size_t Keep = Got;
    for (size_t i = 0; StopAtNonHex && !Stopped && i < Got; ++i) {
      if (CanBeInHex(Block[i])) continue;
      Keep = i + 1;
      Stopped = true;
    }
    Contents.insert(Contents.end(), Block, Block + Keep);
  }
  const bool ReadFailed = std::ferror(In) != 0;
  const int Cause = ReadCause != 0 ? ReadCause : EIO;
  if (!Standard) std::fclose(In);
  if (ReadFailed) {
    Error = "cannot read " + Name + ": " + std::strerror(Cause);
    return std::nullopt;
  }
  if (Contents.size() > InputLimit) {
    Error = Name + " is larger than the input limit of 4 MiB (" + std::to_string(InputLimit) + " bytes)";
    return std::nullopt;
  }
  return Contents;
}

bool ForEachLine(const std::string &File, const std::function<void(size_t Number, std::string_view Line)> &Each,
                 std::string &Error) {
  const bool Standard = File == "-";
  const std::string Name = InputName(File);
  std::FILE *In = Standard ? stdin : std::fopen(File.c_str(), "rb");
  if (In == nullptr) {
    Error = "cannot open " + Name + ": " + std::strerror(errno);
    return false;
  }
  std::string Line;  // the line read so far; its room is kept from line to line
  std::vector<char> Block(size_t{1} << 16);
  size_t Number = 1;
  bool TooLong = false;
  const auto Finish = [&]() {
    if (!Line.empty() && Line.back() == '\r') Line.pop_back();
    Each(Number++, Line);
    Line.clear();
  };
  for (;;) {
    const size_t Got = std::fread(Block.data(), 1, Block.size(), In);
    if (Got == 0) break;
    const char *At = Block.data();
    const char *const End = At + Got;
    while (At < End) {
      const auto *Newline = static_cast<const char *>(std::memchr(At, '\n', static_cast<size_t>(End - At)));
      const char *const Stop = Newline != nullptr ? Newline : End;
      // The line's newline and a CR before it are not part of it, so a CR may lie just past the limit.
      const size_t Room = InputLimit + 2 - Line.size();
      Line.append(At, std::min(static_cast<size_t>(Stop - At), Room));
      if (Line.size() > InputLimit + 1 || (Line.size() == InputLimit + 1 && Line.back() != '\r')) {
        TooLong = true;
        break;
      }
      if (Newline == nullptr) break;
      Finish();
      At = Newline + 1;
    }
    if (TooLong) break;
  }
  const bool ReadFailed = !TooLong && std::ferror(In) != 0;
  const int Cause = errno;
  if (!Standard) std::fclose(In);
  if (TooLong) {
    Error = Name + ": line " + std::to_string(Number) + " is longer than the line limit of 4 MiB (" +
            std::to_string(InputLimit) + " bytes); the rest is not read";
    return false;
  }
  if (ReadFailed) {
    Error = "cannot read " + Name + ": " + std::strerror(Cause);
    return false;
  }
  // A final newline ends the last line; text after it is one more line.
  if (!Line.empty()) Finish();
  return true;
}

bool IsSkippedLine(std::string_view Line) {
  const size_t First = Line.find_first_not_of(" \t\r\v\f");
  return First == std::string_view::npos || Line[First] == '#';
}

std::optional<std::string> ReadHex(std::string_view Text, std::vector<uint8_t> &Bytes) {
  Bytes.resize(Text.size() / 2 + 1);
  const HEX_TEXT_RESULT Result = ReadHexText(Text.data(), Text.size(), Bytes.data(), Bytes.size(), nullptr);
  Bytes.resize(Result.Size);
  if (!EFI_ERROR(Result.Status)) return std::nullopt;
  Bytes.clear();
  // A hex text may span many lines (a dump): past the first the place names its line too.
  const size_t LineStart = Text.rfind('\n', Result.Position == 0 ? 0 : Result.Position - 1);
  const size_t Start = LineStart == std::string_view::npos || Result.Position == 0 ? 0 : LineStart + 1;
  size_t Line = 1;
  for (size_t i = 0; i < Start; ++i) Line += Text[i] == '\n' ? 1 : 0;
  const std::string Place = (Line > 1 ? "line " + std::to_string(Line) + ", " : std::string()) + "column " +
                            std::to_string(Result.Position - Start + 1);
  switch (Result.Fault) {
    case HEX_FAULT_NOT_HEX: {
      const auto c = static_cast<unsigned char>(Text[Result.Position]);
      char Byte[16];
      std::snprintf(Byte, sizeof Byte, "byte 0x%02X", static_cast<unsigned>(c));
      const std::string Shown = c >= 0x20 && c < 0x7F ? std::string("'") + static_cast<char>(c) + "'" : Byte;
      return "not a hex digit: " + Shown + " at " + Place;
    }
    case HEX_FAULT_ODD_DIGITS:
      return "odd number of hex digits: the last one is at " + Place;
    case HEX_FAULT_NOT_DUMP_LINE:
      return std::string(Result.Message) + " at line " + std::to_string(Line);
    default:
      return std::string(Result.Message) + " at " + Place;
  }
}

bool WriteOutput(const std::string &File, const std::vector<uint8_t> &Bytes, std::string &Error) {
  if (File == "-") {
    std::cout.write(reinterpret_cast<const char *>(Bytes.data()), static_cast<std::streamsize>(Bytes.size()));
    return true;
  }
  const int Descriptor = OpenOutputFile(File, OutputRules{}, Error);
  if (Descriptor < 0) return false;
  return WriteAndClose(Descriptor, File, std::string_view(reinterpret_cast<const char *>(Bytes.data()), Bytes.size()),
                       false, Error);
}

namespace {

constexpr bool IsWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// Letters folded to lower case, for matching keywords that differ only in case.
char16_t Folded(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; }

// Edits (insert, delete, change a character, case ignored) from A to B, or Limit + 1 once they pass Limit.
size_t Distance(std::u16string_view A, std::u16string_view B, size_t Limit) {
  if ((A.size() > B.size() ? A.size() - B.size() : B.size() - A.size()) > Limit) return Limit + 1;
  std::vector<size_t> Row(B.size() + 1);
  for (size_t j = 0; j <= B.size(); ++j) Row[j] = j;
  for (size_t i = 1; i <= A.size(); ++i) {
    size_t Diagonal = Row[0], Least = Row[0] = i;
    for (size_t j = 1; j <= B.size(); ++j) {
      const size_t Above = Row[j];
      Row[j] = std::min({Row[j] + 1, Row[j - 1] + 1, Diagonal + (Folded(A[i - 1]) == Folded(B[j - 1]) ? 0 : 1)});
      Diagonal = Above;
      Least = std::min(Least, Row[j]);
    }
    if (Least > Limit) return Limit + 1;
  }
  return std::min(Row[B.size()], Limit + 1);
}

// The keywords nearest to Word: the one that matches but for letter case alone when there is one, else up to
// three within a few edits, or that begin with Word or that Word begins with, nearest first.
std::vector<std::string> NearestKeywords(std::u16string_view Word, const KEYWORD_READER_ROW *Readers) {
  const auto Prefix = [](std::u16string_view Short, std::u16string_view Long) {
    if (Short.size() < 2 || Short.size() > Long.size()) return false;
    for (size_t i = 0; i < Short.size(); ++i)
      if (Folded(Short[i]) != Folded(Long[i])) return false;
    return true;
  };
  const size_t Limit = Word.size() <= 4 ? 1 : 2;
  std::vector<std::pair<size_t, std::u16string_view>> Near;
  for (const KEYWORD_READER_ROW *Row = Readers; Row->Keyword != nullptr; ++Row) {
    const std::u16string_view Keyword(Row->Keyword);
    const size_t Edits = Distance(Word, Keyword, Limit);
    if (Edits == 0) return {Utf8Of(std::u16string(Keyword))};
    if (Edits <= Limit || Prefix(Word, Keyword) || Prefix(Keyword, Word)) Near.emplace_back(Edits, Keyword);
  }
  std::stable_sort(Near.begin(), Near.end(), [](const auto &A, const auto &B) { return A.first < B.first; });
  std::vector<std::string> Names;
  for (size_t i = 0; i < Near.size() && i < 3; ++i) Names.push_back(Utf8Of(std::u16string(Near[i].second)));
  return Names;
}

// "(did you mean Pci or PcieRoot?)", or nothing when no keyword is near.
std::string KeywordHint(std::u16string_view Word, const KEYWORD_READER_ROW *Readers) {
  const std::vector<std::string> Names = NearestKeywords(Word, Readers);
  std::string Hint;
  for (size_t i = 0; i < Names.size(); ++i)
    Hint += (i == 0 ? "(did you mean " : i + 1 == Names.size() ? " or " : ", ") + Names[i];
  return Names.empty() ? Hint : Hint + "?)";
}

}  // namespace

namespace {

// The strict-reading message as shown: the parameter it quotes goes through Quote (cut, controls escaped),
// and the rest through ForTerminal.
std::string ShownProblem(const STRICT_READING_PROBLEM &Problem, const std::u16string &Text) {
  const std::u16string Message(Problem.Message);
  const std::u16string_view Parameter =
      std::u16string_view(Text).substr(Problem.ParameterStart, Problem.ParameterLength);
  const std::u16string Quoted = u"'" + std::u16string(Parameter) + u"'";
  const size_t At = Parameter.empty() ? std::u16string::npos : Message.find(Quoted);
  if (At == std::u16string::npos) return ForTerminal(Utf8Of(Message));
  return ForTerminal(Utf8Of(Message.substr(0, At))) + Quote(Parameter) +
         ForTerminal(Utf8Of(Message.substr(At + Quoted.size())));
}

}  // namespace

// The message quotes the text: its control characters are escaped, so the line stays one line and cannot
// drive the terminal.
std::string TextError::Line() const {
  std::string Shown = this->Shown.empty() ? ForTerminal(Message) : this->Shown;
  if (Column == 0) return Shown;
  // Strict reading names the column first, as the place of the parameter it describes.
  if (Strict) return "column " + std::to_string(Column) + ": " + Shown;
  return Shown + " at column " + std::to_string(Column) + (Hint.empty() ? "" : " " + Hint);
}

bool ConvertText(std::string_view Utf8, bool Strict, std::vector<uint8_t> &Binary, TextError &Error) {
  Error = TextError{};
  std::u16string Wide;
  if (auto EncodingError = host::Utf8ToUtf16(Utf8, Wide)) {
    Error.Message = EncodingError->Message;
    return false;
  }
  size_t Lead = 0, End = Wide.size();
  while (Lead < End && IsWhiteSpace(Wide[Lead])) ++Lead;
  while (End > Lead && IsWhiteSpace(Wide[End - 1])) --End;
  // The library would read blanks as a file-path node of blanks; the empty text stays the empty path.
  if (!Wide.empty() && Lead == End) {
    Error.Message = "only white space, no path";
    return false;
  }
  const std::u16string Text = Wide.substr(Lead, End - Lead);
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  STRICT_READING_PROBLEM Problem;
  const DEVICE_PATH_RESULT Result = Strict ? DevicePathFromTextStrict(Text.c_str(), &Tables, &Path, &Size, &Problem)
                                           : DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  if (Strict && Problem.Message != nullptr) {
    Error.Message = Utf8Of(Problem.Message);
    Error.Shown = ShownProblem(Problem, Text);
    if (Problem.Unchecked) {
      Error.Message += " (--lenient reads the path as the library does)";
      Error.Shown += " (--lenient reads the path as the library does)";
    }
    Error.Column = Lead + Problem.Column + 1;
    Error.Parameter = Problem.Parameter;
    Error.Keyword = Utf8Of(Text.substr(Problem.KeywordStart, Problem.KeywordLength));
    Error.Strict = true;
    Tables.BootServices->FreePool(Problem.Message);
    return false;
  }
  if (EFI_ERROR(Result.Status)) {
    Error.Message = Result.Message;
    Error.Column = Lead + Result.Position + 1;
    if (Result.Status == EFI_NOT_FOUND && Result.Position < Text.size()) {
      const std::u16string_view Node = std::u16string_view(Text).substr(Result.Position);
      const std::u16string_view Word = Node.substr(0, Node.find(u'('));
      // Named as typed, cut short when long: the message is one line, whatever was given.
      Error.Keyword = Utf8Of(std::u16string(Word));
      Error.Message = "unknown keyword " + Quote(Word);
      Error.Hint = KeywordHint(Word, Tables.Readers);
    }
    return false;
  }
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Path);
  Binary.assign(Bytes, Bytes + Size);
  Tables.BootServices->FreePool(Path);
  return true;
}

bool ConvertText(std::string_view Utf8, bool Strict, std::vector<uint8_t> &Binary, std::string &Error) {
  TextError Fault;
  const bool Converted = ConvertText(Utf8, Strict, Binary, Fault);
  if (!Converted) Error = Fault.Line();
  return Converted;
}

std::string JsonString(const std::string &Text) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Out = "\"";
  for (const char c : Text) {
    const auto Byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      Out += '\\';
      Out += c;
    } else if (c == '\n') {
      Out += "\\n";
    } else if (c == '\t') {
      Out += "\\t";
    } else if (Byte < 0x20 || Byte == 0x7F) {
      Out += "\\u00";
      Out += Digits[Byte >> 4];
      Out += Digits[Byte & 0xF];
    } else {
      Out += c;
    }
  }
  return Out + "\"";
}

std::string Utf8Of(const std::u16string &Text) { return host::Utf16ToUtf8Shown(Text); }

std::u16string Utf16At(const uint8_t *Bytes, size_t Count) {
  std::u16string Text(Count, u'\0');
  for (size_t i = 0; i < Count; ++i) Text[i] = static_cast<char16_t>(Bytes[2 * i] | (Bytes[2 * i + 1] << 8));
  return Text;
}

std::optional<std::vector<std::string>> SplitList(const std::string &List, std::string &Error) {
  std::vector<std::string> Items;
  for (size_t Start = 0;;) {
    const size_t Comma = std::min(List.find(',', Start), List.size());
    if (Comma == Start) {
      Error = List.empty() ? "empty list" : "empty item " + std::to_string(Items.size() + 1) + " in " + Quote(List);
      return std::nullopt;
    }
    Items.push_back(List.substr(Start, Comma - Start));
    if (Comma == List.size()) return Items;
    Start = Comma + 1;
  }
}

std::string LowerHex(const uint8_t *Bytes, size_t Size) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Out;
  Out.reserve(2 * Size);
  for (size_t i = 0; i < Size; ++i) {
    Out += Digits[Bytes[i] >> 4];
    Out += Digits[Bytes[i] & 0xF];
  }
  return Out;
}

}  // namespace devpath
