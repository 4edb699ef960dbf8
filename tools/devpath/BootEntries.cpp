// Boot entries: one load option read (load-option), an efivarfs folder listed (boot-entries), and a load
// option built into a file (make-load-option). Nothing here writes to the firmware's variables.

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <map>
#include <sstream>
#include <variant>

#include "BootCommands.h"
#include "BootEntries.h"
#include "CommandSupport.h"
#include "DeviceLocation.h"
#include "LoadOption.h"
#include "TextEncoding.h"

namespace devpath {

// Decodes, lists and builds UEFI load options, and dispatches the boot commands by name. Reading
// runs through ReadOption, which turns raw bytes into an OptionView or a Problem; OptionText and
// JsonOption then render that view, both for a single file and for each entry of a folder listing.
// Building runs the other way: BuildLoadOption gathers attributes, description, paths and optional
// data from the parsed arguments, and has them encoded into one byte vector. Variable names are
// matched against the OptionKinds table, whose element addresses serve as the identity of a kind.
// Failures travel as values, with a byte offset where one is known, so that a listing can go on
// past a bad variable.
const char LoadOptionUsage[] =
    "usage: devpath load-option [OPTIONS] FILE\n"
    "\n"
    "Decodes the load option in FILE ('-': standard input): its attributes, description, every device path\n"
    "of its file path list, and its optional data. A file named Boot####-8be4df61-93ca-11d2-aa0d-00e098032b8c\n"
    "(or Driver####, SysPrep####, PlatformRecovery####) is read as an efivarfs variable, after its 4 bytes of\n"
    "variable attributes.\n"
    "\n"
    "  --efivarfs       FILE starts with the 4 bytes of variable attributes, whatever its name\n"
    "  --display-only   write the shorter display forms of the paths\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n"
    "  --json           one JSON object (its members: man devpath)\n";

// A const array at namespace scope has internal linkage in C++; the extern declaration in
// BootCommands.h is what makes this text visible to other files. Drop that include and they would
// no longer link against it.
const char BootEntriesUsage[] =
    "usage: devpath boot-entries [OPTIONS] [DIR]\n"
    "\n"
    "Lists the load options of an efivarfs folder (default /sys/firmware/efi/efivars): BootCurrent,\n"
    "BootNext and Timeout where they exist, then of each kind (Boot, Driver, SysPrep, PlatformRecovery) its\n"
    "order variable and one line an entry, in the order's order and then the others: name, '*' when\n"
    "active, description, its attributes in words, and its paths, separated by tabs. Only reads.\n"
    "\n"
    "  --verbose        add each entry's optional data, in hex and as text when it prints\n"
    "  --display-only   write the shorter display forms of the paths\n"
    "  --no-shortcuts   write vendor nodes in their generic form\n"
    "  --json           one JSON object (its members: man devpath)\n";

// Each option named here also has to stand in the table that MakeLoadOptionCommand hands to
// ParseArguments. Some of them are read by BuildLoadOption itself; the parsed arguments also go
// whole to LocatedEntryPath, which finds the path for --path-of or --disk.
const char MakeLoadOptionUsage[] =
    "usage: devpath make-load-option --description TEXT --path PATH... [OPTIONS] -o FILE\n"
    "       devpath make-load-option --description TEXT --path-of FILE|DEVICE [OPTIONS] -o FILE\n"
    "       devpath make-load-option --description TEXT --disk DISK --partition N [OPTIONS] -o FILE\n"
    "\n"
    "Builds a load option and writes it to FILE ('-': standard output), never to the firmware's variables:\n"
    "a FILE on efivarfs or sysfs is refused.\n"
    "\n"
    "  --description TEXT     the entry's description\n"
    "  --path PATH            a whole device path in text, read strictly as from-text reads it; give it\n"
    "                         again for more paths, stored in that order\n"
    "  --path-of FILE|DEVICE  the path that 'devpath path-of' gives for FILE or DEVICE, stored first\n"
    "  --disk DISK            a whole disk (block device or image file) with --partition N: the path of that\n"
    "                         partition, stored first\n"
    "  --partition N          with --disk, the partition\n"
    "  --loader PATH          with --disk or a partition DEVICE, the loader file on the partition\n"
    "  --full                 with --path-of or --disk, the hardware nodes too, as path-of --full\n"
    "  --block-size N         the logical block size of a disk image file (default 512)\n"
    "  --sysfs DIR            read sysfs from DIR (default /sys)\n"
    "  --dev DIR              the device files' folder (default /dev)\n"
    "  --mountinfo FILE       the mount table (default /proc/self/mountinfo)\n"
    "  --lenient              read the paths as the library does, as from-text --lenient does\n"
    "  --optional-data HEX    the optional data, as hex digits\n"
    "  --attributes LIST      comma-separated: active, force-reconnect, hidden, app (category\n"
    "                         application), boot (category boot), none, or a number such as 0x101;\n"
    "                         default active\n"
    "  --efivarfs             start FILE with the variable attributes 0x00000007, as efivarfs files do\n"
    "  -o FILE                where to write\n";

namespace {

// Optional data reads as text when it is whole UTF-16 code units, every one printable, with at most one NUL
// at the end.
std::optional<std::string> PrintableText(const std::vector<uint8_t> &Data) {
  // An odd byte count cannot be whole 16-bit units, and fewer than 2 bytes hold none. This also
  // guarantees that Text is not empty when back() is called on it below.
  if (Data.size() < 2 || Data.size() % 2 != 0) return std::nullopt;
  std::u16string Text = Utf16At(Data.data(), Data.size() / 2);
  // Just one terminator is dropped. The units 0041 0000 read as "A", while 0041 0000 0000 keep a
  // NUL that the loop rejects as a control character. A lone NUL leaves nothing, and counts as no
  // text.
  if (Text.back() == u'\0') Text.pop_back();
  if (Text.empty()) return std::nullopt;
  for (const char16_t c : Text) {
    // Tabs and line breaks are control characters too, so data with several lines is shown in hex
    // only. Surrogates are refused even in valid pairs, which means characters beyond U+FFFF also
    // make the data count as binary.
    const bool Control = c < 0x20 || (c >= 0x7F && c < 0xA0);
    const bool Surrogate = c >= 0xD800 && c <= 0xDFFF;
    if (Control || Surrogate || c == 0xFFFE || c == 0xFFFF) return std::nullopt;
  }
  return Utf8Of(Text);
}

// The category is a field of several bits, so it is compared as a whole and not tested bit by bit.
// A value without a name gives nothing, and the callers then show the number (AttributeWords) or
// null (JsonOption).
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

// Known bits come out in a fixed order, joined by commas: non-volatile, boot-service and runtime
// access together read "non-volatile, boot-service access, runtime access". Bits outside
// LOAD_OPTION_VARIABLE_ATTRIBUTES are kept as one hex number, so nothing set goes unseen, and zero
// gives "none".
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

// NoOffset marks a problem that belongs to no byte, such as a file that cannot be opened. It
// becomes null, so that a reader of the JSON does not take the sentinel for a position.
std::string JsonOffset(size_t Offset) { return Offset == NoOffset ? "null" : std::to_string(Offset); }

std::string JsonProblem(const Problem &P) {
  return "{\"message\":" + JsonString(P.Message) + ",\"offset\":" + JsonOffset(P.Offset) + "}";
}

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// The casts to unsigned char are needed: std::tolower is undefined for negative values other than
// EOF, which a plain char above 0x7F may be.
bool SameLetters(const std::string &A, const std::string &B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(A[i])) != std::tolower(static_cast<unsigned char>(B[i]))) return false;
  return true;
}

