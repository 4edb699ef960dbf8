// Boot entries: one load option read (load-option), an efivarfs folder listed (boot-entries), and a load
// option built into a file (make-load-option). Nothing here writes to the firmware's variables.
#include <sys/vfs.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <variant>

#include "BootCommands.h"
#include "CommandSupport.h"
#include "LoadOption.h"
#include "TextEncoding.h"

namespace devpath {

const char LoadOptionUsage[] =
    "usage: devpath load-option [OPTIONS] FILE\n"
    "\n"
    "Decodes the load option in FILE ('-': standard input): its attributes, description, every device path\n"
    "of its file path list, and its optional data. A file named Boot####-8be4df61-93ca-11d2-aa0d-00e098032b8c\n"
    "is read as an efivarfs variable, after its 4 bytes of variable attributes.\n"
    "\n"
    "  --efivarfs       FILE starts with the 4 bytes of variable attributes, whatever its name\n"
    "  --display-only   write the shorter display forms of the paths\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n"
    "  --json           one JSON object (its members: man devpath)\n";

const char BootEntriesUsage[] =
    "usage: devpath boot-entries [OPTIONS] [DIR]\n"
    "\n"
    "Lists the boot entries of an efivarfs folder (default /sys/firmware/efi/efivars): BootCurrent,\n"
    "BootNext, Timeout and BootOrder where they exist, then one line an entry, in BootOrder order and then\n"
    "the others: number, '*' when active, description, and its paths, separated by tabs. Only reads.\n"
    "\n"
    "  --display-only   write the shorter display forms of the paths\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n"
    "  --json           one JSON object (its members: man devpath)\n";

const char MakeLoadOptionUsage[] =
    "usage: devpath make-load-option --description TEXT --path PATH... [OPTIONS] -o FILE\n"
    "\n"
    "Builds a load option and writes it to FILE ('-': standard output), never to the firmware's variables:\n"
    "a FILE on efivarfs or sysfs is refused.\n"
    "\n"
    "  --description TEXT     the entry's description\n"
    "  --path PATH            a whole device path in text, read strictly as from-text reads it; give it\n"
    "                         again for more paths, stored in that order\n"
    "  --lenient              read the paths as the library does, as from-text --lenient does\n"
    "  --optional-data HEX    the optional data, as hex digits\n"
    "  --attributes LIST      comma-separated: active, force-reconnect, hidden, app (category\n"
    "                         application), boot (category boot), none, or a number such as 0x101;\n"
    "                         default active\n"
    "  --efivarfs             start FILE with the variable attributes 0x00000007, as efivarfs files do\n"
    "  -o FILE                where to write\n";

namespace {

constexpr char GlobalVariableGuid[] = "8be4df61-93ca-11d2-aa0d-00e098032b8c";
constexpr char DefaultFolder[] = "/sys/firmware/efi/efivars";

struct Problem {
  std::string Message;
  size_t Offset;
};

struct OptionPath {
  size_t Offset;
  size_t Size;
  std::string Text;
};

struct OptionView {
  bool Prefixed = false;
  LOAD_OPTION_LAYOUT Layout{};
  std::string Description;
  std::vector<OptionPath> Paths;
  std::vector<uint8_t> OptionalData;
  std::optional<std::string> OptionalText;
};

// Optional data reads as text when it is whole UTF-16 code units, every one printable, with at most one NUL
// at the end.
std::optional<std::string> PrintableText(const std::vector<uint8_t> &Data) {
  if (Data.size() < 2 || Data.size() % 2 != 0) return std::nullopt;
  std::u16string Text = Utf16At(Data.data(), Data.size() / 2);
  if (Text.back() == u'\0') Text.pop_back();
  if (Text.empty()) return std::nullopt;
  for (const char16_t c : Text) {
    const bool Control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool Surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (Control || Surrogate || c == 0xFFFE || c == 0xFFFF) return std::nullopt;
  }
  return Utf8Of(Text);
}

std::variant<OptionView, Problem> ReadOption(const std::vector<uint8_t> &Bytes, bool Prefixed, bool DisplayOnly,
                                             bool AllowShortcuts, const DEVICE_PATH_TABLES &Tables) {
  OptionView View;
  View.Prefixed = Prefixed;
  const DEVICE_PATH_RESULT Decoded = DecodeLoadOption(Bytes.data(), Bytes.size(), Prefixed, &View.Layout);
  if (EFI_ERROR(Decoded.Status)) return Problem{Decoded.Message, Decoded.Position};
  View.Description = Utf8Of(Utf16At(Bytes.data() + View.Layout.DescriptionOffset, View.Layout.DescriptionLength));
  const uint8_t *List = Bytes.data() + View.Layout.FilePathListOffset;
  for (UINTN Offset = 0; Offset < View.Layout.FilePathListLength;) {
    UINTN Size = 0;
    const DEVICE_PATH_RESULT Measured = MeasureListPath(List, View.Layout.FilePathListLength, Offset, &Size);
    if (EFI_ERROR(Measured.Status))
      return Problem{Measured.Message, View.Layout.FilePathListOffset + Measured.Position};
    CHAR16 *Text = nullptr;
    const DEVICE_PATH_RESULT Written =
        DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(List + Offset), Size, DisplayOnly,
                         AllowShortcuts, &Tables, &Text);
    if (EFI_ERROR(Written.Status))
      return Problem{Written.Message, View.Layout.FilePathListOffset + Offset + Written.Position};
    View.Paths.push_back(OptionPath{View.Layout.FilePathListOffset + Offset, Size, Utf8Of(Text)});
    Tables.BootServices->FreePool(Text);
    Offset += Size;
  }
  View.OptionalData.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(View.Layout.OptionalDataOffset), Bytes.end());
  View.OptionalText = PrintableText(View.OptionalData);
  return View;
}

