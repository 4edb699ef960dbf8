// devpath: UEFI device paths between their text form and their binary form, on the host library. The
// boot-entry commands and explain live beside it (BootEntries.cpp, Explain.cpp).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "BootCommands.h"
#include "CommandSupport.h"
#include "DeviceLocation.h"
#include "DevicePathText.h"
#include "TextEncoding.h"

namespace {

using devpath::ConvertText;
using devpath::Fail;
using devpath::Failed;
using devpath::InputName;
using devpath::Ok;
using devpath::ParseArguments;
using devpath::ParsedArguments;
using devpath::ReadInput;
using devpath::Usage;
using devpath::WriteOutput;

// Printed on standard output when help is asked for, and handed to Usage when the command line
// names no valid command. The list is kept by hand, apart from the dispatch in Run, so a new
// command needs its line here as well as its branch there.
constexpr char MainUsage[] =
    "usage: devpath COMMAND [OPTIONS] ARGUMENTS\n"
    "       devpath help [COMMAND]\n"
    "       devpath --version\n"
    "\n"
    "Converts UEFI device paths between their text form and their binary form, and reads and changes boot\n"
    "entries. Every change saves the old values first; --dry-run shows a change without making it.\n"
    "\n"
    "commands:\n"
    "  from-text          a text path to its bytes\n"
    "  to-text            the bytes of a path to its text\n"
    "  explain            an annotated table of a binary path, node by node\n"
    "  load-option        decodes a load option (a Boot#### variable)\n"
    "  boot-entries       lists the boot entries of an efivarfs folder\n"
    "  make-load-option   builds a load option into a file\n"
    "  create-entry       creates a boot entry (Boot####, Driver####, SysPrep####) in efivarfs\n"
    "  delete-entry       deletes an entry and takes it out of its order\n"
    "  set-order          sets BootOrder, DriverOrder or SysPrepOrder\n"
    "  set-boot-next      sets BootNext, the entry for the next boot only\n"
    "  clear-boot-next    deletes BootNext\n"
    "  set-timeout        sets Timeout\n"
    "  activate-entry     sets an entry's active attribute\n"
    "  deactivate-entry   clears an entry's active attribute\n"
    "  restore-backup     puts the variables saved before a change back\n"
    "  path-of            the device path of a disk, a partition or a file on this machine\n"
    "  help               describes devpath or one of its commands\n"
    "\n"
    "'devpath help COMMAND' or 'devpath COMMAND --help' describes a command. '--' ends the options.\n"
    "'man devpath' documents every command, its JSON output and its exit statuses.\n";

// The options named here and the list that FromText gives to ParseArguments are separate, so a
// change to one needs the same change in the other.
constexpr char FromTextUsage[] =
    "usage: devpath from-text [--lenient] [--json] [-o FILE] [--] TEXT\n"
    "       devpath from-text [--lenient] [--json] -f FILE\n"
    "\n"
    "Reads TEXT, a whole device path (nodes separated by '/', instances by ','), and prints its bytes\n"
    "as lower-case hex on one line. White space around the path is ignored.\n"
    "\n"
    "Every parameter of every node must be read in full: a number all digits of its base that fits its\n"
    "field, hex data of whole bytes, a GUID, an address or a word the node knows; parameters beyond those\n"
    "of the form are an error too. An empty parameter takes the form's default.\n"
    "\n"
    "  -f FILE     read one path a line from FILE ('-': standard input) and print one line for each,\n"
    "              an empty one for a path in error, a blank line or a '#' line; at most 4 MiB a line\n"
    "  -o FILE     write the raw bytes to FILE instead ('-': standard output)\n"
    "  --json      one JSON object a path: {\"hex\":...} or {\"error\":{...}} (with -f, \"line\" too)\n"
    "  --lenient   take parameters as the library does, as firmware would build the path\n";

constexpr char ToTextUsage[] =
    "usage: devpath to-text [OPTIONS] [--] HEX...\n"
    "       devpath to-text [OPTIONS] -f FILE\n"
    "\n"
    "Prints the text of a binary device path, given as hex (white space, commas, colons, 0x prefixes and\n"
    "xxd or hexdump -C dumps are read) or read from FILE.\n"
    "\n"
    "  -f FILE          read the raw bytes of the path from FILE ('-': standard input); at most 4 MiB\n"
    "  --hex-input      FILE holds hex, not raw bytes\n"
    "  --lines          FILE holds one path a line, in hex (as from-text -f prints them); prints one line\n"
    "                   for each, an empty one for a path in error, a blank line or a '#' line\n"
    "  --json           one JSON object a path: {\"text\":...} or {\"error\":{...}} (with --lines, \"line\" too)\n"
    "  --display-only   write the shorter display forms, which may leave fields out\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n";

bool IsHelp(const std::string &Argument) { return Argument == "--help" || Argument == "-h"; }

// Zero stands for "no value": JsonNumber(0) gives null and JsonNumber(7) gives 7.
// PrintFromTextJson relies on this for an error that has no column or parameter.
std::string JsonNumber(size_t Value) { return Value == 0 ? "null" : std::to_string(Value); }

// {"line":N, ...} for a line of a batch, {...} for a single path.
std::string JsonLead(size_t Line) { return Line == 0 ? "{" : "{\"line\":" + std::to_string(Line) + ","; }

// A null Binary selects the error object. Error is read only in that case, so callers may pass one
// still filled from an earlier path when the conversion worked.
void PrintFromTextJson(size_t Line, const std::vector<uint8_t> *Binary, const devpath::TextError &Error) {
  if (Binary != nullptr) {
    std::cout << JsonLead(Line) << "\"hex\":\"" << devpath::LowerHex(Binary->data(), Binary->size()) << "\"}\n";
    return;
  }
  // The hint is joined to the message with one blank, while column, parameter and keyword stay
  // fields of their own, so a program need not pick them out of the text.
  const std::string Message = Error.Message + (Error.Hint.empty() ? "" : " " + Error.Hint);
  std::cout << JsonLead(Line) << "\"error\":{\"message\":" << devpath::JsonString(Message)
            << ",\"column\":" << JsonNumber(Error.Column) << ",\"parameter\":" << JsonNumber(Error.Parameter)
            << ",\"keyword\":" << (Error.Keyword.empty() ? "null" : devpath::JsonString(Error.Keyword)) << "}}\n";
}

// -f: one path a line, one line of output for each (an empty one for a path in error, a blank line or a
// comment, so output lines stay beside their input lines); every line is tried and the status tells
// whether any failed.
int FromTextLines(const std::string &File, bool Strict, bool Json) {
  // Starts as Ok and changes only when a line fails; a later good line does not set it back.
  int Status = Ok;
  // Binary and Error are shared by all lines of the batch. The result of ConvertText decides which
  // of the two is read for a line, so leftovers from the line before are not printed.
  std::vector<uint8_t> Binary;
  devpath::TextError Error;
  std::string ReadError;
  const bool Read = devpath::ForEachLine(
      File,
      [&](size_t Line, std::string_view Text) {
        if (devpath::IsSkippedLine(Text)) {
          std::cout << (Json ? JsonLead(Line) + "\"skipped\":true}\n" : "\n");
        } else if (ConvertText(Text, Strict, Binary, Error)) {
          if (Json)
            PrintFromTextJson(Line, &Binary, Error);
          else
            std::cout << devpath::LowerHex(Binary.data(), Binary.size()) << "\n";
        } else {
          if (Json)
            PrintFromTextJson(Line, nullptr, Error);
          else
            std::cout << "\n";
          // The line's place on standard output is already filled above; the message with file and
          // line number goes through Fail, and the batch carries on with the next line.
          Status = Fail("from-text", InputName(File) + ": line " + std::to_string(Line) + ": " + Error.Line());
        }
      },
      ReadError);
  // A failure to read the input decides the result, whatever Status the lines before it left.
  if (!Read) return Fail("from-text", ReadError);
  return Status;
}

int FromText(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  // A value here means the command is over and its status is passed on unchanged; an empty result
  // means Parsed is filled and the work goes on.
  if (auto Status = ParseArguments("from-text", FromTextUsage,
                                   {{"-o", "FILE"}, {"-f", "FILE"}, {"--lenient", nullptr}, {"--json", nullptr}},
                                   Arguments, Parsed))
    return *Status;
  const bool Strict = !Parsed.Has("--lenient");
  const bool Json = Parsed.Has("--json");
  if (Parsed.Has("-f")) {
    // With -f each line of the file is a path, so neither an operand nor a single output file has
    // a place; both are refused before the file is opened.
    if (!Parsed.Operands.empty()) return Usage("from-text takes TEXT or -f FILE, not both", FromTextUsage);
    if (Parsed.Has("-o")) return Usage("from-text: -o goes with one TEXT, not with -f", FromTextUsage);
    return FromTextLines(Parsed.Value("-f"), Strict, Json);
  }
  if (Parsed.Operands.size() != 1) return Usage("from-text takes one TEXT", FromTextUsage);
  // The JSON branch below returns before -o is looked at, so without this check the file named by
  // -o would silently not be written.
  if (Json && Parsed.Has("-o")) return Usage("from-text: --json and -o do not go together", FromTextUsage);

  std::vector<uint8_t> Binary;
  devpath::TextError Error;
  if (!ConvertText(Parsed.Operands[0], Strict, Binary, Error)) {
    if (Json) PrintFromTextJson(0, nullptr, Error);
    return Fail("from-text", Error.Line());
  }
  if (Json) {
    PrintFromTextJson(0, &Binary, Error);
    return Ok;
  }
  // Without -o the result is hex text with a newline; with it, the raw bytes alone are handed on.
  if (!Parsed.Has("-o")) {
    std::cout << host::LowerHex(Binary) << "\n";
    return Ok;
  }
  std::string WriteError;
  if (!devpath::WriteOutput(Parsed.Value("-o"), Binary, WriteError)) return Fail("from-text", WriteError);
  return Ok;
}

// ToText fills this by position, display-only first, then shortcuts, then JSON. All three are
// bool, so reordering the fields would swap their meanings without a compile error.
struct ToTextOptions {
  bool DisplayOnly;
  bool AllowShortcuts;
  bool Json;
};

// One binary path to its text line, or to its error (the message, with its byte offset when it has one):
// printed as text or JSON; returns whether it converted.
bool PrintPathText(size_t Line, const std::vector<uint8_t> *Binary, const std::string &HexError,
                   const ToTextOptions &Options, std::string &Error) {
  std::string Utf8;
  // Offset 0 is a real position, the first byte of the path, so a separate flag tells whether
  // there is an offset at all.
  size_t Offset = 0;
  bool HasOffset = false;
  // Error doubles as the verdict: the path counts as converted only if it is still empty at the
  // end. A caller that passes a null Binary must therefore pass a non-empty HexError, or an empty
  // text would be printed as a success.
  Error = HexError;
  if (Binary != nullptr) {
    // The same tables serve the conversion and the release of its result, so the text goes back
    // through the FreePool that belongs to them.
    const DEVICE_PATH_TABLES Tables = devpath::BindLibrary();
    CHAR16 *Text = nullptr;
    const DEVICE_PATH_RESULT Result =
        DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary->data()), Binary->size(),
                         Options.DisplayOnly, Options.AllowShortcuts, &Tables, &Text);
    if (EFI_ERROR(Result.Status)) {
      Error = Result.Message;
      Offset = Result.Position;
      HasOffset = true;
    } else {
      // The text is copied up to its terminating zero and the library's buffer released before the
      // conversion to UTF-8, so a conversion error has nothing left to free.
      const std::u16string Wide = Text;
      Tables.BootServices->FreePool(Text);
      // This error concerns the produced text, not a byte of the path, so HasOffset stays false
      // and JSON shows a null offset.
      if (auto EncodingError = host::Utf16ToUtf8(Wide, Utf8)) Error = EncodingError->Message + " of the text";
    }
  }
  if (Options.Json) {
    std::cout << JsonLead(Line);
    if (Error.empty())
      std::cout << "\"text\":" << devpath::JsonString(Utf8) << "}\n";
    else
      std::cout << "\"error\":{\"message\":" << devpath::JsonString(Error)
                << ",\"offset\":" << (HasOffset ? std::to_string(Offset) : "null") << "}}\n";
  } else if (Error.empty()) {
    std::cout << Utf8 << "\n";
  } else if (Line != 0) {
    std::cout << "\n";  // keeps the batch's output lines beside its input lines
  }
  // Added only after the JSON is out, where the offset has its own field. A message "X" at
  // position 12 reaches the caller as "X at byte offset 12".
  if (HasOffset) Error += " at byte offset " + std::to_string(Offset);
  return Error.empty();
}

