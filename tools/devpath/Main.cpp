// devpath: UEFI device paths between their text form and their binary form, on the host library.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "HostFirmware.h"
#include "StrictReading.h"
#include "TextEncoding.h"

namespace {

constexpr int Ok = 0, Failed = 1, UsageError = 2;

// Every input (a file, standard input, hex input) is read up to this many bytes; a longer one is refused
// as soon as its next byte arrives, so a stream without end (/dev/zero) stops at once.
constexpr size_t InputLimit = size_t{4} << 20;

constexpr char MainUsage[] =
    "usage: devpath COMMAND [OPTIONS] ARGUMENTS\n"
    "       devpath help [COMMAND]\n"
    "       devpath --version\n"
    "\n"
    "Converts UEFI device paths between their text form and their binary form.\n"
    "\n"
    "commands:\n"
    "  from-text   a text path to its bytes\n"
    "  to-text     the bytes of a path to its text\n"
    "  help        describes devpath or one of its commands\n"
    "\n"
    "'devpath help COMMAND' or 'devpath COMMAND --help' describes a command. '--' ends the options.\n";

constexpr char FromTextUsage[] =
    "usage: devpath from-text [--lenient] [-o FILE] [--] TEXT\n"
    "       devpath from-text [--lenient] -f FILE\n"
    "\n"
    "Reads TEXT, a whole device path (nodes separated by '/', instances by ','), and prints its bytes\n"
    "as lower-case hex on one line. White space around the path is ignored.\n"
    "\n"
    "Every parameter of every node must be read in full: a number all digits of its base that fits its\n"
    "field, hex data of whole bytes, a GUID, an address or a word the node knows; parameters beyond those\n"
    "of the form are an error too. An empty parameter takes the form's default.\n"
    "\n"
    "  -f FILE     read one path a line from FILE ('-': standard input) and print one line for each,\n"
    "              an empty one for a path in error; at most 4 MiB\n"
    "  -o FILE     write the raw bytes to FILE instead ('-': standard output)\n"
    "  --lenient   take parameters as the library does, as firmware would build the path\n";

constexpr char ToTextUsage[] =
    "usage: devpath to-text [OPTIONS] [--] HEX...\n"
    "       devpath to-text [OPTIONS] -f FILE\n"
    "\n"
    "Prints the text of a binary device path, given as hex digits (white space is ignored) or read\n"
    "from FILE.\n"
    "\n"
    "  -f FILE          read the raw bytes of the path from FILE ('-': standard input); at most 4 MiB\n"
    "  --hex-input      FILE holds hex digits, not raw bytes; reading stops at the first other character\n"
    "  --display-only   write the shorter display forms, which may leave fields out\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n";

// The library allocates from the host firmware's pool, as it would from firmware's.
DEVICE_PATH_TABLES BindLibrary() {
  host::Reset();
  DriverSystemTable = host::SystemTable();
  DriverBootServices = host::BootServices();
  DriverRuntimeServices = host::RuntimeServices();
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

bool IsHelp(const std::string &Argument) { return Argument == "--help" || Argument == "-h"; }

// "-" alone is an argument (standard input, or a path text).
bool IsOption(const std::string &Argument) { return Argument.size() > 1 && Argument[0] == '-'; }

// A command's options: each a flag, or one that takes a value.
struct OptionSpec {
  const char *Name;
  const char *Value;  // what the value is ("FILE"), NULL for a flag
};

struct ParsedArguments {
  std::map<std::string, std::string> Options;  // flags map to ""
  std::vector<std::string> Operands;
  bool Has(const std::string &Name) const { return Options.count(Name) != 0; }
};

// Options anywhere until "--", each at most once. Returns the status to end with when parsing ends the
// command (its help, a usage error), nothing when it goes on.
std::optional<int> ParseArguments(const std::string &Command, const char *UsageText,
                                  std::initializer_list<OptionSpec> Specs, const std::vector<std::string> &Arguments,
                                  ParsedArguments &Parsed) {
  bool Options = true;
  for (size_t i = 0; i < Arguments.size(); ++i) {
    const std::string &Argument = Arguments[i];
    if (!Options || !IsOption(Argument)) {
      Parsed.Operands.push_back(Argument);
      continue;
    }
    if (Argument == "--") {
      Options = false;
      continue;
    }
    if (IsHelp(Argument)) {
      std::cout << UsageText;
      return Ok;
    }
    const OptionSpec *Spec = nullptr;
    for (const OptionSpec &Candidate : Specs)
      if (Argument == Candidate.Name) Spec = &Candidate;
    if (Spec == nullptr) return Usage(Command + ": unknown option " + Argument, UsageText);
    if (Parsed.Has(Argument)) return Usage(Command + ": " + Argument + " given twice", UsageText);
    std::string Value;
    if (Spec->Value != nullptr) {
      if (i + 1 == Arguments.size()) return Usage(Command + ": " + Argument + " needs a " + Spec->Value, UsageText);
      Value = Arguments[++i];
      if (Value.empty())
        return Usage(Command + ": " + Argument + " needs a " + Spec->Value + ", not an empty name", UsageText);
    }
    Parsed.Options[Argument] = Value;
  }
  return std::nullopt;
}

std::string InputName(const std::string &File) { return File == "-" ? "standard input" : File; }

bool IsHexOrBlank(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ' ' || c == '\t' ||
         c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Reads File ("-": standard input) through stdio, whose error flag tells a failed read (a directory, a
// closed descriptor) from the end of the file. Past InputLimit bytes the input is refused without reading
// the rest. With StopAtNonHex reading also ends at the first byte that is neither a hex digit nor white
// space; that byte is kept last, for the hex reader to name.
std::optional<std::string> ReadInput(const std::string &File, bool StopAtNonHex, std::string &Error) {
  const bool Standard = File == "-";
  const std::string Name = InputName(File);
  std::FILE *In = Standard ? stdin : std::fopen(File.c_str(), "rb");
  if (In == nullptr) {
    Error = "cannot open " + Name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string Contents;
  char Block[1 << 16];
  bool Stopped = false;
  while (!Stopped && Contents.size() <= InputLimit) {
    // One byte past the limit is enough to know the input is too long.
    const size_t Want = std::min(sizeof Block, InputLimit + 1 - Contents.size());
    const size_t Got = std::fread(Block, 1, Want, In);
    if (Got == 0) break;
    size_t Keep = Got;
    if (StopAtNonHex) {
      for (size_t i = 0; i < Got; ++i) {
        if (IsHexOrBlank(Block[i])) continue;
        Keep = i + 1;
        Stopped = true;
        break;
      }
    }
    Contents.append(Block, Keep);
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

constexpr bool IsWhiteSpace(char16_t c) {
  return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r' || c == u'\v' || c == u'\f';
}

// One path text (UTF-8) to its bytes. White space around it is dropped, but columns still count from the
// start of the text as given. On failure Error says what went wrong and where.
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
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  if (EFI_ERROR(Result.Status)) {
    Error = std::string(Result.Message) + " at column " + std::to_string(Lead + Result.Position + 1);
    return false;
  }
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Path);
  Binary.assign(Bytes, Bytes + Size);
  Tables.BootServices->FreePool(Path);
  if (Strict) {
    if (const auto Complaint = devpath::CheckStrict(Text, Tables)) {
      Error = "column " + std::to_string(Lead + Complaint->Position + 1) + ": " + Complaint->Message;
      return false;
    }
  }
  return true;
}

// -f: one path a line, one line of output for each (an empty one for a path in error, so output lines stay
// beside their input lines); every line is tried and the status tells whether any failed.
int FromTextLines(const std::string &File, bool Strict) {
  std::string Error;
  const std::optional<std::string> Contents = ReadInput(File, false, Error);
  if (!Contents) return Fail("from-text", Error);
  int Status = Ok;
  std::string_view Rest = *Contents;
  for (size_t Line = 1; !Rest.empty(); ++Line) {
    const size_t Newline = Rest.find('\n');
    const std::string_view Text = Rest.substr(0, Newline);
    Rest.remove_prefix(Newline == std::string_view::npos ? Rest.size() : Newline + 1);
    std::vector<uint8_t> Binary;
    if (ConvertText(Text, Strict, Binary, Error)) {
      std::cout << host::LowerHex(Binary) << "\n";
    } else {
      std::cout << "\n";
      Status = Fail("from-text", InputName(File) + ": line " + std::to_string(Line) + ": " + Error);
    }
  }
  return Status;
}

int FromText(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("from-text", FromTextUsage, {{"-o", "FILE"}, {"-f", "FILE"}, {"--lenient", nullptr}},
                                   Arguments, Parsed))
    return *Status;
  const bool Strict = !Parsed.Has("--lenient");
  if (Parsed.Has("-f")) {
    if (!Parsed.Operands.empty()) return Usage("from-text takes TEXT or -f FILE, not both", FromTextUsage);
    if (Parsed.Has("-o")) return Usage("from-text: -o goes with one TEXT, not with -f", FromTextUsage);
    return FromTextLines(Parsed.Options["-f"], Strict);
  }
  if (Parsed.Operands.size() != 1) return Usage("from-text takes one TEXT", FromTextUsage);

  std::vector<uint8_t> Binary;
  std::string Error;
  if (!ConvertText(Parsed.Operands[0], Strict, Binary, Error)) return Fail("from-text", Error);
  if (!Parsed.Has("-o")) {
    std::cout << host::LowerHex(Binary) << "\n";
    return Ok;
  }
  const std::string &OutputFile = Parsed.Options["-o"];
  if (OutputFile == "-") {
    std::cout.write(reinterpret_cast<const char *>(Binary.data()), static_cast<std::streamsize>(Binary.size()));
    return Ok;
  }
  std::ofstream Out(OutputFile, std::ios::binary | std::ios::trunc);
  if (!Out) return Fail("from-text", "cannot open " + OutputFile + ": " + std::strerror(errno));
  Out.write(reinterpret_cast<const char *>(Binary.data()), static_cast<std::streamsize>(Binary.size()));
  Out.close();
  if (!Out) return Fail("from-text", "cannot write " + OutputFile + ": " + std::strerror(errno));
  return Ok;
}

int ToText(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments(
          "to-text", ToTextUsage,
          {{"-f", "FILE"}, {"--hex-input", nullptr}, {"--display-only", nullptr}, {"--no-shortcuts", nullptr}},
          Arguments, Parsed))
    return *Status;
  const bool HaveFile = Parsed.Has("-f");
  const bool HexInput = Parsed.Has("--hex-input");
  if (HaveFile && !Parsed.Operands.empty()) return Usage("to-text takes HEX or -f FILE, not both", ToTextUsage);
  if (!HaveFile && Parsed.Operands.empty()) return Usage("to-text needs HEX or -f FILE", ToTextUsage);
  if (HexInput && !HaveFile) return Usage("to-text: --hex-input goes with -f FILE", ToTextUsage);

  std::vector<uint8_t> Binary;
  if (HaveFile) {
    std::string Error;
    const std::optional<std::string> Contents = ReadInput(Parsed.Options["-f"], HexInput, Error);
    if (!Contents) return Fail("to-text", Error);
    if (HexInput) {
      if (auto HexError = host::HexToBytes(*Contents, Binary)) return Fail("to-text", HexError->Message);
    } else {
      Binary.assign(Contents->begin(), Contents->end());
    }
  } else {
    // Several arguments read as one hex text, joined by blanks, so "01 05 06 00" needs no quotes.
    std::string Hex;
    for (const std::string &Operand : Parsed.Operands) Hex += (Hex.empty() ? "" : " ") + Operand;
    if (auto HexError = host::HexToBytes(Hex, Binary)) return Fail("to-text", HexError->Message);
  }

  const DEVICE_PATH_TABLES Tables = BindLibrary();
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Result =
      DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary.data()), Binary.size(),
                       Parsed.Has("--display-only"), !Parsed.Has("--no-shortcuts"), &Tables, &Text);
  if (EFI_ERROR(Result.Status))
    return Fail("to-text", std::string(Result.Message) + " at byte offset " + std::to_string(Result.Position));
  const std::u16string Wide = Text;
  Tables.BootServices->FreePool(Text);
  std::string Utf8;
  if (auto Error = host::Utf16ToUtf8(Wide, Utf8)) return Fail("to-text", Error->Message + " of the text");
  std::cout << Utf8 << "\n";
  return Ok;
}

// "devpath help [--] [COMMAND]".
int Help(std::vector<std::string> Arguments) {
  if (!Arguments.empty() && Arguments[0] == "--") Arguments.erase(Arguments.begin());
  if (Arguments.empty()) {
    std::cout << MainUsage;
    return Ok;
  }
  if (Arguments.size() > 1) return Usage("help takes at most one COMMAND", MainUsage);
  const std::string &Command = Arguments[0];
  if (Command == "from-text") {
    std::cout << FromTextUsage;
  } else if (Command == "to-text") {
    std::cout << ToTextUsage;
  } else if (Command == "help") {
    std::cout << MainUsage;
  } else {
    return Usage("help: unknown command " + Command, MainUsage);
  }
  return Ok;
}

int Run(const std::vector<std::string> &Arguments) {
  if (Arguments.empty()) return Usage("no command given", MainUsage);
  const std::string &Command = Arguments[0];
  const std::vector<std::string> Rest(Arguments.begin() + 1, Arguments.end());
  if (IsHelp(Command)) {
    std::cout << MainUsage;
    return Ok;
  }
  if (Command == "--version") {
    std::cout << "devpath " PCIHOOK_VERSION "\n";
    return Ok;
  }
  if (Command == "help") return Help(Rest);
  if (Command == "from-text") return FromText(Rest);
  if (Command == "to-text") return ToText(Rest);
  return Usage("unknown command " + Command, MainUsage);
}

}  // namespace

int main(int Count, char **Values) {
  const int Status = Run(std::vector<std::string>(Values + 1, Values + Count));
  // Standard output is buffered: a write that fails (a full disk) shows only here, and must not pass as
  // success.
  errno = 0;
  std::cout.flush();
  if (!std::cout) {
    std::cerr << "devpath: cannot write standard output" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "")
              << "\n";
    return Status == Ok ? Failed : Status;
  }
  return Status;
}