std::string Hex32(uint32_t Value) {
  char Text[11];
  std::snprintf(Text, sizeof Text, "0x%08X", Value);
  return Text;
}

std::string Hex16(uint16_t Value) {
  char Text[5];
  std::snprintf(Text, sizeof Text, "%04X", Value);
  return Text;
}

std::optional<std::string> CategoryName(uint32_t Attributes) {
  switch (Attributes & LOAD_OPTION_CATEGORY) {
    case LOAD_OPTION_CATEGORY_BOOT:
      return "boot";
    case LOAD_OPTION_CATEGORY_APP:
      return "application";
    default:
      return std::nullopt;
  }
}

std::string AttributeWords(uint32_t Attributes) {
  std::string Words;
  const auto Add = [&](const std::string &Word) { Words += (Words.empty() ? "" : ", ") + Word; };
  if ((Attributes & LOAD_OPTION_ACTIVE) != 0) Add("active");
  if ((Attributes & LOAD_OPTION_FORCE_RECONNECT) != 0) Add("force reconnect");
  if ((Attributes & LOAD_OPTION_HIDDEN) != 0) Add("hidden");
  const auto Category = CategoryName(Attributes);
  Add("category " + (Category ? *Category : Hex32(Attributes & LOAD_OPTION_CATEGORY)));
  const uint32_t Other =
      Attributes & ~(LOAD_OPTION_ACTIVE | LOAD_OPTION_FORCE_RECONNECT | LOAD_OPTION_HIDDEN | LOAD_OPTION_CATEGORY);
  if (Other != 0) Add("other bits " + Hex32(Other));
  return Words;
}