// A name without a slash is returned whole, and one that ends in a slash gives an empty string.
// GlobalVariableName rejects the empty string by its length.
std::string BaseName(const std::string &File) {
  const size_t Slash = File.find_last_of('/');
  return Slash == std::string::npos ? File : File.substr(Slash + 1);
}

}  // namespace

// Decoding stops at the first failure and returns it in place of a partly filled view. Prefixed
// says whether the 4 bytes of variable attributes come first. The offsets in the view and in the
// problems count from the start of Bytes, prefix included, so they can be looked up in the file as
// it is.
std::variant<OptionView, Problem> ReadOption(const std::vector<uint8_t> &Bytes, bool Prefixed, bool DisplayOnly,
                                             bool AllowShortcuts, const DEVICE_PATH_TABLES &Tables) {
  OptionView View;
  View.Prefixed = Prefixed;
  const DEVICE_PATH_RESULT Decoded = DecodeLoadOption(Bytes.data(), Bytes.size(), Prefixed, &View.Layout);
  if (EFI_ERROR(Decoded.Status)) return Problem{Decoded.Message, Decoded.Position};
  View.Description = Utf8Of(Utf16At(Bytes.data() + View.Layout.DescriptionOffset, View.Layout.DescriptionLength));
  const uint8_t *List = Bytes.data() + View.Layout.FilePathListOffset;
  // The file path list holds device paths back to back, so each one must be measured before the
  // start of the next is known. The loop comes to an end only because a successful measurement
  // gives a Size above zero.
  for (UINTN Offset = 0; Offset < View.Layout.FilePathListLength;) {
    UINTN Size = 0;
    const DEVICE_PATH_RESULT Measured = MeasureListPath(List, View.Layout.FilePathListLength, Offset, &Size);
    // The position of a failed measurement counts from the start of the list, while that of a
    // failed conversion below counts from the start of its path. With the list at 40 and the path
    // 20 bytes into it, position 4 means byte 44 here but byte 64 there.
    if (EFI_ERROR(Measured.Status))
      return Problem{Measured.Message, View.Layout.FilePathListOffset + Measured.Position};
    CHAR16 *Text = nullptr;
    const DEVICE_PATH_RESULT Written =
        DevicePathToText(reinterpret_cast<const EFI_DEVICE_PATH_PROTOCOL *>(List + Offset), Size, DisplayOnly,
                         AllowShortcuts, &Tables, &Text);
    if (EFI_ERROR(Written.Status))
      return Problem{Written.Message, View.Layout.FilePathListOffset + Offset + Written.Position};
    View.Paths.push_back(OptionPath{View.Layout.FilePathListOffset + Offset, Size, Utf8Of(Text)});
    // The text was allocated through these tables and goes back to the same pool. The UTF-8 form
    // has to be made before this call, since Text is gone after it.
    Tables.BootServices->FreePool(Text);
    Offset += Size;
  }
  // Whatever follows the file path list is optional data; it has no length field of its own here.
  // When the offset equals the size of Bytes, the range is empty and so is the vector.
  View.OptionalData.assign(Bytes.begin() + static_cast<std::ptrdiff_t>(View.Layout.OptionalDataOffset), Bytes.end());
  View.OptionalText = PrintableText(View.OptionalData);
  return View;
}

// The buffer holds exactly "0x", eight digits and the NUL. A wider format would be cut short by
// snprintf without any error.
std::string Hex32(uint32_t Value) {
  char Text[11];
  std::snprintf(Text, sizeof Text, "0x%08X", Value);
  return Text;
}

