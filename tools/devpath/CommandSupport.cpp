// Shared pieces of devpath's boot-entry commands.
#include "CommandSupport.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "FirmwareServices.h"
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

int Fail(const std::string &Command, const std::string &Message) {
  std::cerr << "devpath: " << Command << ": " << Message << "\n";
  return Failed;
}

int Usage(const std::string &Message, const char *Text) {
  std::cerr << "devpath: " << Message << "\n\n" << Text;
  return UsageError;
}

std::optional<int> ParseArguments(const std::string &Command, const char *UsageText,
                                  const std::vector<OptionRule> &Rules, const std::vector<std::string> &Arguments,
                                  ParsedArguments &Parsed) {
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
    if (Rule == nullptr) return Usage(Command + ": unknown option " + Argument, UsageText);
    if (Parsed.Has(Argument) && !Rule->Repeatable) return Usage(Command + ": " + Argument + " given twice", UsageText);
    std::string Value;
    if (Rule->Value != nullptr) {
      if (i + 1 == Arguments.size()) return Usage(Command + ": " + Argument + " needs a " + Rule->Value, UsageText);
      Value = Arguments[++i];
      if (Value.empty())
        return Usage(Command + ": " + Argument + " needs a " + Rule->Value + ", not an empty name", UsageText);
    }
    Parsed.Options[Argument].push_back(Value);
  }
  return std::nullopt;
}

namespace {

bool IsHexOrBlank(uint8_t c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ' ' || c == '\t' ||
         c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

std::string InputName(const std::string &File) { return File == "-" ? "standard input" : File; }

std::optional<std::vector<uint8_t>> ReadInput(const std::string &File, bool StopAtNonHex, std::string &Error) {
  const bool Standard = File == "-";
  const std::string Name = InputName(File);
  std::FILE *In = Standard ? stdin : std::fopen(File.c_str(), "rb");
  if (In == nullptr) {
    Error = "cannot open " + Name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::vector<uint8_t> Contents;
  uint8_t Block[1 << 16];
  bool Stopped = false;
  while (!Stopped && Contents.size() <= InputLimit) {
    // One byte past the limit is enough to know the input is too long.
    const size_t Want = std::min(sizeof Block, InputLimit + 1 - Contents.size());
    const size_t Got = std::fread(Block, 1, Want, In);
    if (Got == 0) break;
    size_t Keep = Got;
    for (size_t i = 0; StopAtNonHex && !Stopped && i < Got; ++i) {
      if (IsHexOrBlank(Block[i])) continue;
      Keep = i + 1;
      Stopped = true;
    }
    Contents.insert(Contents.end(), Block, Block + Keep);
  }
  const bool ReadFailed = std::ferror(In) != 0;
  const int Cause = errno;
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

bool ConvertText(std::string_view Utf8, bool Strict, std::vector<uint8_t> &Binary, std::string &Error) {
  std::u16string Wide;
  if (auto EncodingError = host::Utf8ToUtf16(Utf8, Wide)) {
    Error = EncodingError->Message;
    return false;
  }
  size_t Lead = 0, End = Wide.size();
  while (Lead < End && IsWhiteSpace(Wide[Lead])) ++Lead;
  while (End > Lead && IsWhiteSpace(Wide[End - 1])) --End;
  // The library would read blanks as a file-path node of blanks; the empty text stays the empty path.
  if (!Wide.empty() && Lead == End) {
    Error = "only white space, no path";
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
    Error = "column " + std::to_string(Lead + Problem.Column + 1) + ": " + ShownProblem(Problem, Text);
    if (Problem.Unchecked) Error += " (--lenient reads the path as the library does)";
    Tables.BootServices->FreePool(Problem.Message);
    return false;
  }
  if (EFI_ERROR(Result.Status)) {
    Error = std::string(Result.Message) + " at column " + std::to_string(Lead + Result.Position + 1);
    return false;
  }
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Path);
  Binary.assign(Bytes, Bytes + Size);
  Tables.BootServices->FreePool(Path);
  return true;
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