std::string VariableAttributeWords(uint32_t Attributes) {
  std::string Words;
  const auto Add = [&](const std::string &Word) { Words += (Words.empty() ? "" : ", ") + Word; };
  if ((Attributes & EFI_VARIABLE_NON_VOLATILE) != 0) Add("non-volatile");
  if ((Attributes & EFI_VARIABLE_BOOTSERVICE_ACCESS) != 0) Add("boot-service access");
  if ((Attributes & EFI_VARIABLE_RUNTIME_ACCESS) != 0) Add("runtime access");
  const uint32_t Other = Attributes & ~LOAD_OPTION_VARIABLE_ATTRIBUTES;
  if (Other != 0) Add("other bits " + Hex32(Other));
  return Words.empty() ? "none" : Words;
}

std::string JsonBool(bool Value) { return Value ? "true" : "false"; }

std::string JsonProblem(const Problem &P) {
  return "{\"message\":" + JsonString(P.Message) + ",\"offset\":" + std::to_string(P.Offset) + "}";
}

// The load-option object of the JSON output (the man page gives its members).
std::string JsonOption(const OptionView &View) {
  const uint32_t Attributes = View.Layout.Attributes;
  const auto Category = CategoryName(Attributes);
  std::ostringstream Out;
  Out << "{\"variableAttributes\":"
      << (View.Prefixed ? std::to_string(View.Layout.VariableAttributes) : std::string("null"))
      << ",\"attributes\":{\"value\":" << Attributes
      << ",\"active\":" << JsonBool((Attributes & LOAD_OPTION_ACTIVE) != 0)
      << ",\"forceReconnect\":" << JsonBool((Attributes & LOAD_OPTION_FORCE_RECONNECT) != 0)
      << ",\"hidden\":" << JsonBool((Attributes & LOAD_OPTION_HIDDEN) != 0)
      << ",\"category\":" << (Attributes & LOAD_OPTION_CATEGORY)
      << ",\"categoryName\":" << (Category ? JsonString(*Category) : "null") << "}"
      << ",\"description\":" << JsonString(View.Description)
      << ",\"filePathListLength\":" << View.Layout.FilePathListLength << ",\"paths\":[";
  for (size_t i = 0; i < View.Paths.size(); ++i)
    Out << (i != 0 ? "," : "") << "{\"offset\":" << View.Paths[i].Offset << ",\"size\":" << View.Paths[i].Size
        << ",\"text\":" << JsonString(View.Paths[i].Text) << "}";
  Out << "],\"optionalData\":{\"offset\":" << View.Layout.OptionalDataOffset << ",\"size\":" << View.OptionalData.size()
      << ",\"hex\":" << JsonString(LowerHex(View.OptionalData.data(), View.OptionalData.size()))
      << ",\"text\":" << (View.OptionalText ? JsonString(*View.OptionalText) : "null") << "}}";
  return Out.str();
}

