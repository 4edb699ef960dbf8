// What devpath's boot-entry commands share: the library bound to the host pool, option parsing, bounded
// reads of files, and JSON text.
#ifndef PCIHOOK_TOOLS_DEVPATH_COMMAND_SUPPORT_H
#define PCIHOOK_TOOLS_DEVPATH_COMMAND_SUPPORT_H

#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "DevicePathText.h"
#include "Quoting.h"

namespace devpath {

constexpr int Ok = 0, Failed = 1, UsageError = 2;

// The library allocates from the host firmware's pool, as it would from firmware's. The host firmware is
// reset on the first call only.
DEVICE_PATH_TABLES BindLibrary();

// "devpath: COMMAND: MESSAGE" on standard error; returns Failed. A command given --json that has printed
// nothing yet also prints {"error":{"message":MESSAGE,"offset":null}} on standard output, as does a usage
// error of one.
int Fail(const std::string &Command, const std::string &Message);
// Fail's "out of memory", allocating as little as it can: for std::bad_alloc, caught in main.
int FailOutOfMemory(const std::string &Command);
// Counts what goes to standard output from here on (main calls it first), so Fail knows whether a --json
// command has printed its own object.
void CountStandardOutput();
// One line on standard error: the message and where the command's usage is (the command is the one Text,
// its usage text, describes); returns UsageError.
int Usage(const std::string &Message, const char *Text);

struct OptionRule {
  const char *Name;
  const char *Value;        // what the value is ("FILE"), NULL for a flag
  bool Repeatable = false;  // may be given more than once; every value is kept
};

struct ParsedArguments {
  std::map<std::string, std::vector<std::string>> Options;  // flags map to one ""
  std::vector<std::string> Operands;
  bool Has(const std::string &Name) const { return Options.count(Name) != 0; }
  const std::string &Value(const std::string &Name) const { return Options.at(Name).front(); }
};

// Options anywhere until "--", each at most once unless Repeatable, never with an empty value; "-" alone is
// an operand. Returns the status to end with when parsing ends
// the command (its help, a usage error), nothing when it goes on.
std::optional<int> ParseArguments(const std::string &Command, const char *UsageText,
                                  const std::vector<OptionRule> &Rules, const std::vector<std::string> &Arguments,
                                  ParsedArguments &Parsed);

// Every input is read up to this many bytes; a longer one is refused without reading the rest.
constexpr size_t InputLimit = size_t{4} << 20;

// "standard input" for "-", else File as a message shows it (control characters escaped).
std::string InputName(const std::string &File);

// File ("-": standard input) whole, through stdio, whose error flag tells a failed read (a directory) from
// the end of the file. Past InputLimit bytes it is refused unread. With StopAtNonHex reading ends at the
// first byte that no hex text holds (neither printable ASCII nor white space), which is kept last for the hex
// reader to name.
std::optional<std::vector<uint8_t>> ReadInput(const std::string &File, bool StopAtNonHex, std::string &Error);

// One path a line: each line of File ("-": standard input) in turn, without its newline and a CR before it,
// read as a stream in memory that holds one line. A line longer than InputLimit stops the reading at once
// (the rest is never read) and makes ForEachLine fail with Error saying so; so do a failed open or read.
bool ForEachLine(const std::string &File, const std::function<void(size_t Number, std::string_view Line)> &Each,
                 std::string &Error);

// A line that holds no path in a batch: blank, or a comment (its first character after blanks is '#'). Its
// output line is empty, so output lines stay beside input lines.
bool IsSkippedLine(std::string_view Line);

// Hex as people paste it (HexReading.h: separators, 0x prefixes, xxd and hexdump -C dumps) to bytes; on
// failure the message names the fault and its line and column.
std::optional<std::string> ReadHex(std::string_view Text, std::vector<uint8_t> &Bytes);

// Bytes to a file ("-": standard output), opened by OpenOutputFile: never through a final symbolic link,
// never on efivarfs or sysfs. On failure Error says why.
bool WriteOutput(const std::string &File, const std::vector<uint8_t> &Bytes, std::string &Error);

// Why a text did not convert: the message alone, and where (1-based column in the text as given, 0 when the
// fault has no column) and which node parameter (1-based, 0 when none).
struct TextError {
  std::string Message;
  size_t Column = 0;
  size_t Parameter = 0;
  std::string Keyword;  // the node whose parameter or keyword is at fault, when known
  std::string Hint;     // what was likely meant, for an unknown keyword
  bool Strict = false;  // a parameter strict reading refused: its column leads the line
  std::string Shown;    // Message as shown on a terminal (quoted input cut and escaped); empty: Message
  // The message as devpath prints it, with its column.
  std::string Line() const;
};

// One path text (UTF-8) to its bytes, as from-text reads it: strictly (every parameter read in full) unless
// Strict is false. White space around it is dropped, but columns still count from the start of the text as
// given. It binds the library afresh. On failure Error says what went wrong and where; an unknown keyword is
// named, with the keywords nearest to it.
bool ConvertText(std::string_view Utf8, bool Strict, std::vector<uint8_t> &Binary, TextError &Error);
bool ConvertText(std::string_view Utf8, bool Strict, std::vector<uint8_t> &Binary, std::string &Error);

// A JSON string literal of UTF-8 Text, quotes included.
std::string JsonString(const std::string &Text);

// CHAR16 text to UTF-8; a lone surrogate is written as U+FFFD, so text from outside never stops a listing.
std::string Utf8Of(const std::u16string &Text);

// Count little-endian code units at Bytes (any alignment).
std::u16string Utf16At(const uint8_t *Bytes, size_t Count);

std::string LowerHex(const uint8_t *Bytes, size_t Size);

// A comma list of an option ("active,hidden"), one rule for every list: no item may be empty, so "a,",
// ",a", "a,,b" and "" are refused, with Error naming the empty item's place.
std::optional<std::vector<std::string>> SplitList(const std::string &List, std::string &Error);

}  // namespace devpath

#endif