// Four upper-case digits without "0x", because OptionVariable appends the result to a prefix to
// form a variable name: 10 gives "000A", hence Boot000A. Lower-case digits would build names that
// OptionNameOf does not accept.
std::string Hex16(uint16_t Value) {
  char Text[5];
  std::snprintf(Text, sizeof Text, "%04X", Value);
  return Text;
}

// The category is always named, so the result is never empty, even for 0. For 0x101 it reads
// "active, category application". An unnamed category is written in hex, and bits that belong to
// no known field follow at the end.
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

std::string JsonBool(bool Value) { return Value ? "true" : "false"; }

// Text members are written unfiltered except for JSON quoting, and numbers in decimal. Facts that
// are absent, such as variable attributes without a prefix, an unnamed category or optional data
// that is not text, become null, so the set of members stays the same for each option.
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
  // The string must end with the closing brace of the whole object and nothing after it:
  // LoadOptionCommand inserts one more member just before the last character.
  return Out.str();
}

// Each line gets Indent and ends in a newline, so the result can follow other lines directly.
// OptionText uses it for a single option, and the verbose listing uses it below an entry's line,
// where it is called only when there is data.
std::string OptionalDataText(const OptionView &View, const std::string &Indent) {
  if (View.OptionalData.empty()) return Indent + "Optional data: none\n";
  std::string Text = Indent + "Optional data: " + std::to_string(View.OptionalData.size()) +
                     " bytes: " + LowerHex(View.OptionalData.data(), View.OptionalData.size()) + "\n";
  if (View.OptionalText) Text += Indent + "Optional data as text: " + ForTerminal(*View.OptionalText) + "\n";
  return Text;
}

// Both ends of the range have a meaning of their own and are tested before the plain count: 0 does
// not wait at all, and 0xFFFF waits without limit. Otherwise 1 gives "1 second" and 5 gives "5
// seconds".
std::string TimeoutWords(uint16_t Seconds) {
  if (Seconds == 0) return "0 (boot at once)";
  if (Seconds == 0xFFFF) return "65535 (wait indefinitely)";
  return std::to_string(Seconds) + (Seconds == 1 ? " second" : " seconds");
}

// The description and the path texts come from the bytes that were read, so they pass through
// ForTerminal before they are shown. Paths are numbered from 1 here, whereas the JSON gives them
// in an array with their offsets.
std::string OptionText(const OptionView &View, const std::string &Indent) {
  std::ostringstream Out;
  if (View.Prefixed)
    Out << Indent << "Variable attributes: " << Hex32(View.Layout.VariableAttributes) << " ("
        << VariableAttributeWords(View.Layout.VariableAttributes) << ")\n";
  Out << Indent << "Attributes: " << Hex32(View.Layout.Attributes) << " (" << AttributeWords(View.Layout.Attributes)
      << ")\n"
      << Indent << "Description: " << ForTerminal(View.Description) << "\n"
      << Indent << "File path list: " << View.Layout.FilePathListLength << " bytes, " << View.Paths.size()
      << (View.Paths.size() == 1 ? " path\n" : " paths\n");
  for (size_t i = 0; i < View.Paths.size(); ++i)
    Out << Indent << "Path " << i + 1 << ": " << ForTerminal(View.Paths[i].Text) << "\n";
  return Out.str() + OptionalDataText(View, Indent);
}

// Each row gives a kind's name prefix, its order variable and its word in the JSON. The sequence
// of the rows is the sequence of the listing. PlatformRecovery has no order variable, so its null
// must be handled wherever Order is used. Code compares pointers to these rows, so a copied row
// would match no kind.
const OptionKind OptionKinds[4] = {
    {"Boot", "BootOrder", "boot"},
    {"Driver", "DriverOrder", "driver"},
    {"SysPrep", "SysPrepOrder", "sysprep"},
    {"PlatformRecovery", nullptr, "platform-recovery"},
};

// Tied to the first row of OptionKinds. If the rows are rearranged, this index has to follow, or
// the boot-only parts of the listing would apply to another kind.
const OptionKind &BootKind() { return OptionKinds[0]; }

// Takes exactly a known prefix and four hex digits in upper case. Boot000A gives the Boot kind and
// 10, while Boot000a gives nothing. BootOrder fails on its length; BootNext has the right length
// but fails on its digits, so the header variables are never taken for entries.
std::optional<OptionName> OptionNameOf(const std::string &Name) {
  for (const OptionKind &Kind : OptionKinds) {
    const size_t Prefix = std::char_traits<char>::length(Kind.Prefix);
    if (Name.size() != Prefix + 4 || Name.compare(0, Prefix, Kind.Prefix) != 0) continue;
    for (size_t i = Prefix; i < Name.size(); ++i)
      if (!IsHexDigit(Name[i]) || (Name[i] >= 'a' && Name[i] <= 'f')) return std::nullopt;
    // The digits have been checked and there are just four, so std::stoul cannot throw and the
    // value fits 16 bits.
    return OptionName{&Kind, static_cast<uint16_t>(std::stoul(Name.substr(Prefix), nullptr, 16))};
  }
  return std::nullopt;
}

std::string OptionVariable(const OptionKind &Kind, uint16_t Number) { return Kind.Prefix + Hex16(Number); }