int ToTextLines(const std::string &File, const ToTextOptions &Options) {
  int Status = Ok;
  std::vector<uint8_t> Binary;
  std::string Error, ReadError;
  const bool Read = devpath::ForEachLine(
      File,
      [&](size_t Line, std::string_view Hex) {
        if (devpath::IsSkippedLine(Hex)) {
          std::cout << (Options.Json ? JsonLead(Line) + "\"skipped\":true}\n" : "\n");
          return;
        }
        // A value is the message of a line that is not readable hex. PrintPathText then gets a
        // null pointer, so whatever Binary holds at that point is not converted.
        const auto HexError = devpath::ReadHex(Hex, Binary);
        if (!PrintPathText(Line, HexError ? nullptr : &Binary, HexError.value_or(""), Options, Error))
          Status = Fail("to-text", InputName(File) + ": line " + std::to_string(Line) + ": " + Error);
      },
      ReadError);
  if (!Read) return Fail("to-text", ReadError);
  return Status;
}

int ToText(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("to-text", ToTextUsage,
                                   {{"-f", "FILE"},
                                    {"--hex-input", nullptr},
                                    {"--lines", nullptr},
                                    {"--json", nullptr},
                                    {"--display-only", nullptr},
                                    {"--no-shortcuts", nullptr}},
                                   Arguments, Parsed))
    return *Status;
  const bool HaveFile = Parsed.Has("-f");
  // --lines implies hex, so both options share the check for -f below.
  const bool HexInput = Parsed.Has("--hex-input") || Parsed.Has("--lines");
  if (HaveFile && !Parsed.Operands.empty()) return Usage("to-text takes HEX or -f FILE, not both", ToTextUsage);
  if (!HaveFile && Parsed.Operands.empty()) return Usage("to-text needs HEX or -f FILE", ToTextUsage);
  if (HexInput && !HaveFile)
    return Usage(std::string("to-text: ") + (Parsed.Has("--lines") ? "--lines" : "--hex-input") + " goes with -f FILE",
                 ToTextUsage);
  // --no-shortcuts is turned round here, because the library's parameter allows shortcuts rather
  // than forbidding them.
  const ToTextOptions Options{Parsed.Has("--display-only"), !Parsed.Has("--no-shortcuts"), Parsed.Has("--json")};
  // Batch mode leaves here and reads its file line by line; everything below treats the whole
  // input as one path.
  if (Parsed.Has("--lines")) return ToTextLines(Parsed.Value("-f"), Options);

  std::vector<uint8_t> Binary;
  std::optional<std::string> HexError;
  if (HaveFile) {
    std::string Error;
    auto Contents = ReadInput(Parsed.Value("-f"), HexInput, Error);
    if (!Contents) return Fail("to-text", Error);
    // The view only looks at the bytes of Contents, which stay alive until ReadHex has filled
    // Binary. Raw input needs no decoding and is moved over instead.
    if (HexInput)
      HexError = devpath::ReadHex(std::string_view(reinterpret_cast<const char *>(Contents->data()), Contents->size()),
                                  Binary);
    else
      Binary = std::move(*Contents);
  } else {
    // Several arguments read as one hex text, joined by blanks, so "01 05 06 00" needs no quotes.
    std::string Hex;
    for (const std::string &Operand : Parsed.Operands) Hex += (Hex.empty() ? "" : " ") + Operand;
    HexError = devpath::ReadHex(Hex, Binary);
  }
  std::string Error;
  // Hex from a file and hex from operands meet here, so an error in either is reported the same
  // way as one found by the library.
  if (!PrintPathText(0, HexError ? nullptr : &Binary, HexError.value_or(""), Options, Error))
    return Fail("to-text", Error);
  return Ok;
}

