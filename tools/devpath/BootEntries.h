// What the boot-entry commands share: a load option decoded for showing, the names of the option
// variables, and the attribute words.
#ifndef PCIHOOK_TOOLS_DEVPATH_BOOT_ENTRIES_H
#define PCIHOOK_TOOLS_DEVPATH_BOOT_ENTRIES_H

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "CommandSupport.h"
#include "LoadOption.h"

namespace devpath {

constexpr char GlobalVariableGuid[] = "8be4df61-93ca-11d2-aa0d-00e098032b8c";
constexpr char DefaultFolder[] = "/sys/firmware/efi/efivars";

// Offset of a problem that lies in no byte of the file (a file that cannot be read, one that is no regular
// file): shown without an offset, and as null in JSON.
constexpr size_t NoOffset = ~size_t{0};

struct Problem {
  std::string Message;
  size_t Offset;
};

// "error at byte offset N: MESSAGE", or "error: MESSAGE" for NoOffset.
std::string ProblemText(const Problem &P);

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

// The four kinds of load option variable, "Boot####" and its kin, with the variable that orders them.
struct OptionKind {
  const char *Prefix;  // "Boot"
  const char *Order;   // "BootOrder"; NULL for PlatformRecovery, which firmware searches by number
  const char *Word;    // the --kind word: "boot"
};
extern const OptionKind OptionKinds[4];
const OptionKind &BootKind();

struct OptionName {
  const OptionKind *Kind;
  uint16_t Number;
};

// The kind and number of a "Boot####"-style variable name, or nothing. Names are case-sensitive and firmware
// writes the digits in upper case: "Boot000a" is another variable.
std::optional<OptionName> OptionNameOf(const std::string &Name);
// "Boot0003".
std::string OptionVariable(const OptionKind &Kind, uint16_t Number);

// "NAME-8be4df61-...": the global variable NAME of an efivarfs file name, or nothing.
std::optional<std::string> GlobalVariableName(const std::string &FileName);

std::variant<OptionView, Problem> ReadOption(const std::vector<uint8_t> &Bytes, bool Prefixed, bool DisplayOnly,
                                             bool AllowShortcuts, const DEVICE_PATH_TABLES &Tables);
// The load-option object of the JSON output (the man page gives its members).
std::string JsonOption(const OptionView &View);
// The option as load-option prints it, each line after Indent.
std::string OptionText(const OptionView &View, const std::string &Indent);
// Its optional data lines alone.
std::string OptionalDataText(const OptionView &View, const std::string &Indent);
// Timeout in words: "3 seconds", "0 (boot at once)", "65535 (wait indefinitely)".
std::string TimeoutWords(uint16_t Seconds);

std::string Hex16(uint16_t Value);  // "000A"
std::string Hex32(uint32_t Value);  // "0x0000000A"
std::string AttributeWords(uint32_t Attributes);
std::string JsonBool(bool Value);

// --attributes: names and numbers joined by commas.
std::optional<uint32_t> ParseAttributes(const std::string &List, std::string &Error);

// The options that describe a load option (--description, --path, --lenient, --optional-data, --attributes)
// built into its bytes, with the efivarfs prefix (0x00000007) when Prefixed. On failure Error names the
// option at fault.
bool BuildLoadOption(const ParsedArguments &Parsed, bool Prefixed, std::vector<uint8_t> &Bytes, std::string &Error);

// The --path texts read into one file path list, in their order: strictly unless Lenient. Error names the
// path at fault by its place ("--path 2: ...").
bool BuildFilePathList(const std::vector<std::string> &Paths, bool Lenient, std::vector<uint8_t> &List,
                       std::string &Error);

}  // namespace devpath

#endif