// Splits NAME-GUID at the dash before the GUID and returns NAME, or nothing for another GUID.
// Letter case in the GUID is ignored, so two files may yield the same name, which
// BootEntriesCommand has to sort out.
std::optional<std::string> GlobalVariableName(const std::string &FileName) {
  // sizeof counts the characters of the array and its NUL, which is why 1 is taken off. This works
  // only while GlobalVariableGuid is an array: for a pointer it would give the size of the
  // pointer.
  const size_t Guid = sizeof GlobalVariableGuid - 1;
  // The length must leave room for the dash and at least one character of name. The test comes
  // first so that the index and the substr below cannot run under zero.
  if (FileName.size() < Guid + 2 || FileName[FileName.size() - Guid - 1] != '-') return std::nullopt;
  if (!SameLetters(FileName.substr(FileName.size() - Guid), GlobalVariableGuid)) return std::nullopt;
  return FileName.substr(0, FileName.size() - Guid - 1);
}

// Reads one file and prints it as text or JSON. A file that cannot be read at all is reported by
// Fail alone; one that is read but does not decode also gives a JSON object when --json is set.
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
  // The option wins whatever the name is. Without it, the name must carry the global GUID and be
  // that of a load option, so a plain copy called Boot0001 is read as starting with the option
  // itself.
  const bool Prefixed = Parsed.Has("--efivarfs") || (Name && OptionNameOf(*Name));
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  const auto Read = ReadOption(*Bytes, Prefixed, Parsed.Has("--display-only"), !Parsed.Has("--no-shortcuts"), Tables);
  const bool Json = Parsed.Has("--json");
  if (const auto *P = std::get_if<Problem>(&Read)) {
    // The object goes to standard output before Fail reports the error, so a program reading the
    // JSON gets a complete object even when the command does not succeed.
    if (Json) std::cout << "{\"error\":" << JsonProblem(*P) << "}\n";
    return Fail("load-option", P->Message + " at byte offset " + std::to_string(P->Offset));
  }
  const auto &View = std::get<OptionView>(Read);
  if (Json) {
    std::string Object = JsonOption(View);
    // Adds the member inside the object by inserting it before the closing brace: {"a":1} would
    // become {"a":1,"error":null}. A caller can then test "error" on success and failure alike.
    Object.insert(Object.size() - 1, ",\"error\":null");
    std::cout << Object << "\n";
  } else {
    std::cout << OptionText(View, "");
  }
  return Ok;
}

namespace {

// A UINT16 variable (BootCurrent, BootNext, Timeout) or an array of them (BootOrder), after its prefix.
std::variant<std::vector<uint16_t>, Problem> ReadUint16s(const std::vector<uint8_t> &Bytes, bool Array) {
  // This must come before the subtraction below, which would wrap to a huge unsigned number for a
  // file shorter than the prefix.
  if (Bytes.size() < EFIVARFS_PREFIX_SIZE) return Problem{"variable attributes cut short: fewer than 4 bytes", 0};
  const size_t Data = Bytes.size() - EFIVARFS_PREFIX_SIZE;
  // A single value needs exactly 2 bytes, while an array takes any even count, including none,
  // which gives an empty order. Callers rely on this: after success a single variable has one
  // value, so they call front() on it without a test.
  if (Array ? Data % 2 != 0 : Data != 2)
    return Problem{
        (Array ? "odd number of bytes in a UINT16 array: " : "a UINT16 needs 2 bytes, found ") + std::to_string(Data),
        EFIVARFS_PREFIX_SIZE};
  std::vector<uint16_t> Values;
  // Values are stored with the low byte first: the bytes 34 12 give 0x1234. The even length
  // checked above keeps Bytes[i + 1] within the vector.
  for (size_t i = EFIVARFS_PREFIX_SIZE; i < Bytes.size(); i += 2)
    Values.push_back(static_cast<uint16_t>(Bytes[i] | (Bytes[i + 1] << 8)));
  return Values;
}

// One line of the listing. Kind points into OptionKinds and is compared by address. InOrder tells
// that the order variable named the entry. When Missing is set, Option holds only an empty Problem
// as a filler, so Missing has to be tested before Option is looked at.
struct Entry {
  const OptionKind *Kind;
  uint16_t Number;
  bool InOrder;
  bool Missing;
  std::variant<OptionView, Problem> Option;
};

}  // namespace

namespace {

// Why the variable file at Path cannot be read as one, or nothing for a regular file (or a link to one). It
// is asked before the file is opened: opening a FIFO would wait for a writer, and a device has no end.
std::optional<std::string> NotARegularFile(const std::string &Path) {
  namespace fs = std::filesystem;
  // Link describes the name itself and Target what it finally leads to. Both are needed to tell a
  // broken link from a plain file that cannot be examined. The error_code forms keep the calls
  // from throwing, so one bad file does not end the whole listing.
  std::error_code LinkError, TargetError;
  const fs::file_status Link = fs::symlink_status(Path, LinkError);
  const fs::file_status Target = fs::status(Path, TargetError);
  if (fs::is_symlink(Link) && (TargetError || !fs::exists(Target)))
    return TargetError.value() == ELOOP ? std::string("a symbolic link loop")
                                        : std::string("a symbolic link to nothing (dangling)");
  if (LinkError || TargetError) return "cannot read it: " + (LinkError ? LinkError : TargetError).message();
  // The type tested is that of the target, so a link to a regular file passes and a link to a
  // folder is reported as a folder.
  switch (Target.type()) {
    case fs::file_type::regular:
      return std::nullopt;
    case fs::file_type::directory:
      return std::string("not a regular file but a folder");
    case fs::file_type::fifo:
      return std::string("not a regular file but a FIFO");
    case fs::file_type::block:
    case fs::file_type::character:
      return std::string("not a regular file but a device");
    case fs::file_type::socket:
      return std::string("not a regular file but a socket");
    default:
      return std::string("not a regular file");
  }
}

}  // namespace

// Offset 0 is a real position, so the case without one is told by NoOffset and not by zero.
std::string ProblemText(const Problem &P) {
  if (P.Offset == NoOffset) return "error: " + P.Message;
  return "error at byte offset " + std::to_string(P.Offset) + ": " + P.Message;
}

