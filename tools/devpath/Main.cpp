// devpath: UEFI device paths between their text form and their binary form, on the host library. The
// boot-entry commands and explain live beside it (BootEntries.cpp, Explain.cpp).
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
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

bool IsHelp(const std::string &Argument) { return Argument == "--help" || Argument == "-h"; }

// -f: one path a line, one line of output for each (an empty one for a path in error, so output lines stay
// beside their input lines); every line is tried and the status tells whether any failed.
int FromTextLines(const std::string &File, bool Strict) {
  std::string Error;
  const auto Contents = ReadInput(File, false, Error);
  if (!Contents) return Fail("from-text", Error);
  int Status = Ok;
  std::string_view Rest(reinterpret_cast<const char *>(Contents->data()), Contents->size());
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
    return FromTextLines(Parsed.Value("-f"), Strict);
  }
  if (Parsed.Operands.size() != 1) return Usage("from-text takes one TEXT", FromTextUsage);

  std::vector<uint8_t> Binary;
  std::string Error;
  if (!ConvertText(Parsed.Operands[0], Strict, Binary, Error)) return Fail("from-text", Error);
  if (!Parsed.Has("-o")) {
    std::cout << host::LowerHex(Binary) << "\n";
    return Ok;
  }
  if (!WriteOutput(Parsed.Value("-o"), Binary, Error)) return Fail("from-text", Error);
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
    auto Contents = ReadInput(Parsed.Value("-f"), HexInput, Error);
    if (!Contents) return Fail("to-text", Error);
    if (HexInput) {
      const std::string_view Hex(reinterpret_cast<const char *>(Contents->data()), Contents->size());
      if (auto HexError = host::HexToBytes(Hex, Binary)) return Fail("to-text", HexError->Message);
    } else {
      Binary = std::move(*Contents);
    }
  } else {
    // Several arguments read as one hex text, joined by blanks, so "01 05 06 00" needs no quotes.
    std::string Hex;
    for (const std::string &Operand : Parsed.Operands) Hex += (Hex.empty() ? "" : " ") + Operand;
    if (auto HexError = host::HexToBytes(Hex, Binary)) return Fail("to-text", HexError->Message);
  }

  const DEVICE_PATH_TABLES Tables = devpath::BindLibrary();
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
  } else if (Command == "path-of") {
    std::cout << devpath::PathOfUsage;
  } else if (Command == "help") {
    std::cout << MainUsage;
  } else if (const char *Text = devpath::BootCommandUsage(Command)) {
    std::cout << Text;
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
  if (Command == "path-of") return devpath::PathOfCommand(Rest);
  if (auto Status = devpath::RunBootCommand(Command, Rest)) return *Status;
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
