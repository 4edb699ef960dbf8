// devpath: UEFI device paths between their text form and their binary form, on the host library.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "BootCommands.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "HostFirmware.h"
#include "TextEncoding.h"

namespace {

constexpr int Ok = 0, Failed = 1, UsageError = 2;

constexpr char MainUsage[] =
    "usage: devpath COMMAND [OPTIONS] ARGUMENTS\n"
    "\n"
    "Converts UEFI device paths between their text form and their binary form, and reads boot entries.\n"
    "\n"
    "commands:\n"
    "  from-text   a text path to its bytes\n"
    "  to-text     the bytes of a path to its text\n"
    "  load-option        decodes a load option (a Boot#### variable)\n"
    "  boot-entries       lists the boot entries of an efivarfs folder\n"
    "  make-load-option   builds a load option into a file\n"
    "  explain            an annotated table of a binary path, node by node\n"
    "\n"
    "'devpath COMMAND --help' describes a command.\n";

constexpr char FromTextUsage[] =
    "usage: devpath from-text [-o FILE] [--] TEXT\n"
    "\n"
    "Reads TEXT, a whole device path (nodes separated by '/', instances by ','), and prints its bytes\n"
    "as lower-case hex on one line.\n"
    "\n"
    "  -o FILE   write the raw bytes to FILE instead ('-': standard output)\n";

constexpr char ToTextUsage[] =
    "usage: devpath to-text [OPTIONS] HEX...\n"
    "       devpath to-text [OPTIONS] -f FILE\n"
    "\n"
    "Prints the text of a binary device path, given as hex digits (white space is ignored) or read\n"
    "from FILE.\n"
    "\n"
    "  -f FILE          read the raw bytes of the path from FILE ('-': standard input)\n"
    "  --hex-input      FILE holds hex digits, not raw bytes\n"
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

// Read through stdio: its error flag tells a failed read (a directory, a closed descriptor) from the end
// of the file, where copying a stream only shows that nothing came.
std::optional<std::string> ReadAll(const std::string &File, std::string &Error) {
  const bool Standard = File == "-";
  const std::string Name = Standard ? "standard input" : File;
  std::FILE *In = Standard ? stdin : std::fopen(File.c_str(), "rb");
  if (In == nullptr) {
    Error = "cannot read " + Name + ": " + std::strerror(errno);
    return std::nullopt;
  }
  std::string Contents;
  char Block[1 << 16];
  for (size_t Got; (Got = std::fread(Block, 1, sizeof Block, In)) != 0;) Contents.append(Block, Got);
  const bool ReadFailed = std::ferror(In) != 0;
  const int Cause = errno;
  if (!Standard) std::fclose(In);
  if (ReadFailed) {
    Error = "cannot read " + Name + ": " + std::strerror(Cause);
    return std::nullopt;
  }
  return Contents;
}

int FromText(const std::vector<std::string> &Arguments) {
  std::optional<std::string> OutputFile;
  std::vector<std::string> Texts;
  bool Options = true;
  for (size_t i = 0; i < Arguments.size(); ++i) {
    const std::string &Argument = Arguments[i];
    if (!Options || !IsOption(Argument)) {
      Texts.push_back(Argument);
    } else if (Argument == "--") {
      Options = false;
    } else if (IsHelp(Argument)) {
      std::cout << FromTextUsage;
      return Ok;
    } else if (Argument == "-o") {
      if (i + 1 == Arguments.size()) return Usage("from-text: -o needs a FILE", FromTextUsage);
      OutputFile = Arguments[++i];
    } else {
      return Usage("from-text: unknown option " + Argument, FromTextUsage);
    }
  }
  if (Texts.size() != 1) return Usage("from-text takes one TEXT", FromTextUsage);

  std::u16string Text;
  if (auto Error = host::Utf8ToUtf16(Texts[0], Text)) return Fail("from-text", Error->Message);
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_RESULT Result = DevicePathFromText(Text.c_str(), &Tables, &Path, &Size);
  if (EFI_ERROR(Result.Status))
    return Fail("from-text", std::string(Result.Message) + " at column " + std::to_string(Result.Position + 1));
  const auto *Bytes = reinterpret_cast<const uint8_t *>(Path);
  const std::vector<uint8_t> Binary(Bytes, Bytes + Size);
  Tables.BootServices->FreePool(Path);

  if (!OutputFile) {
    std::cout << host::LowerHex(Binary) << "\n";
    return Ok;
  }
  if (*OutputFile == "-") {
    std::cout.write(reinterpret_cast<const char *>(Binary.data()), static_cast<std::streamsize>(Binary.size()));
    return Ok;
  }
  std::ofstream Out(*OutputFile, std::ios::binary | std::ios::trunc);
  Out.write(reinterpret_cast<const char *>(Binary.data()), static_cast<std::streamsize>(Binary.size()));
  Out.close();
  if (!Out) return Fail("from-text", "cannot write " + *OutputFile + ": " + std::strerror(errno));
  return Ok;
}

int ToText(const std::vector<std::string> &Arguments) {
  std::optional<std::string> InputFile;
  bool HexInput = false;
  BOOLEAN DisplayOnly = FALSE;
  BOOLEAN AllowShortcuts = TRUE;
  std::string Hex;
  bool HaveHex = false;
  for (size_t i = 0; i < Arguments.size(); ++i) {
    const std::string &Argument = Arguments[i];
    if (!IsOption(Argument)) {
      // Several arguments read as one hex text, joined by blanks, so "01 05 06 00" needs no quotes.
      Hex += (HaveHex ? " " : "") + Argument;
      HaveHex = true;
    } else if (IsHelp(Argument)) {
      std::cout << ToTextUsage;
      return Ok;
    } else if (Argument == "-f") {
      if (i + 1 == Arguments.size()) return Usage("to-text: -f needs a FILE", ToTextUsage);
      InputFile = Arguments[++i];
    } else if (Argument == "--hex-input") {
      HexInput = true;
    } else if (Argument == "--display-only") {
      DisplayOnly = TRUE;
    } else if (Argument == "--no-shortcuts") {
      AllowShortcuts = FALSE;
    } else {
      return Usage("to-text: unknown option " + Argument, ToTextUsage);
    }
  }
  if (InputFile && HaveHex) return Usage("to-text takes HEX or -f FILE, not both", ToTextUsage);
  if (!InputFile && !HaveHex) return Usage("to-text needs HEX or -f FILE", ToTextUsage);
  if (HexInput && !InputFile) return Usage("to-text: --hex-input goes with -f FILE", ToTextUsage);

  std::vector<uint8_t> Binary;
  if (InputFile) {
    std::string Error;
    const std::optional<std::string> Contents = ReadAll(*InputFile, Error);
    if (!Contents) return Fail("to-text", Error);
    if (HexInput) {
      if (auto HexError = host::HexToBytes(*Contents, Binary)) return Fail("to-text", HexError->Message);
    } else {
      Binary.assign(Contents->begin(), Contents->end());
    }
  } else if (auto HexError = host::HexToBytes(Hex, Binary)) {
    return Fail("to-text", HexError->Message);
  }

  const DEVICE_PATH_TABLES Tables = BindLibrary();
  CHAR16 *Text = nullptr;
  const DEVICE_PATH_RESULT Result = DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(Binary.data()),
                                                     Binary.size(), DisplayOnly, AllowShortcuts, &Tables, &Text);
  if (EFI_ERROR(Result.Status))
    return Fail("to-text", std::string(Result.Message) + " at byte offset " + std::to_string(Result.Position));
  const std::u16string Wide = Text;
  Tables.BootServices->FreePool(Text);
  std::string Utf8;
  if (auto Error = host::Utf16ToUtf8(Wide, Utf8)) return Fail("to-text", Error->Message + " of the text");
  std::cout << Utf8 << "\n";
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
  if (Command == "from-text") return FromText(Rest);
  if (Command == "to-text") return ToText(Rest);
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