// Works in stages: find the files of the global variables, choose one file for each name, read the
// header variables, then collect the entries of each kind, and only then print. Problems met on
// the way are stored and printed in place, so a bad variable costs its own line and the exit
// status, not the listing.
int BootEntriesCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("boot-entries", BootEntriesUsage,
                                   {{"--display-only", nullptr, false},
                                    {"--no-shortcuts", nullptr, false},
                                    {"--json", nullptr, false},
                                    {"--verbose", nullptr, false}},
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

  // Every entry named NAME-GUID of the global variables, by name, whatever it is: one that is no readable
  // regular file is reported where the variable is read, never left out without a word.
  std::map<std::string, std::vector<std::string>> Files;  // name: its file names
  bool AnyVariable = false;
  fs::directory_iterator It(Folder, Status), End;
  if (Status) return Fail("boot-entries", "cannot list " + Folder + ": " + Status.message());
  // The increment that takes an error_code does not throw; on failure it sets the iterator to the
  // end. The loop then looks finished, and only the test of Status after it tells a cut-short
  // listing from a whole one.
  for (; It != End; It.increment(Status)) {
    const std::string FileName = It->path().filename().string();
    // Any NAME-GUID file is a variable; an efivarfs folder always has some.
    if (FileName.size() > 37 && FileName[FileName.size() - 37] == '-') AnyVariable = true;
    if (const auto Name = GlobalVariableName(FileName)) Files[*Name].push_back(FileName);
  }
  if (Status) return Fail("boot-entries", "cannot list " + Folder + ": " + Status.message());
  // Variables of other GUIDs count here as well. A folder that has variables but no global ones
  // therefore passes, and leads to an empty listing and not to this error.
  if (!AnyVariable)
    return Fail("boot-entries", Folder + " holds no UEFI variables" +
                                    (Default ? " (efivarfs is not mounted, or the firmware has none)" : ""));
  // Files whose GUIDs differ only in letter case name one variable: the one in efivarfs's own lower case is
  // read (else the first by name, not by folder order), and the twins are a problem of the listing.
  std::map<std::string, std::string> Variables;
  std::vector<std::pair<std::string, Problem>> FolderProblems;
  const std::string FolderPrefix = Folder + "/";
  // Each name gets exactly one path in Variables, so all later lookups are free of duplicates.
  // Sorting first makes both the fallback choice and the message the same on each run, whatever
  // order the folder returns.
  for (auto &[Name, Names] : Files) {
    std::sort(Names.begin(), Names.end());
    const std::string Own = Name + "-" + GlobalVariableGuid;
    const auto Chosen = std::find(Names.begin(), Names.end(), Own) != Names.end() ? Own : Names.front();
    Variables[Name] = FolderPrefix + Chosen;
    if (Names.size() == 1) continue;
    std::string Text = std::to_string(Names.size()) + " files whose GUIDs differ only in letter case: ";
    for (size_t i = 0; i < Names.size(); ++i) Text.append(i == 0 ? "" : ", ").append(Names[i]);
    Text.append("; ").append(Chosen).append(" is read");
    FolderProblems.push_back({Name, Problem{Text, NoOffset}});
  }

  const DEVICE_PATH_TABLES Tables = BindLibrary();
  const bool DisplayOnly = Parsed.Has("--display-only"), AllowShortcuts = !Parsed.Has("--no-shortcuts");
  // Twin files count as a failure from the start, even if the chosen file then reads well, because
  // the listing cannot show what the other one holds.
  bool AnyFailed = !FolderProblems.empty();
  const auto ReadFile = [&](const std::string &Path) -> std::variant<std::vector<uint8_t>, Problem> {
    if (auto NotRegular = NotARegularFile(Path)) return Problem{*NotRegular, NoOffset};
    std::string Error;
    auto Bytes = ReadInput(Path, false, Error);
    if (!Bytes) return Problem{Error, NoOffset};
    return *Bytes;
  };

  // The header variables, each shown only where it exists; the order variables of the kinds are among them.
  struct Header {
    const char *Name;
    bool Array;
    // Three states: empty when the variable does not exist, a Problem when it could not be read,
    // otherwise its values. The first is left out of the text listing, the second is reported.
    std::optional<std::variant<std::vector<uint16_t>, Problem>> Value;
  };
  // These names are used as keys into Variables, and HeaderOf compares them with the Order names
  // in OptionKinds. A kind whose order variable were absent here would be listed as if it had no
  // order.
  Header Headers[] = {{"BootCurrent", false, {}}, {"BootNext", false, {}},   {"Timeout", false, {}},
                      {"BootOrder", true, {}},    {"DriverOrder", true, {}}, {"SysPrepOrder", true, {}}};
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
  // A null name, which PlatformRecovery passes, finds nothing, so its entries are listed by number
  // alone.
  const auto HeaderOf = [&](const char *Name) -> const Header * {
    for (const Header &H : Headers)
      if (Name != nullptr && std::string(H.Name) == Name) return &H;
    return nullptr;
  };

  // Of each kind, its order's entries first, each once, then the others by number.
  std::vector<Entry> Entries;
  for (const OptionKind &Kind : OptionKinds) {
    // One flag for each possible 16-bit number, made afresh for each kind: Boot0001 and Driver0001
    // are different entries and must not hide each other.
    std::vector<bool> Listed(0x10000, false);
    const auto AddEntry = [&](uint16_t Number, bool InOrder) {
      // The first mention decides the place. An order of 0002,0001,0002 gives 0002 and then 0001,
      // and the pass over the remaining variables skips both.
      if (Listed[Number]) return;
      Listed[Number] = true;
      const auto Found = Variables.find(OptionVariable(Kind, Number));
      if (Found == Variables.end()) {
        // Only an order variable can lead here, since the other numbers are taken from variables
        // that exist. The early return also keeps the filler Problem from being counted as a
        // failure below.
        Entries.push_back(Entry{&Kind, Number, InOrder, true, Problem{"", 0}});
        return;
      }
      auto Bytes = ReadFile(Found->second);
      if (auto *P = std::get_if<Problem>(&Bytes)) {
        Entries.push_back(Entry{&Kind, Number, InOrder, false, *P});
      } else {
        Entries.push_back(
            Entry{&Kind, Number, InOrder, false,
                  ReadOption(std::get<std::vector<uint8_t>>(Bytes), true, DisplayOnly, AllowShortcuts, Tables)});
      }
      if (std::holds_alternative<Problem>(Entries.back().Option)) AnyFailed = true;
    };
    // An order that is absent or unreadable adds nothing here, and all entries of the kind then
    // come from the next step. With an order of 0003,0001 and variables 0001 to 0003, the result
    // is 0003, 0001, 0002.
    if (const Header *Order = HeaderOf(Kind.Order); Order != nullptr && Order->Value)
      if (const auto *Numbers = std::get_if<std::vector<uint16_t>>(&*Order->Value))
        for (const uint16_t Number : *Numbers) AddEntry(Number, true);
    std::vector<uint16_t> Others;
    for (const auto &[Name, Path] : Variables)
      if (const auto Option = OptionNameOf(Name); Option && Option->Kind == &Kind) Others.push_back(Option->Number);
    std::sort(Others.begin(), Others.end());
    for (const uint16_t Number : Others) AddEntry(Number, false);
  }

  if (Parsed.Has("--json")) {
    std::ostringstream Out;
    Out << "{";
    std::string Problems;
    for (const Header &H : Headers) {
      std::string Key = H.Name;
      // Only the first letter changes: BootCurrent becomes the member bootCurrent.
      Key[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(Key[0])));
      Out << JsonString(Key) << ":";
      // Null stands for both an absent and an unreadable variable. The two are told apart by
      // "problems", which has an item for the unreadable one only.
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
      // A comma can follow each member without a check, because "problems" and "entries" always
      // come after the last header.
      Out << ",";
      if (std::string(H.Name) == "Timeout")
        Out << "\"timeoutText\":" << (Values != nullptr ? JsonString(TimeoutWords(Values->front())) : "null") << ",";
      if (H.Value)
        if (const auto *P = std::get_if<Problem>(&*H.Value))
          Problems += std::string(Problems.empty() ? "" : ",") + "{\"variable\":" + JsonString(H.Name) +
                      ",\"message\":" + JsonString(P->Message) + ",\"offset\":" + JsonOffset(P->Offset) + "}";
    }
    for (const auto &[Name, P] : FolderProblems)
      Problems += std::string(Problems.empty() ? "" : ",") + "{\"variable\":" + JsonString(Name) +
                  ",\"message\":" + JsonString(P.Message) + ",\"offset\":" + JsonOffset(P.Offset) + "}";
    Out << "\"problems\":[" << Problems << "],\"entries\":[";
    for (size_t i = 0; i < Entries.size(); ++i) {
      const Entry &E = Entries[i];
      const bool Boot = E.Kind == &BootKind();
      Out << (i != 0 ? "," : "") << "{\"kind\":" << JsonString(E.Kind->Word) << ",\"number\":" << E.Number
          << ",\"name\":" << JsonString(OptionVariable(*E.Kind, E.Number)) << ",\"inOrder\":" << JsonBool(E.InOrder)
          << ",\"inBootOrder\":" << JsonBool(Boot && E.InOrder) << ",\"status\":";
      // The status decides which member follows: "missing" has none, "error" brings an error
      // object and "ok" the option. std::get is reached only after the other two cases are ruled
      // out, so it cannot throw.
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
    const auto PrintHeader = [](const Header &H) {
      // A variable that does not exist prints no line at all, while an existing but empty order
      // prints its name with nothing after it.
      if (!H.Value) return;
      std::cout << H.Name << ": ";
      if (const auto *P = std::get_if<Problem>(&*H.Value)) {
        std::cout << ProblemText(*P) << "\n";
        return;
      }
      const auto &Values = std::get<std::vector<uint16_t>>(*H.Value);
      if (std::string(H.Name) == "Timeout") {
        std::cout << TimeoutWords(Values.front()) << "\n";
      } else {
        for (size_t i = 0; i < Values.size(); ++i) std::cout << (i != 0 ? "," : "") << Hex16(Values[i]);
        std::cout << "\n";
      }
    };
    // Names that contain "Order" are held back, so that each order stands directly above the
    // entries of its kind. A new header variable with that word in its name would be shown only if
    // a kind refers to it.
    for (const Header &H : Headers)
      if (std::string(H.Name).find("Order") == std::string::npos) PrintHeader(H);
    for (const auto &[Name, P] : FolderProblems) std::cout << Name << ": " << ProblemText(P) << "\n";
    const bool Verbose = Parsed.Has("--verbose");
    for (const OptionKind &Kind : OptionKinds) {
      if (const Header *Order = HeaderOf(Kind.Order)) PrintHeader(*Order);
      size_t Count = 0;
      for (const Entry &E : Entries) {
        if (E.Kind != &Kind) continue;
        ++Count;
        std::cout << OptionVariable(Kind, E.Number);
        if (E.Missing) {
          // Kind.Order cannot be null here: an entry is missing only when an order variable named
          // it, and a kind without one has no such entries.
          std::cout << "  missing: in " << Kind.Order << ", but there is no such variable\n";
        } else if (const auto *P = std::get_if<Problem>(&E.Option)) {
          std::cout << "  " << ProblemText(*P) << "\n";
        } else {
          const auto &View = std::get<OptionView>(E.Option);
          // The star or a space takes one column after the name, so active and inactive entries
          // stay aligned. Tabs separate what follows, since descriptions and paths may contain
          // spaces.
          std::cout << ((View.Layout.Attributes & LOAD_OPTION_ACTIVE) != 0 ? "* " : "  ")
                    << ForTerminal(View.Description) << "\t[" << AttributeWords(View.Layout.Attributes) << "]";
          for (const OptionPath &Path : View.Paths) std::cout << "\t" << ForTerminal(Path.Text);
          std::cout << "\n";
          if (Verbose && !View.OptionalData.empty()) std::cout << OptionalDataText(View, "  ");
        }
      }
      // Count includes missing and unreadable entries, so this line means that nothing named or
      // held a boot entry. The other kinds are simply left out when they have none.
      if (Count == 0 && &Kind == &BootKind()) std::cout << "no boot entries\n";
    }
  }
  // Comes after the whole listing, so one bad variable changes the exit status without hiding the
  // good ones. An order that names a missing variable does not count as a failure.
  if (AnyFailed) return Fail("boot-entries", "some variables could not be read; see the listing");
  return Ok;
}