void PrintOption(const OptionView &View) {
  if (View.Prefixed)
    std::cout << "Variable attributes: " << Hex32(View.Layout.VariableAttributes) << " ("
              << VariableAttributeWords(View.Layout.VariableAttributes) << ")\n";
  std::cout << "Attributes: " << Hex32(View.Layout.Attributes) << " (" << AttributeWords(View.Layout.Attributes)
            << ")\n"
            << "Description: " << ForTerminal(View.Description) << "\n"
            << "File path list: " << View.Layout.FilePathListLength << " bytes, " << View.Paths.size()
            << (View.Paths.size() == 1 ? " path\n" : " paths\n");
  for (size_t i = 0; i < View.Paths.size(); ++i)
    std::cout << "Path " << i + 1 << ": " << ForTerminal(View.Paths[i].Text) << "\n";
  if (View.OptionalData.empty()) {
    std::cout << "Optional data: none\n";
    return;
  }
  std::cout << "Optional data: " << View.OptionalData.size()
            << " bytes: " << LowerHex(View.OptionalData.data(), View.OptionalData.size()) << "\n";
  if (View.OptionalText) std::cout << "Optional data as text: " << ForTerminal(*View.OptionalText) << "\n";
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

bool SameLetters(const std::string &A, const std::string &B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// "NAME-8be4df61-...": the global variable NAME of an efivarfs file name, or nothing.
std::optional<std::string> GlobalVariableName(const std::string &FileName) {
  const size_t Guid = sizeof GlobalVariableGuid - 1;
  if (FileName.size() < Guid + 2 || FileName[FileName.size() - Guid - 1] != '-') return std::nullopt;
  if (!SameLetters(FileName.substr(FileName.size() - Guid), GlobalVariableGuid)) return std::nullopt;
  return FileName.substr(0, FileName.size() - Guid - 1);
}

// The number of a "Boot####" name, or nothing. Variable names are case-sensitive and firmware writes these
// digits in upper case: "Boot000a" is another variable, no boot entry.
std::optional<uint16_t> BootNumber(const std::string &Name) {
  if (Name.size() != 8 || Name.compare(0, 4, "Boot") != 0) return std::nullopt;
  for (size_t i = 4; i < 8; ++i)
    if (!IsHexDigit(Name[i]) || (Name[i] >= 'a' && Name[i] <= 'f')) return std::nullopt;
  return static_cast<uint16_t>(std::stoul(Name.substr(4), nullptr, 16));
}

std::string BaseName(const std::string &File) {
  const size_t Slash = File.find_last_of('/');
  return Slash == std::string::npos ? File : File.substr(Slash + 1);
}

}  // namespace

int LoadOptionCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("load-option", LoadOptionUsage,
                                   {{"--efivarfs", nullptr, false},
                                    {"--display-only", nullptr, false},
                                    {"--no-shortcuts", nullptr, false},
                                    {"--json", nullptr, false}},
                                   Arguments, Parsed))
    return *Status;
  if (Parsed.Operands.size() != 1) return Usage("load-option takes one FILE", LoadOptionUsage);
  const std::string &File = Parsed.Operands[0];
  std::string Error;
  const auto Bytes = ReadInput(File, false, Error);
  if (!Bytes) return Fail("load-option", Error);
  const auto Name = GlobalVariableName(BaseName(File));
  const bool Prefixed = Parsed.Has("--efivarfs") || (Name && BootNumber(*Name));
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  const auto Read = ReadOption(*Bytes, Prefixed, Parsed.Has("--display-only"), !Parsed.Has("--no-shortcuts"), Tables);
  const bool Json = Parsed.Has("--json");
  if (const auto *P = std::get_if<Problem>(&Read)) {
    if (Json) std::cout << "{\"error\":" << JsonProblem(*P) << "}\n";
    return Fail("load-option", P->Message + " at byte offset " + std::to_string(P->Offset));
  }
  const auto &View = std::get<OptionView>(Read);
  if (Json) {
    std::string Object = JsonOption(View);
    Object.insert(Object.size() - 1, ",\"error\":null");
    std::cout << Object << "\n";
  } else {
    PrintOption(View);
  }
  return Ok;
}

namespace {

// A UINT16 variable (BootCurrent, BootNext, Timeout) or an array of them (BootOrder), after its prefix.
std::variant<std::vector<uint16_t>, Problem> ReadUint16s(const std::vector<uint8_t> &Bytes, bool Array) {
  if (Bytes.size() < EFIVARFS_PREFIX_SIZE) return Problem{"variable attributes cut short: fewer than 4 bytes", 0};
  const size_t Data = Bytes.size() - EFIVARFS_PREFIX_SIZE;
  if (Array ? Data % 2 != 0 : Data != 2)
    return Problem{
        (Array ? "odd number of bytes in a UINT16 array: " : "a UINT16 needs 2 bytes, found ") + std::to_string(Data),
        EFIVARFS_PREFIX_SIZE};
  std::vector<uint16_t> Values;
  for (size_t i = EFIVARFS_PREFIX_SIZE; i < Bytes.size(); i += 2)
    Values.push_back(static_cast<uint16_t>(Bytes[i] | (Bytes[i + 1] << 8)));
  return Values;
}

struct Entry {
  uint16_t Number;
  bool InBootOrder;
  bool Missing;
  std::variant<OptionView, Problem> Option;
};

}  // namespace

int BootEntriesCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments(
          "boot-entries", BootEntriesUsage,
          {{"--display-only", nullptr, false}, {"--no-shortcuts", nullptr, false}, {"--json", nullptr, false}},
          Arguments, Parsed))
    return *Status;
  if (Parsed.Operands.size() > 1) return Usage("boot-entries takes at most one DIR", BootEntriesUsage);
  const bool Default = Parsed.Operands.empty();
  const std::string Folder = Default ? DefaultFolder : Parsed.Operands[0];
  namespace fs = std::filesystem;
  std::error_code Status;
  if (!fs::exists(Folder, Status)) {
    if (Default)
      return Fail("boot-entries", "no UEFI variables on this machine: " + Folder +
                                      " does not exist (not started through UEFI, or efivarfs is not mounted)");
    return Fail("boot-entries", Folder + ": no such folder");
  }
  if (!fs::is_directory(Folder, Status)) return Fail("boot-entries", Folder + " is not a folder");

  // Every regular file named NAME-GUID of the global variables, by name.
  std::map<std::string, std::string> Variables;
  bool AnyVariable = false;
  fs::directory_iterator It(Folder, Status), End;
  if (Status) return Fail("boot-entries", "cannot list " + Folder + ": " + Status.message());
  for (; It != End; It.increment(Status)) {
    const std::string FileName = It->path().filename().string();
    // Any NAME-GUID file is a variable; an efivarfs folder always has some.
    if (FileName.size() > 37 && FileName[FileName.size() - 37] == '-') AnyVariable = true;
    const auto Name = GlobalVariableName(FileName);
    if (Name && It->is_regular_file(Status)) Variables[*Name] = It->path().string();
  }
  if (Status) return Fail("boot-entries", "cannot list " + Folder + ": " + Status.message());
  if (!AnyVariable)
    return Fail("boot-entries", Folder + " holds no UEFI variables" +
                                    (Default ? " (efivarfs is not mounted, or the firmware has none)" : ""));

  const DEVICE_PATH_TABLES Tables = BindLibrary();
  const bool DisplayOnly = Parsed.Has("--display-only"), AllowShortcuts = !Parsed.Has("--no-shortcuts");
  bool AnyFailed = false;
  const auto ReadFile = [&](const std::string &Path) -> std::variant<std::vector<uint8_t>, Problem> {
    std::string Error;
    auto Bytes = ReadInput(Path, false, Error);
    if (!Bytes) return Problem{Error, 0};
    return *Bytes;
  };

  // The header variables, each shown only where it exists.
  struct Header {
    const char *Name;
    bool Array;
    std::optional<std::variant<std::vector<uint16_t>, Problem>> Value;
  };
  Header Headers[] = {
      {"BootCurrent", false, {}}, {"BootNext", false, {}}, {"Timeout", false, {}}, {"BootOrder", true, {}}};
  for (Header &H : Headers) {
    const auto Found = Variables.find(H.Name);
    if (Found == Variables.end()) continue;
    auto Bytes = ReadFile(Found->second);
    if (auto *P = std::get_if<Problem>(&Bytes))
      H.Value = *P;
    else
      H.Value = ReadUint16s(std::get<std::vector<uint8_t>>(Bytes), H.Array);
    if (std::holds_alternative<Problem>(*H.Value)) AnyFailed = true;
  }

  // BootOrder's entries first, each once, then the others by number.
  std::vector<Entry> Entries;
  std::vector<bool> Listed(0x10000, false);
  const auto AddEntry = [&](uint16_t Number, bool InBootOrder) {
    if (Listed[Number]) return;
    Listed[Number] = true;
    const auto Found = Variables.find("Boot" + Hex16(Number));
    if (Found == Variables.end()) {
      Entries.push_back(Entry{Number, InBootOrder, true, Problem{"", 0}});
      return;
    }
    auto Bytes = ReadFile(Found->second);
    if (auto *P = std::get_if<Problem>(&Bytes)) {
      Entries.push_back(Entry{Number, InBootOrder, false, *P});
    } else {
      Entries.push_back(
          Entry{Number, InBootOrder, false,
                ReadOption(std::get<std::vector<uint8_t>>(Bytes), true, DisplayOnly, AllowShortcuts, Tables)});
    }
    if (std::holds_alternative<Problem>(Entries.back().Option)) AnyFailed = true;
  };
  if (Headers[3].Value)
    if (const auto *Order = std::get_if<std::vector<uint16_t>>(&*Headers[3].Value))
      for (const uint16_t Number : *Order) AddEntry(Number, true);
  std::vector<uint16_t> Others;
  for (const auto &[Name, Path] : Variables)
    if (const auto Number = BootNumber(Name)) Others.push_back(*Number);
  std::sort(Others.begin(), Others.end());
  for (const uint16_t Number : Others) AddEntry(Number, false);

  if (Parsed.Has("--json")) {
    std::ostringstream Out;
    Out << "{";
    std::string Problems;
    for (const Header &H : Headers) {
      std::string Key = H.Name;
      Key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(Key[0])));
      Out << JsonString(Key) << ":";
      const std::vector<uint16_t> *Values = H.Value ? std::get_if<std::vector<uint16_t>>(&*H.Value) : nullptr;
      if (Values == nullptr) {
        Out << "null";
      } else if (H.Array) {
        Out << "[";
        for (size_t i = 0; i < Values->size(); ++i) Out << (i != 0 ? "," : "") << (*Values)[i];
        Out << "]";
      } else {
        Out << Values->front();
      }
      Out << ",";
      if (H.Value)
        if (const auto *P = std::get_if<Problem>(&*H.Value))
          Problems += std::string(Problems.empty() ? "" : ",") + "{\"variable\":" + JsonString(H.Name) +
                      ",\"message\":" + JsonString(P->Message) + ",\"offset\":" + std::to_string(P->Offset) + "}";
    }
    Out << "\"problems\":[" << Problems << "],\"entries\":[";
    for (size_t i = 0; i < Entries.size(); ++i) {
      const Entry &E = Entries[i];
      Out << (i != 0 ? "," : "") << "{\"number\":" << E.Number << ",\"name\":" << JsonString("Boot" + Hex16(E.Number))
          << ",\"inBootOrder\":" << JsonBool(E.InBootOrder) << ",\"status\":";
      if (E.Missing)
        Out << "\"missing\"";
      else if (const auto *P = std::get_if<Problem>(&E.Option))
        Out << "\"error\",\"error\":" << JsonProblem(*P);
      else
        Out << "\"ok\",\"option\":" << JsonOption(std::get<OptionView>(E.Option));
      Out << "}";
    }
    Out << "]}";
    std::cout << Out.str() << "\n";
  } else {
    for (const Header &H : Headers) {
      if (!H.Value) continue;
      std::cout << H.Name << ": ";
      if (const auto *P = std::get_if<Problem>(&*H.Value)) {
        std::cout << "error at byte offset " << P->Offset << ": " << P->Message << "\n";
        continue;
      }
      const auto &Values = std::get<std::vector<uint16_t>>(*H.Value);
      if (std::string(H.Name) == "Timeout") {
        std::cout << Values.front() << (Values.front() == 1 ? " second\n" : " seconds\n");
      } else {
        for (size_t i = 0; i < Values.size(); ++i) std::cout << (i != 0 ? "," : "") << Hex16(Values[i]);
        std::cout << "\n";
      }
    }
    if (Entries.empty()) std::cout << "no boot entries\n";
    for (const Entry &E : Entries) {
      std::cout << "Boot" << Hex16(E.Number);
      if (E.Missing) {
        std::cout << "  missing: in BootOrder, but there is no such variable\n";
      } else if (const auto *P = std::get_if<Problem>(&E.Option)) {
        std::cout << "  error at byte offset " << P->Offset << ": " << P->Message << "\n";
      } else {
        const auto &View = std::get<OptionView>(E.Option);
        std::cout << ((View.Layout.Attributes & LOAD_OPTION_ACTIVE) != 0 ? "* " : "  ")
                  << ForTerminal(View.Description);
        for (const OptionPath &Path : View.Paths) std::cout << "\t" << ForTerminal(Path.Text);
        std::cout << "\n";
      }
    }
  }
  if (AnyFailed) return Fail("boot-entries", "some variables could not be read; see the listing");
  return Ok;
}