// "devpath help [--] [COMMAND]".
int Help(std::vector<std::string> Arguments) {
  // Arguments is a copy, so the caller's list stays whole. Only one leading "--" is dropped, and
  // "help --" alone then prints the main usage.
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
  } else if (Command == "path-of") {
    std::cout << devpath::PathOfUsage;
  } else if (Command == "help") {
    std::cout << MainUsage;
  } else if (const char *Text = devpath::BootCommandUsage(Command)) {
    // A null result means the name is not a boot command, which leads to the error below.
    std::cout << Text;
  } else {
    return Usage("help: unknown command " + Command, MainUsage);
  }
  return Ok;
}

int Run(const std::vector<std::string> &Arguments) {
  if (Arguments.empty()) return Usage("no command given", MainUsage);
  const std::string &Command = Arguments[0];
  // Commands receive their arguments without their own name.
  const std::vector<std::string> Rest(Arguments.begin() + 1, Arguments.end());
  // Only the first argument is tested here; in "devpath from-text --help" the option is passed on
  // in Rest for the command to handle.
  if (IsHelp(Command)) {
    std::cout << MainUsage;
    return Ok;
  }
  if (Command == "--version") {
    // The pieces are joined at compile time, so PCIHOOK_VERSION must be a string literal.
    std::cout << "devpath " PCIHOOK_VERSION "\n";
    return Ok;
  }
  if (Command == "help") return Help(Rest);
  if (Command == "from-text") return FromText(Rest);
  if (Command == "to-text") return ToText(Rest);
  if (Command == "path-of") return devpath::PathOfCommand(Rest);
  // Asked last: an empty result means the name is not a boot command either, while a value is the
  // status of one that has run.
  if (auto Status = devpath::RunBootCommand(Command, Rest)) return *Status;
  return Usage("unknown command " + Command, MainUsage);
}

}  // namespace

int main(int Count, char **Values) {
  devpath::CountStandardOutput();
  int Status = Failed;
  try {
    Status = Run(std::vector<std::string>(Values + 1, Values + Count));
  } catch (const std::bad_alloc &) {
    // Every command: a clear message and status 1, not an abort.
    Status = devpath::FailOutOfMemory(Count > 1 ? Values[1] : "devpath");
  } catch (const std::length_error &) {
    // Strings and vectors throw length_error when asked for more than their maximum size, so it is
    // reported like memory running out.
    Status = devpath::FailOutOfMemory(Count > 1 ? Values[1] : "devpath");
  }
  // Standard output is buffered: a write that fails (a full disk) shows only here, and must not pass as
  // success.
  errno = 0;
  std::cout.flush();
  // The stream remembers a failed write, so one from long before the flush is caught here too. As
  // errno was cleared just before, the reason may then be unknown and is left out of the message.
  if (!std::cout) {
    std::cerr << "devpath: cannot write standard output" << (errno != 0 ? std::string(": ") + std::strerror(errno) : "")
              << "\n";
    // Only a success is turned into a failure; a command that had already failed keeps its own
    // status.
    return Status == Ok ? Failed : Status;
  }
  return Status;
}