// The value starts at 0, so a list replaces the default and does not add to it: "hidden" alone
// gives an entry that is not active. Words are combined from left to right, and "none" adds
// nothing. "active,app" gives 0x101.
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
      // The field is cleared before it is set, because a category is one value and not a flag.
      // When two category words are given the later one counts, so "app,boot" ends as boot.
      Value = (Value & ~LOAD_OPTION_CATEGORY) | LOAD_OPTION_CATEGORY_APP;
    } else if (Word == "boot") {
      Value = (Value & ~LOAD_OPTION_CATEGORY) | LOAD_OPTION_CATEGORY_BOOT;
    } else if (Word == "none") {
    } else {
      // A bare "0x" is too short to count as hex. It is then tried as decimal and refused because
      // of the x.
      const bool IsHex = Word.size() > 2 && Word[0] == '0' && (Word[1] == 'x' || Word[1] == 'X');
      const std::string Digits = IsHex ? Word.substr(2) : Word;
      // The limits on length come before the conversion, so std::stoull cannot overflow: ten
      // decimal digits fit easily in 64 bits. They can still exceed 32 bits, as 4294967296 does,
      // and the next test refuses those.
      const bool Valid = !Digits.empty() && Digits.size() <= (IsHex ? 8u : 10u) &&
                         std::all_of(Digits.begin(), Digits.end(),
                                     [&](char c) { return IsHex ? IsHexDigit(c) : (c >= '0' && c <= '9'); });
      const uint64_t Number = Valid ? std::stoull(Digits, nullptr, IsHex ? 16 : 10) : 0;
      if (!Valid || Number > 0xFFFFFFFFull) {
        Error = "unknown attribute " + Quote(Word);
        return std::nullopt;
      }
      // A number is combined by OR, unlike the category words, so it adds to bits already set and
      // cannot clear any.
      Value |= static_cast<uint32_t>(Number);
    }
  }
  return Value;
}