namespace {

// --attributes: names and numbers joined by commas.
std::optional<uint32_t> ParseAttributes(const std::string &List, std::string &Error) {
  uint32_t Value = 0;
  const std::optional<std::vector<std::string>> Words = SplitList(List, Error);
  if (!Words) return std::nullopt;
  for (const std::string &Word : *Words) {
    if (Word == "active") {
      Value |= LOAD_OPTION_ACTIVE;
    } else if (Word == "force-reconnect") {
      Value |= LOAD_OPTION_FORCE_RECONNECT;
    } else if (Word == "hidden") {
      Value |= LOAD_OPTION_HIDDEN;
    } else if (Word == "app") {
      Value = (Value & ~LOAD_OPTION_CATEGORY) | LOAD_OPTION_CATEGORY_APP;
    } else if (Word == "boot") {
      Value = (Value & ~LOAD_OPTION_CATEGORY) | LOAD_OPTION_CATEGORY_BOOT;
    } else if (Word == "none") {
    } else {
      const bool IsHex = Word.size() > 2 && Word[0] == '0' && (Word[1] == 'x' || Word[1] == 'X');
      const std::string Digits = IsHex ? Word.substr(2) : Word;
      const bool Valid = !Digits.empty() && Digits.size() <= (IsHex ? 8u : 10u) &&
                         std::all_of(Digits.begin(), Digits.end(),
                                     [&](char c) { return IsHex ? IsHexDigit(c) : (c >= '0' && c <= '9'); });
      const unsigned long long Number = Valid ? std::stoull(Digits, nullptr, IsHex ? 16 : 10) : 0;
      if (!Valid || Number > 0xFFFFFFFFull) {
        Error = "unknown attribute " + Quote(Word);
        return std::nullopt;
      }
      Value |= static_cast<uint32_t>(Number);
    }
  }
  return Value;
}

// Files on efivarfs are the firmware's variables, and sysfs holds none of ours: make-load-option writes to
// neither. The folder is checked, since the file itself may not exist yet.
std::optional<std::string> FirmwareFileSystem(const std::string &File) {
  constexpr long EfivarfsMagic = 0xde5e81e4, SysfsMagic = 0x62656572;
  const size_t Slash = File.find_last_of('/');
  const std::string Folder = Slash == std::string::npos ? "." : (Slash == 0 ? "/" : File.substr(0, Slash));
  for (const std::string &Path : {File, Folder}) {
    struct statfs Info {};
    if (statfs(Path.c_str(), &Info) != 0) continue;
    if (static_cast<long>(Info.f_type) == EfivarfsMagic) return std::string("efivarfs");
    if (static_cast<long>(Info.f_type) == SysfsMagic) return std::string("sysfs");
  }
  return std::nullopt;
}

}  // namespace

int MakeLoadOptionCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("make-load-option", MakeLoadOptionUsage,
                                   {{"--description", "TEXT", false},
                                    {"--path", "PATH", true},
                                    {"--optional-data", "HEX", false},
                                    {"--attributes", "LIST", false},
                                    {"--efivarfs", nullptr, false},
                                    {"--lenient", nullptr, false},
                                    {"-o", "FILE", false}},
                                   Arguments, Parsed))
    return *Status;
  if (!Parsed.Operands.empty())
    return Usage("make-load-option takes no operands: " + Parsed.Operands[0], MakeLoadOptionUsage);
  if (!Parsed.Has("--description")) return Usage("make-load-option needs --description", MakeLoadOptionUsage);
  if (!Parsed.Has("--path")) return Usage("make-load-option needs --path", MakeLoadOptionUsage);
  if (!Parsed.Has("-o")) return Usage("make-load-option needs -o FILE", MakeLoadOptionUsage);
  const std::string &OutputFile = Parsed.Value("-o");

  uint32_t Attributes = LOAD_OPTION_ACTIVE;
  if (Parsed.Has("--attributes")) {
    std::string Error;
    const auto Value = ParseAttributes(Parsed.Value("--attributes"), Error);
    if (!Value) return Fail("make-load-option", "--attributes: " + Error);
    Attributes = *Value;
  }
  std::u16string Description;
  if (auto Error = host::Utf8ToUtf16(Parsed.Value("--description"), Description))
    return Fail("make-load-option", "--description: " + Error->Message);
  std::vector<uint8_t> OptionalData;
  if (Parsed.Has("--optional-data"))
    if (auto Error = host::HexToBytes(Parsed.Value("--optional-data"), OptionalData))
      return Fail("make-load-option", "--optional-data: " + Error->Message);

  std::vector<uint8_t> List;
  const std::vector<std::string> &Paths = Parsed.Options.at("--path");
  for (size_t i = 0; i < Paths.size(); ++i) {
    std::vector<uint8_t> Binary;
    std::string Error;
    if (!ConvertText(Paths[i], !Parsed.Has("--lenient"), Binary, Error))
      return Fail("make-load-option", "--path " + std::to_string(i + 1) + ": " + Error);
    List.insert(List.end(), Binary.begin(), Binary.end());
  }
  // Converting a path binds the library afresh, so the pool for the option is bound after the last one.
  const DEVICE_PATH_TABLES Tables = BindLibrary();

  UINT8 *Option = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_RESULT Built =
      EncodeLoadOption(Attributes, Description.c_str(), List.data(), List.size(), OptionalData.data(),
                       OptionalData.size(), Parsed.Has("--efivarfs"), &Tables, &Option, &Size);
  if (EFI_ERROR(Built.Status)) return Fail("make-load-option", Built.Message);
  const std::vector<uint8_t> Bytes(Option, Option + Size);
  Tables.BootServices->FreePool(Option);

  if (OutputFile != "-")
    if (const auto FileSystem = FirmwareFileSystem(OutputFile))
      return Fail("make-load-option", "refusing to write " + OutputFile + ": it is on " + *FileSystem +
                                          "; make-load-option writes only ordinary files, never firmware variables");
  std::string Error;
  if (!WriteOutput(OutputFile, Bytes, Error)) return Fail("make-load-option", Error);
  return Ok;
}

const char *BootCommandUsage(const std::string &Command) {
  if (Command == "load-option") return LoadOptionUsage;
  if (Command == "boot-entries") return BootEntriesUsage;
  if (Command == "make-load-option") return MakeLoadOptionUsage;
  if (Command == "explain") return ExplainUsage;
  return nullptr;
}

std::optional<int> RunBootCommand(const std::string &Command, const std::vector<std::string> &Arguments) {
  if (Command == "load-option") return LoadOptionCommand(Arguments);
  if (Command == "boot-entries") return BootEntriesCommand(Arguments);
  if (Command == "make-load-option") return MakeLoadOptionCommand(Arguments);
  if (Command == "explain") return ExplainCommand(Arguments);
  return std::nullopt;
}

}  // namespace devpath