// Converts the texts one by one and joins their bytes in the order given, with nothing added
// between them. List is cleared first. On failure it may already hold earlier paths, so it is to
// be used only when the result is true.
bool BuildFilePathList(const std::vector<std::string> &Paths, bool Lenient, std::vector<uint8_t> &List,
                       std::string &Error) {
  List.clear();
  for (size_t i = 0; i < Paths.size(); ++i) {
    std::vector<uint8_t> Binary;
    if (!ConvertText(Paths[i], !Lenient, Binary, Error)) {
      // ConvertText knows nothing of the option, so its message gets the place of the path,
      // counted from 1: a failure in the second one starts with "--path 2: ".
      Error.insert(0, "--path " + std::to_string(i + 1) + ": ");
      return false;
    }
    List.insert(List.end(), Binary.begin(), Binary.end());
  }
  return true;
}

// Each part is checked before anything is encoded, and Error names the option at fault. Bytes is
// assigned only at the end, so a failure leaves it as it was. Prefixed is a parameter and not
// looked up in Parsed, so the caller decides whether the variable attributes come first.
bool BuildLoadOption(const ParsedArguments &Parsed, bool Prefixed, std::vector<uint8_t> &Bytes, std::string &Error) {
  uint32_t Attributes = LOAD_OPTION_ACTIVE;
  if (Parsed.Has("--attributes")) {
    const auto Value = ParseAttributes(Parsed.Value("--attributes"), Error);
    if (!Value) {
      Error = "--attributes: " + Error;
      return false;
    }
    Attributes = *Value;
  }
  std::u16string Description;
  // The converters return a problem or nothing, so a true result means failure. The local name
  // hides the type Problem inside this if.
  if (auto Problem = host::Utf8ToUtf16(Parsed.Value("--description"), Description)) {
    Error = "--description: " + Problem->Message;
    return false;
  }
  std::vector<uint8_t> OptionalData;
  if (Parsed.Has("--optional-data"))
    if (auto Problem = host::HexToBytes(Parsed.Value("--optional-data"), OptionalData)) {
      Error = "--optional-data: " + Problem->Message;
      return false;
    }
  // The path that --path-of or --disk names comes first, then the typed ones.
  std::vector<uint8_t> List, Typed;
  if (auto Problem = LocatedEntryPath(Parsed, List)) {
    Error = *Problem;
    return false;
  }
  // The test with Has must come first: at() throws when --path was not given, which is allowed if
  // another option names the path.
  if (Parsed.Has("--path") && !BuildFilePathList(Parsed.Options.at("--path"), Parsed.Has("--lenient"), Typed, Error))
    return false;
  List.insert(List.end(), Typed.begin(), Typed.end());
  // Converting a path binds the library afresh, so the pool for the option is bound after the last one.
  const DEVICE_PATH_TABLES Tables = BindLibrary();
  UINT8 *Option = nullptr;
  UINTN Size = 0;
  const DEVICE_PATH_RESULT Built =
      EncodeLoadOption(Attributes, Description.c_str(), List.data(), List.size(), OptionalData.data(),
                       OptionalData.size(), Prefixed, &Tables, &Option, &Size);
  if (EFI_ERROR(Built.Status)) {
    Error = Built.Message;
    return false;
  }
  // The encoded option lies in memory from the library's pool. It is copied before FreePool, and
  // nothing may use Option afterwards.
  Bytes.assign(Option, Option + Size);
  Tables.BootServices->FreePool(Option);
  return true;
}

// Checks the combination of arguments before any file or device is looked at, then builds the
// whole option in memory and writes it last. A bad path or attribute therefore leaves the output
// file untouched.
int MakeLoadOptionCommand(const std::vector<std::string> &Arguments) {
  ParsedArguments Parsed;
  if (auto Status = ParseArguments("make-load-option", MakeLoadOptionUsage,
                                   {{"--description", "TEXT", false},
                                    {"--path", "PATH", true},
                                    {"--optional-data", "HEX", false},
                                    {"--attributes", "LIST", false},
                                    {"--efivarfs", nullptr, false},
                                    {"--lenient", nullptr, false},
                                    {"--path-of", "FILE", false},
                                    {"--disk", "DISK", false},
                                    {"--partition", "N", false},
                                    {"--loader", "PATH", false},
                                    {"--full", nullptr, false},
                                    {"--block-size", "N", false},
                                    {"--sysfs", "DIR", false},
                                    {"--dev", "DIR", false},
                                    {"--mountinfo", "FILE", false},
                                    {"-o", "FILE", false}},
                                   Arguments, Parsed))
    return *Status;
  if (!Parsed.Operands.empty())
    return Usage("make-load-option takes no operands: " + Parsed.Operands[0], MakeLoadOptionUsage);
  if (!Parsed.Has("--description")) return Usage("make-load-option needs --description", MakeLoadOptionUsage);
  // At least one source of a path is required, and they may be combined: the located path goes
  // first and the --path ones follow it.
  if (!Parsed.Has("--path") && !Parsed.Has("--path-of") && !Parsed.Has("--disk"))
    return Usage("make-load-option needs --path, --path-of or --disk", MakeLoadOptionUsage);
  if (!Parsed.Has("-o")) return Usage("make-load-option needs -o FILE", MakeLoadOptionUsage);
  const std::string &OutputFile = Parsed.Value("-o");

  std::vector<uint8_t> Bytes;
  std::string Error;
  if (!BuildLoadOption(Parsed, Parsed.Has("--efivarfs"), Bytes, Error)) return Fail("make-load-option", Error);
  if (!WriteOutput(OutputFile, Bytes, Error)) return Fail("make-load-option", Error);
  return Ok;
}

namespace {

// Ties a command's name to its function and its usage text, so that running a command and asking
// for its help cannot disagree about which names exist.
struct BootCommand {
  const char *Name;
  int (*Run)(const std::vector<std::string> &Arguments);
  const char *UsageText;
};

// Both lookups below search this table, so a new command needs one row here besides its
// declarations in BootCommands.h. The names must be unique, since the first match is taken.
const BootCommand BootCommands[] = {
    {"load-option", LoadOptionCommand, LoadOptionUsage},
    {"boot-entries", BootEntriesCommand, BootEntriesUsage},
    {"make-load-option", MakeLoadOptionCommand, MakeLoadOptionUsage},
    {"explain", ExplainCommand, ExplainUsage},
    {"create-entry", CreateEntryCommand, CreateEntryUsage},
    {"delete-entry", DeleteEntryCommand, DeleteEntryUsage},
    {"set-order", SetOrderCommand, SetOrderUsage},
    {"set-boot-next", SetBootNextCommand, SetBootNextUsage},
    {"clear-boot-next", ClearBootNextCommand, ClearBootNextUsage},
    {"set-timeout", SetTimeoutCommand, SetTimeoutUsage},
    {"activate-entry", ActivateEntryCommand, ActivateEntryUsage},
    {"deactivate-entry", DeactivateEntryCommand, DeactivateEntryUsage},
    {"restore-backup", RestoreBackupCommand, RestoreBackupUsage},
};

}  // namespace

// The whole name must match, case included; no abbreviations are accepted. The pointer returned
// refers to a constant array and stays valid for the life of the program.
const char *BootCommandUsage(const std::string &Command) {
  for (const BootCommand &C : BootCommands)
    if (Command == C.Name) return C.UsageText;
  return nullptr;
}

// An exit status of 0 is a real result, so an unknown command has to be told by an empty optional.
// The caller should test whether there is a value, not whether it is zero.
std::optional<int> RunBootCommand(const std::string &Command, const std::vector<std::string> &Arguments) {
  for (const BootCommand &C : BootCommands)
    if (Command == C.Name) return C.Run(Arguments);
  return std::nullopt;
}

}  // namespace devpath
