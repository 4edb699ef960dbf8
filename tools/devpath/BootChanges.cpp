// Changes to the boot variables of an efivarfs-shaped folder: create and delete entries, set an order,
// BootNext and Timeout, activate and deactivate, and restore a backup. Every command works the same way: it
// takes the folder's lock, reads what it needs, plans whole-variable changes, and then either shows the plan
// (--dry-run) or saves every old value to a backup folder before it writes anything, reading back each write.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>

#include "BootCommands.h"
#include "BootEntries.h"
#include "CommandSupport.h"
#include "OutputFile.h"
#include "VariableFolder.h"

namespace devpath {

// Edits UEFI boot variables by building lists of Change records, which hold a variable's whole
// file before and after. A command first calls Begin, which parses the arguments, opens the folder
// and collects the names in it; the helpers after it depend on the Session it fills. The command
// then reads current values through Read or ReadOrder, puts its changes in an order that matters,
// and hands them to Execute, the one place that writes or deletes variables. The old values in the
// plan are also what the backup stores, and RestoreBackupCommand turns such a backup into an
// ordinary plan again.
#define DEVPATH_CHANGE_OPTIONS                                                                      \
  "  --efivars-dir DIR   the efivarfs folder to change (default /sys/firmware/efi/efivars)\n"       \
  "  --backup-dir DIR    where to save the old values (default a dated folder under\n"              \
  "                      $XDG_STATE_HOME/devpath/backups, or ~/.local/state/devpath/backups)\n"     \
  "  --dry-run           show what would be written or deleted, old and new, and change nothing\n"  \
  "  --json              one JSON object (its members: man devpath)\n"                              \
  "  --force             go past the refusals named above, and a folder with no BootOrder and no\n" \
  "                      Boot#### variable\n"

// Joined to the texts around it as adjacent literals, so it has to stay a bare string literal and
// end with its own line break.
#define DEVPATH_ENTRY_TEXT                                                                               \
  "ENTRY is a variable name (Boot0003, Driver0001, SysPrep0002) or its number in hex (3, 0003) of the\n" \
  "kind given by --kind (boot, driver or sysprep; default boot).\n"

const char CreateEntryUsage[] =
    "usage: devpath create-entry --description TEXT --path PATH... [OPTIONS]\n"
    "       devpath create-entry --description TEXT --path-of FILE|DEVICE [OPTIONS]\n"
    "       devpath create-entry --description TEXT --disk DISK --partition N [OPTIONS]\n"
    "\n"
    "Creates a load option as make-load-option builds it, as the lowest free Boot#### (or Driver####,\n"
    "SysPrep####) variable, and puts its number first in BootOrder (DriverOrder, SysPrepOrder).\n"
    "\n"
    "  --description TEXT  the entry's description\n"
    "  --path PATH         a whole device path in text, read strictly as from-text reads it; again for more\n"
    "  --path-of FILE|DEVICE  the path that 'devpath path-of' gives for FILE or DEVICE, stored first\n"
    "  --disk DISK         with --partition N, that partition of a whole disk (device or image), first\n"
    "  --partition N       with --disk, the partition\n"
    "  --loader PATH       with --disk or a partition DEVICE, the loader file on the partition\n"
    "  --full              with --path-of or --disk, the hardware nodes too, as path-of --full\n"
    "  --block-size N      the logical block size of a disk image file (default 512)\n"
    "  --sysfs DIR         read sysfs from DIR (default /sys)\n"
    "  --dev DIR           the device files' folder (default /dev)\n"
    "  --mountinfo FILE    the mount table (default /proc/self/mountinfo)\n"
    "  --lenient           read the paths as the library does\n"
    "  --optional-data HEX the optional data, as hex digits\n"
    "  --attributes LIST   as for make-load-option; default active\n"
    "  --kind KIND         boot (default), driver or sysprep\n"
    "  --at-end            put the number last in the order instead of first\n" DEVPATH_CHANGE_OPTIONS;

const char DeleteEntryUsage[] =
    "usage: devpath delete-entry [OPTIONS] ENTRY\n"
    "\n"
    "Deletes the variable of ENTRY and removes its number from its order variable. The entry this boot\n"
    "started from (BootCurrent) is refused.\n" DEVPATH_ENTRY_TEXT
    "\n"
    "  --kind KIND         the kind of a bare number\n" DEVPATH_CHANGE_OPTIONS;

const char SetOrderUsage[] =
    "usage: devpath set-order [OPTIONS] NUMBER...\n"
    "\n"
    "Sets BootOrder (or DriverOrder, SysPrepOrder) to the NUMBERs, in hex as the listing shows them, given\n"
    "as separate arguments or joined by commas (0003,0001,0000). A number given twice, or one with no\n"
    "variable, is refused.\n"
    "\n"
    "  --kind KIND         boot (default), driver or sysprep\n" DEVPATH_CHANGE_OPTIONS;

const char SetBootNextUsage[] =
    "usage: devpath set-boot-next [OPTIONS] ENTRY\n"
    "\n"
    "Sets BootNext, the boot entry firmware starts the next time only. ENTRY is Boot#### or its number;\n"
    "one with no variable is refused.\n"
    "\n" DEVPATH_CHANGE_OPTIONS;

const char ClearBootNextUsage[] =
    "usage: devpath clear-boot-next [OPTIONS]\n"
    "\n"
    "Deletes BootNext, so the next boot follows BootOrder.\n"
    "\n" DEVPATH_CHANGE_OPTIONS;

const char SetTimeoutUsage[] =
    "usage: devpath set-timeout [OPTIONS] SECONDS\n"
    "\n"
    "Sets Timeout, the seconds firmware waits before it boots the first entry: 0 boots at once, 65535\n"
    "waits indefinitely.\n"
    "\n" DEVPATH_CHANGE_OPTIONS;

const char ActivateEntryUsage[] =
    "usage: devpath activate-entry [OPTIONS] ENTRY\n"
    "\n"
    "Sets the active attribute of ENTRY's load option; nothing else of it changes.\n" DEVPATH_ENTRY_TEXT
    "\n"
    "  --kind KIND         the kind of a bare number\n" DEVPATH_CHANGE_OPTIONS;

const char DeactivateEntryUsage[] =
    "usage: devpath deactivate-entry [OPTIONS] ENTRY\n"
    "\n"
    "Clears the active attribute of ENTRY's load option, so firmware skips it; nothing else of it "
    "changes.\n" DEVPATH_ENTRY_TEXT
    "\n"
    "  --kind KIND         the kind of a bare number\n" DEVPATH_CHANGE_OPTIONS;

const char RestoreBackupUsage[] =
    "usage: devpath restore-backup [OPTIONS] BACKUP...\n"
    "\n"
    "Puts the variables saved in the BACKUP folders back as they were before the change that saved them,\n"
    "deleting those that change created. Several backups are put back newest first, so the oldest one's\n"
    "values are those left. The restore saves a backup of its own first. A backup taken of another folder\n"
    "than --efivars-dir is refused.\n"
    "\n" DEVPATH_CHANGE_OPTIONS;

namespace {

namespace fs = std::filesystem;

// The fallback of AttributesOf, for a variable that does not exist yet or whose file is too short
// to hold attributes. An existing variable keeps the attributes it has.
constexpr uint32_t NewVariableAttributes = LOAD_OPTION_VARIABLE_ATTRIBUTES;
// SaveBackup writes this file last and ReadBackup opens it first, so a folder whose saving stopped
// before the manifest is not taken for a backup.
constexpr char ManifestName[] = "devpath-backup";
// ReadBackup compares the whole first line with this text, so changing it makes it refuse the
// backups already saved.
constexpr char ManifestHeader[] = "devpath backup 1";

// Appends the shared options to a command's own, so that a command lists only what is special to
// it. A null second member marks an option that takes no value.
std::vector<OptionRule> WithChangeOptions(std::vector<OptionRule> Own) {
  Own.insert(Own.end(), {{"--efivars-dir", "DIR"},
                         {"--backup-dir", "DIR"},
                         {"--dry-run", nullptr},
                         {"--json", nullptr},
                         {"--force", nullptr}});
  return Own;
}

// One variable set whole or deleted. Old and New are whole files (attributes, then data); nothing is a
// variable that does not exist, before or after.
struct Change {
  // The variable's name, such as BootOrder, not its file name; VariableFileName derives that where
  // a file is named.
  std::string Name;
  // Old has to be the value read from the folder in this run, since SaveBackup stores it as the
  // value to return to. With attributes 7, a BootNext of 0003 is the six bytes 07 00 00 00 03 00.
  std::optional<std::vector<uint8_t>> Old, New;
  // Set by Execute once the write or deletion has succeeded. After a failure it separates what was
  // changed from what was not, in the message and in the JSON.
  bool Done = false;
};

// With both sides empty this would say "create", but Execute drops such a change first because its
// two sides are equal. Past tests in the same order, so the two words agree.
std::string Action(const Change &C) { return !C.Old ? "create" : (!C.New ? "delete" : "change"); }
std::string Past(const Change &C) { return !C.Old ? "created" : (!C.New ? "deleted" : "changed"); }

// A change command's run: its folder, locked, and what the command line asked.
struct Session {
  std::string Command;
  // Points at the command's own ParsedArguments and is null until Begin has parsed. The commands
  // declare that object after the Session, so it is destroyed first; the destructor below must not
  // use it.
  const ParsedArguments *Parsed = nullptr;
  VariableFolder Folder;
  // A snapshot that Begin takes by listing the folder; nothing updates it later. The commands use
  // it to find a free number and to tell whether an entry exists without reading it.
  std::set<std::string> Names;  // the global variables the folder holds
  // Stays false until Begin has parsed the arguments, so a failure of the parsing itself does not
  // reach the JSON output of Refuse.
  bool Json = false;
  // Closes the folder on all return paths of a command, which is why the commands can return early
  // at will. It also runs when Begin gave up before opening the folder.
  ~Session() { CloseVariableFolder(Folder); }
};

// "devpath: COMMAND: MESSAGE", and with --json the same as {"command", "error": {"message"}}.
int Refuse(const Session &S, const std::string &Message) {
  // The JSON object goes to standard output, and Fail still supplies the command's status. Call
  // this only when no other JSON has been printed, because a run prints a single object.
  if (S.Json)
    std::cout << "{\"command\":" << JsonString(S.Command) << ",\"error\":{\"message\":" << JsonString(Message)
              << "}}\n";
  return Fail(S.Command, Message);
}

// Builds a variable file from its attributes and values, low byte first whatever the machine's
// byte order. Attributes 7 with the values 0003 and 0001 give 07 00 00 00 03 00 01 00. An empty
// list gives the attribute bytes alone.
std::vector<uint8_t> Uint16File(uint32_t Attributes, const std::vector<uint16_t> &Values) {
  std::vector<uint8_t> Bytes(EFIVARFS_PREFIX_SIZE + 2 * Values.size());
  for (size_t i = 0; i < EFIVARFS_PREFIX_SIZE; ++i) Bytes[i] = static_cast<uint8_t>(Attributes >> (8 * i));
  for (size_t i = 0; i < Values.size(); ++i) {
    Bytes[EFIVARFS_PREFIX_SIZE + 2 * i] = static_cast<uint8_t>(Values[i]);
    Bytes[EFIVARFS_PREFIX_SIZE + 2 * i + 1] = static_cast<uint8_t>(Values[i] >> 8);
  }
  return Bytes;
}

// Rewrites take their attributes from here, since UEFI refuses to set an existing variable with
// attributes other than those it has.
uint32_t AttributesOf(const std::optional<std::vector<uint8_t>> &File) {
  if (!File || File->size() < EFIVARFS_PREFIX_SIZE) return NewVariableAttributes;
  // The top byte is widened before its shift because a byte is promoted to int, and 0x80 shifted
  // left by 24 does not fit a signed 32-bit int. The three lower bytes stay within range.
  return static_cast<uint32_t>((*File)[0] | ((*File)[1] << 8) | ((*File)[2] << 16)) |
         (static_cast<uint32_t>((*File)[3]) << 24);
}

// The UINT16 values of a BootOrder-like file; nothing when its size is wrong.
std::optional<std::vector<uint16_t>> Uint16Values(const std::vector<uint8_t> &File) {
  // The size is tested first because the subtraction is unsigned and would wrap for a shorter
  // file. A file of exactly the prefix is well formed and gives an empty list; one with an odd
  // number of data bytes gives nothing.
  if (File.size() < EFIVARFS_PREFIX_SIZE || (File.size() - EFIVARFS_PREFIX_SIZE) % 2 != 0) return std::nullopt;
  std::vector<uint16_t> Values;
  // The even data length checked above keeps File[i + 1] inside the file. The bytes 03 00 become
  // 0x0003.
  for (size_t i = EFIVARFS_PREFIX_SIZE; i < File.size(); i += 2)
    Values.push_back(static_cast<uint16_t>(File[i] | (File[i + 1] << 8)));
  return Values;
}

std::string NumberList(const std::vector<uint16_t> &Values) {
  if (Values.empty()) return "(empty)";
  std::string Text;
  for (size_t i = 0; i < Values.size(); ++i) Text += (i != 0 ? "," : "") + Hex16(Values[i]);
  return Text;
}

bool IsOrderName(const std::string &Name) {
  // A kind may have no order variable, and its Order is then null. That has to be tested before
  // the comparison, since a std::string cannot be compared with a null pointer.
  for (const OptionKind &Kind : OptionKinds)
    if (Kind.Order != nullptr && Name == Kind.Order) return true;
  return false;
}

// The variables these commands change, and so the only ones a backup may name.
bool IsChangeableName(const std::string &Name) {
  return OptionNameOf(Name) || IsOrderName(Name) || Name == "BootNext" || Name == "Timeout";
}

// The value of a variable file in words: a load option as load-option shows it, the UINT16 variables by
// their numbers; one line, or several after Indent with Full.
std::string ValueText(const std::string &Name, const std::vector<uint8_t> &File, bool Full, const std::string &Indent) {
  if (OptionNameOf(Name)) {
    // A file that cannot be decoded gives a description of the problem, not a failure, so a plan
    // that replaces or deletes a broken variable can still be shown. With Full the text ends in a
    // line break; without it there is none, as ChangeLine puts two values on one line.
    const DEVICE_PATH_TABLES Tables = BindLibrary();
    const auto Read = ReadOption(File, true, false, true, Tables);
    if (const auto *P = std::get_if<Problem>(&Read))
      return (Full ? Indent : "") + "not a load option: " + P->Message + " at byte offset " +
             std::to_string(P->Offset) + (Full ? "\n" : "");
    const auto &View = std::get<OptionView>(Read);
    if (Full) return OptionText(View, Indent);
    return ForTerminal(View.Description) + " [" + AttributeWords(View.Layout.Attributes) + "]";
  }
  // An order variable may hold zero or more values, but BootNext and Timeout need exactly one. An
  // eight-byte BootNext file holds two and is reported as not a UINT16.
  const auto Values = Uint16Values(File);
  std::string Text;
  if (!Values || (!IsOrderName(Name) && Values->size() != 1))
    Text = "not a UINT16" + std::string(IsOrderName(Name) ? " array" : "");
  else if (IsOrderName(Name))
    Text = NumberList(*Values);
  else if (Name == "Timeout")
    Text = TimeoutWords(Values->front());
  else
    Text = Hex16(Values->front());
  if (!Full) return Text;
  return Indent + "Variable attributes: " + Hex32(AttributesOf(File)) + "\n" + Indent + Name + ": " + Text + "\n";
}

std::string ValueJson(const std::string &Name, const std::optional<std::vector<uint8_t>> &File) {
  // A missing variable is null as a whole. One that exists but cannot be decoded is still an
  // object: its "value" is null while "hex" carries the raw bytes, so no content is lost to the
  // reader. Numbers are written in decimal here, unlike in the text output.
  if (!File) return "null";
  std::string Value = "null";
  if (OptionNameOf(Name)) {
    const DEVICE_PATH_TABLES Tables = BindLibrary();
    const auto Read = ReadOption(*File, true, false, true, Tables);
    if (const auto *View = std::get_if<OptionView>(&Read)) Value = JsonOption(*View);
  } else if (const auto Values = Uint16Values(*File)) {
    if (IsOrderName(Name)) {
      Value = "[";
      for (size_t i = 0; i < Values->size(); ++i) Value += (i != 0 ? "," : "") + std::to_string((*Values)[i]);
      Value += "]";
    } else if (Values->size() == 1) {
      Value = std::to_string(Values->front());
    }
  }
  return "{\"variableAttributes\":" + std::to_string(AttributesOf(File)) +
         ",\"hex\":" + JsonString(LowerHex(File->data(), File->size())) + ",\"value\":" + Value + "}";
}

// Quoted for a POSIX shell when it holds anything but the plainest characters.
std::string ShellWord(const std::string &Word) {
  // An empty word is not plain, because unquoted it would vanish from the command line. The cast
  // is needed since isalnum is undefined for a negative char, which bytes above 0x7F can be.
  const bool Plain = !Word.empty() && std::all_of(Word.begin(), Word.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) != 0 || std::strchr("/._-+:=,", c) != nullptr;
  });
  if (Plain) return Word;
  std::string Quoted = "'";
  // A single quote cannot be escaped inside single quotes, so the quoting is closed, an escaped
  // quote added and the quoting opened again: a'b becomes 'a'\''b'.
  for (const char c : Word) Quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return Quoted + "'";
}

// Absolute paths, so the command works from any folder.
std::string UndoCommand(const Session &S, const std::string &Backup) {
  std::error_code Status;
  return "devpath restore-backup --efivars-dir " + ShellWord(fs::absolute(S.Folder.Path, Status).string()) + " " +
         ShellWord(fs::absolute(Backup, Status).string());
}

// --- Backups ---------------------------------------------------------------------------------------------

std::string Timestamp(bool ForName) {
  // Gives UTC in two forms: a compact one without colons for folder names, and one with
  // nanoseconds for the manifest. The restore sorts manifests by comparing these texts as strings,
  // which works only while the fields have a fixed width and run from year to fraction.
  const auto Now = std::chrono::system_clock::now();
  const std::time_t Seconds = std::chrono::system_clock::to_time_t(Now);
  // Taken from the same reading of the clock as the seconds, so the two parts cannot fall on
  // different sides of a second.
  const auto Nanoseconds =
      std::chrono::duration_cast<std::chrono::nanoseconds>(Now.time_since_epoch()).count() % 1000000000;
  std::tm Utc{};
  gmtime_r(&Seconds, &Utc);
  char Text[64];
  std::strftime(Text, sizeof Text, ForName ? "%Y%m%dT%H%M%SZ" : "%Y-%m-%dT%H:%M:%S", &Utc);
  // Two runs within one second get the same name here; DefaultBackupFolder resolves that with a
  // suffix.
  if (ForName) return Text;
  char Fraction[16];
  // Padded to nine digits so that the string order is the time order: .000000005Z sorts before
  // .000000010Z, which it would not do without the zeros.
  std::snprintf(Fraction, sizeof Fraction, ".%09lldZ", static_cast<long long>(Nanoseconds));
  return std::string(Text) + Fraction;
}

// The default backup folder: a new dated folder under the user's state directory.
bool DefaultBackupFolder(std::string &Folder, std::string &Error) {
  std::string Base;
  const char *State = std::getenv("XDG_STATE_HOME");
  const char *Home = std::getenv("HOME");
  // A relative path in XDG_STATE_HOME is passed over in favour of HOME, and a relative HOME is not
  // used either. Otherwise the place of the backup would depend on the folder the command was
  // started in.
  if (State != nullptr && State[0] == '/')
    Base = State;
  else if (Home != nullptr && Home[0] == '/')
    Base = std::string(Home) + "/.local/state";
  if (Base.empty()) {
    Error = "no state directory for the backup (neither XDG_STATE_HOME nor HOME is set): give --backup-dir";
    return false;
  }
  const std::string Parent = Base + "/devpath/backups";
  std::error_code Status;
  // An existing parent is no error here. Only the dated folder itself is made with mode 0700,
  // below.
  fs::create_directories(Parent, Status);
  if (Status) {
    Error = "cannot make the backup folder " + Parent + ": " + Status.message();
    return false;
  }
  const std::string First = Parent + "/" + Timestamp(true);
  // The mkdir is itself the test of whether a name is taken, so two runs in the same second cannot
  // end up sharing a folder: the first gets the plain name, the next "-2". Only a name already in
  // use is worth another try; a different error, such as a missing permission, ends the loop.
  for (int Try = 1; Try < 1000; ++Try) {
    Folder = First;
    if (Try > 1) Folder += "-" + std::to_string(Try);
    if (mkdir(Folder.c_str(), 0700) == 0) return true;
    if (errno != EEXIST) break;
  }
  Error = "cannot make a backup folder under " + Parent + ": " + std::strerror(errno);
  return false;
}

// --backup-dir: made when missing, and used only when empty, so no backup is ever mixed with another.
bool GivenBackupFolder(const std::string &Folder, std::string &Error) {
  // Makes the last folder of the path only, so a missing parent is an error. A folder made here is
  // open to its owner alone, while an existing one keeps its mode.
  if (mkdir(Folder.c_str(), 0700) == 0) return true;
  std::error_code Status;
  if (errno == EEXIST && fs::is_directory(Folder, Status) && fs::is_empty(Folder, Status) && !Status) return true;
  Error = errno == EEXIST ? "the backup folder " + Folder + " is not an empty folder"
                          : "cannot make the backup folder " + Folder + ": " + std::strerror(errno);
  return false;
}

// Opening and writing failures get the same prefix, so the user can tell a failed backup from a
// failed change. SaveBackup stops at the first of them, before a variable has been touched.
bool WriteBackupFile(const std::string &File, const std::string &Contents, std::string &Error) {
  OutputRules Rules;
  Rules.Exclusive = true;
  const int Descriptor = OpenOutputFile(File, Rules, Error);
  if (Descriptor < 0 || !WriteAndClose(Descriptor, File, Contents, true, Error)) {
    Error = "the backup file: " + Error;
    return false;
  }
  return true;
}

// Saves the old value of every variable the plan changes or deletes, and the names of those it creates,
// before anything changes.
bool SaveBackup(const Session &S, const std::vector<Change> &Plan, std::string &Backup, std::string &Error) {
  // Backup is filled in here for the caller too: Execute names the folder in its messages and in
  // the undo command.
  if (S.Parsed->Has("--backup-dir")) {
    Backup = S.Parsed->Value("--backup-dir");
    if (!GivenBackupFolder(Backup, Error)) return false;
  } else if (!DefaultBackupFolder(Backup, Error)) {
    return false;
  }
  std::error_code Status;
  // The resolved path is recorded because the restore compares it as a string with its own folder,
  // resolved in the same way. A relative path or a symbolic link to the same folder therefore
  // still matches.
  const std::string Folder = fs::weakly_canonical(S.Folder.Path, Status).string();
  std::string Manifest = std::string(ManifestHeader) + "\nfolder " + Folder + "\ncreated " + Timestamp(false) +
                         "\ncommand " + S.Command + "\n";
  // The plan gives one line per variable. Creating Boot0004 and changing BootOrder records "absent
  // Boot0004" and "saved BootOrder", and only BootOrder gets a file; on a restore, "absent" means
  // that the variable is to be deleted.
  for (const Change &C : Plan) {
    if (!C.Old) {
      Manifest += "absent " + C.Name + "\n";
      continue;
    }
    Manifest += "saved " + C.Name + "\n";
    if (!WriteBackupFile(Backup + "/" + VariableFileName(C.Name), std::string(C.Old->begin(), C.Old->end()), Error))
      return false;
  }
  // Written after the saved values, so that a manifest does not list files that were not written.
  return WriteBackupFile(Backup + "/" + ManifestName, Manifest, Error);
}

// --- Running a plan --------------------------------------------------------------------------------------

void PrintPlan(const std::vector<Change> &Plan) {
  for (const Change &C : Plan) {
    std::cout << Action(C) << " " << C.Name << " (" << VariableFileName(C.Name) << ")\n";
    // Goes over pointers to the two sides so as not to copy the files. A side that does not exist
    // is skipped: a creation shows only "new", a deletion only "old".
    for (const auto &[Word, File] : {std::pair{"old", &C.Old}, std::pair{"new", &C.New}}) {
      if (!*File) continue;
      std::cout << "  " << Word << ":\n"
                << ValueText(C.Name, **File, true, "    ") << "  " << Word
                << " bytes: " << LowerHex((*File)->data(), (*File)->size()) << "\n";
    }
  }
}

// A change shows both values and a creation the new one, while a deletion is named without its
// value, which is kept in the backup.
std::string ChangeLine(const Change &C) {
  std::string Line = Past(C) + " " + C.Name;
  if (C.Old && C.New)
    Line += ": " + ValueText(C.Name, *C.Old, false, "") + " -> " + ValueText(C.Name, *C.New, false, "");
  else if (C.New)
    Line += ": " + ValueText(C.Name, *C.New, false, "");
  return Line;
}

// Prints the run's single JSON object, whether it ended in a dry run, in nothing to do, in success
// or in a failure halfway. An empty Backup makes both "backup" and "undo" null, as there is then
// nothing to undo. On a failure the "done" members show how far the plan got.
void PrintJson(const Session &S, const std::vector<Change> &Plan, bool DryRun, const std::string &Backup,
               const std::string &ErrorMessage) {
  std::error_code Status;
  std::ostringstream Out;
  Out << "{\"command\":" << JsonString(S.Command) << ",\"folder\":" << JsonString(S.Folder.Path)
      << ",\"dryRun\":" << JsonBool(DryRun) << ",\"backup\":" << (Backup.empty() ? "null" : JsonString(Backup))
      << ",\"changes\":[";
  for (size_t i = 0; i < Plan.size(); ++i) {
    const Change &C = Plan[i];
    Out << (i != 0 ? "," : "") << "{\"variable\":" << JsonString(C.Name)
        << ",\"file\":" << JsonString(VariableFileName(C.Name)) << ",\"action\":" << JsonString(Action(C))
        << ",\"old\":" << ValueJson(C.Name, C.Old) << ",\"new\":" << ValueJson(C.Name, C.New)
        << ",\"done\":" << JsonBool(C.Done) << "}";
  }
  Out << "],\"undo\":" << (Backup.empty() ? "null" : JsonString(UndoCommand(S, Backup))) << ",\"error\":";
  if (ErrorMessage.empty())
    Out << "null";
  else
    Out << "{\"message\":" << JsonString(ErrorMessage) << "}";
  std::cout << Out.str() << "}\n";
}

// Shows the plan (--dry-run), or saves the backup and carries the plan out in its order; a failure stops it
// and says what was changed so far and how to undo it.
int Execute(const Session &S, std::vector<Change> Plan) {
  // Drops the changes that would alter nothing, such as clearing a BootNext that is not there
  // (both sides empty) or activating an active entry. If none is left, the run ends without a
  // write and without an empty backup.
  Plan.erase(std::remove_if(Plan.begin(), Plan.end(), [](const Change &C) { return C.Old == C.New; }), Plan.end());
  const bool DryRun = S.Parsed->Has("--dry-run");
  // Decided before SaveBackup, so a dry run makes no backup folder. It has still locked the folder
  // and passed the command's refusals, so its plan is the one a real run would start from.
  if (Plan.empty() || DryRun) {
    if (S.Json) {
      PrintJson(S, Plan, DryRun, "", "");
    } else if (Plan.empty()) {
      std::cout << "nothing to change\n";
    } else {
      std::cout << "dry run: nothing is changed\n";
      PrintPlan(Plan);
    }
    return Ok;
  }
  std::string Backup, Error;
  // Nothing has been written at this point, so a failed backup can be reported as a plain refusal.
  // Moving a write ahead of this call would leave it without a saved old value.
  if (!SaveBackup(S, Plan, Backup, Error)) return Refuse(S, Error + "; nothing was changed");
  if (!S.Json) std::cout << "backup of the old values: " << Backup << "\n";
  for (Change &C : Plan) {
    // An empty New stands for deletion. The changes run in the order the command gave them, and
    // the first failure ends the loop; what was already done is not rolled back.
    const bool Done = C.New ? WriteVariable(S.Folder, C.Name, *C.New, Error) : DeleteVariable(S.Folder, C.Name, Error);
    if (!Done) {
      // The change that failed has Done still false, so it is listed with those never tried. If
      // creating Boot0004 works and BootOrder fails, the text says "changed so far: created
      // Boot0004;" and "not done: changed BootOrder;".
      std::string Account = C.Name + ": " + Error + "\n";
      std::string Changed, Unchanged;
      for (const Change &Other : Plan)
        (Other.Done ? Changed : Unchanged) += std::string(1, ' ') + Past(Other) + " " + Other.Name + ";";
      Account += "changed so far:" + (Changed.empty() ? std::string(" nothing") : Changed) + "\n";
      Account += "not done:" + Unchanged + "\n";
      // The undo command also suits a half-finished plan: the backup covers the whole plan, and a
      // restore drops the variables that already have their saved value.
      Account += "the old values are in " + Backup + "; to undo: " + UndoCommand(S, Backup);
      // Prints the plan with the error inside it, then calls Fail directly; going through Refuse
      // would put a second JSON object on standard output.
      if (S.Json) PrintJson(S, Plan, false, Backup, Account);
      return Fail(S.Command, Account);
    }
    C.Done = true;
    if (!S.Json) std::cout << ChangeLine(C) << "\n";
  }
  if (S.Json)
    PrintJson(S, Plan, false, Backup, "");
  else
    std::cout << "to undo: " << UndoCommand(S, Backup) << "\n";
  return Ok;
}

// --- What the commands share ----------------------------------------------------------------------------

// Parses the command line, opens and locks the folder and checks it looks like efivarfs. Returns the status
// to end with, or nothing to go on.
std::optional<int> Begin(Session &S, const char *UsageText, const std::vector<OptionRule> &Rules,
                         const std::vector<std::string> &Arguments, ParsedArguments &Parsed) {
  // A value here ends the command with that status. Json is read only after this, once Parsed is
  // filled.
  if (auto Status = ParseArguments(S.Command, UsageText, WithChangeOptions(Rules), Arguments, Parsed)) return Status;
  S.Parsed = &Parsed;
  S.Json = Parsed.Has("--json");
  const bool Default = !Parsed.Has("--efivars-dir");
  const std::string Folder = Default ? DefaultFolder : Parsed.Value("--efivars-dir");
  std::error_code Status;
  if (!fs::exists(Folder, Status))
    return Refuse(
        S, Default ? "no UEFI variables on this machine: " + Folder + " does not exist" : Folder + ": no such folder");
  std::string Error;
  // Taking the lock comes before the listing below, so that another devpath run cannot change the
  // folder between the listing and the writes that rely on it.
  if (!OpenVariableFolder(Folder, S.Folder, Error)) return Refuse(S, Error);
  bool Shaped = false;
  // The error_code forms of the iterator are used so that a failed listing does not throw. A
  // failure while advancing ends the loop as well, so Status has to be checked after it or a
  // partial set of names would pass for the whole.
  fs::directory_iterator It(Folder, Status), End;
  for (; !Status && It != End; It.increment(Status)) {
    const auto Name = GlobalVariableName(It->path().filename().string());
    if (!Name) continue;
    S.Names.insert(*Name);
    const auto Option = OptionNameOf(*Name);
    // Only the Boot kind counts as a sign of efivarfs: a folder with nothing but DriverOrder or
    // Driver0001 still needs --force.
    if (*Name == "BootOrder" || (Option && Option->Kind == &BootKind())) Shaped = true;
  }
  if (Status) return Refuse(S, "cannot list " + Folder + ": " + Status.message());
  if (!Shaped && !Parsed.Has("--force"))
    return Refuse(S, Folder +
                         " does not look like efivarfs: it has no BootOrder and no Boot#### variable; --force "
                         "changes it anyway");
  return std::nullopt;
}

// True with Bytes empty means that the variable does not exist, which callers have to test for
// themselves. False is a failed read, and Error then names the variable.
bool Read(const Session &S, const std::string &Name, std::optional<std::vector<uint8_t>> &Bytes, std::string &Error) {
  if (ReadVariable(S.Folder, Name, Bytes, Error)) return true;
  Error = Name + ": " + Error;
  return false;
}

// Returns the address of the table's own element. Kinds are compared by address throughout, so a
// copy of an OptionKind would not match.
const OptionKind *KindOfWord(const std::string &Word) {
  for (const OptionKind &Kind : OptionKinds)
    if (Word == Kind.Word) return &Kind;
  return nullptr;
}

// --kind, for the kinds that devpath changes: PlatformRecovery#### is written by firmware, not by the OS.
const OptionKind *ChosenKind(const ParsedArguments &Parsed, std::string &Error) {
  if (!Parsed.Has("--kind")) return &BootKind();
  const OptionKind *Kind = KindOfWord(Parsed.Value("--kind"));
  // A kind with no order variable is turned down like an unknown word, so callers can use
  // Kind->Order without testing it.
  if (Kind == nullptr || Kind->Order == nullptr) {
    Error = "--kind is boot, driver or sysprep, not '" + Parsed.Value("--kind") + "'";
    return nullptr;
  }
  return Kind;
}

std::optional<uint16_t> HexNumber(const std::string &Text) {
  // Four digits at most, so the value fits 16 bits and stoul cannot overflow. The digits are
  // checked one by one because stoul would also accept a sign, leading spaces or a 0x prefix: "3"
  // and "0003" give 3, "0x3" gives nothing.
  if (Text.empty() || Text.size() > 4) return std::nullopt;
  for (const char c : Text)
    if (std::isxdigit(static_cast<unsigned char>(c)) == 0) return std::nullopt;
  return static_cast<uint16_t>(std::stoul(Text, nullptr, 16));
}

// ENTRY: a variable name of one of the kinds, or a number of the kind --kind gives.
std::optional<OptionName> ParseEntry(const std::string &Text, const OptionKind &Default, std::string &Error) {
  // A full name has to be the prefix and exactly four digits, and its own kind then wins over
  // Default. "Boot0003" gives number 3 of the Boot kind; "Boot3" matches no prefix here and, at
  // five characters, fails as a number too.
  for (const OptionKind &Kind : OptionKinds) {
    const size_t Prefix = std::char_traits<char>::length(Kind.Prefix);
    if (Text.size() != Prefix + 4 || Text.compare(0, Prefix, Kind.Prefix) != 0) continue;
    if (const auto Number = HexNumber(Text.substr(Prefix))) return OptionName{&Kind, *Number};
  }
  if (const auto Number = HexNumber(Text)) return OptionName{&Default, *Number};
  Error = "'" + Text + "' is no entry: give a name such as Boot0003 or a number of 1 to 4 hex digits";
  return std::nullopt;
}

// The entry of a command that takes one ENTRY (and --kind when it allows one).
std::optional<OptionName> OneEntry(const Session &S, const char *UsageText, bool Writable, int &Status) {
  // Needs a Session that Begin has filled. Status is written only when nothing is returned, so
  // callers look at it just in that case.
  const ParsedArguments &Parsed = *S.Parsed;
  if (Parsed.Operands.size() != 1) {
    Status = Usage(S.Command + " takes one ENTRY", UsageText);
    return std::nullopt;
  }
  std::string Error;
  const OptionKind *Kind = ChosenKind(Parsed, Error);
  if (Kind == nullptr) {
    Status = Usage(S.Command + ": " + Error, UsageText);
    return std::nullopt;
  }
  const auto Entry = ParseEntry(Parsed.Operands[0], *Kind, Error);
  if (!Entry) {
    Status = Usage(S.Command + ": " + Error, UsageText);
    return std::nullopt;
  }
  // A full name overrides the kind in ParseEntry, so a contradiction such as --kind boot with
  // Driver0001 has to be caught here. Without --kind the name decides alone.
  if (Parsed.Has("--kind") && Entry->Kind != Kind) {
    Status = Usage(S.Command + ": " + Parsed.Operands[0] + " is not of --kind " + Parsed.Value("--kind"), UsageText);
    return std::nullopt;
  }
  // ChosenKind filters only the word given to --kind; an entry written out by name can still be of
  // a kind without an order variable and is stopped here. Callers that then use Entry->Kind->Order
  // rely on this.
  if (Writable && Entry->Kind->Order == nullptr) {
    Status = Refuse(S, OptionVariable(*Entry->Kind, Entry->Number) +
                           " is written by firmware, not by the operating system; devpath leaves it alone");
    return std::nullopt;
  }
  return Entry;
}

// The order variable of Kind, read and decoded; a malformed one stops the command rather than be guessed at.
bool ReadOrder(const Session &S, const OptionKind &Kind, std::optional<std::vector<uint8_t>> &File,
               std::vector<uint16_t> &Order, std::string &Error) {
  // Kind.Order must not be null, which ChosenKind and OneEntry see to. Callers pass an empty
  // Order, and it stays empty when the variable does not exist.
  if (!Read(S, Kind.Order, File, Error)) return false;
  if (!File) return true;
  const auto Values = Uint16Values(*File);
  // Editing a list that was misread would write the misreading back, so the command stops.
  // SetOrderCommand avoids this function for that reason.
  if (!Values) {
    Error = std::string(Kind.Order) + " is not a UINT16 array (" + std::to_string(File->size()) +
            " bytes); set-order sets it whole";
    return false;
  }
  Order = *Values;
  return true;
}

}  // namespace

// --- The commands ----------------------------------------------------------------------------------------

int CreateEntryCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "create-entry";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, CreateEntryUsage,
                          {{"--description", "TEXT"},
                           {"--path", "PATH", true},
                           {"--path-of", "FILE"},
                           {"--disk", "DISK"},
                           {"--partition", "N"},
                           {"--loader", "PATH"},
                           {"--full", nullptr},
                           {"--block-size", "N"},
                           {"--sysfs", "DIR"},
                           {"--dev", "DIR"},
                           {"--mountinfo", "FILE"},
                           {"--lenient", nullptr},
                           {"--optional-data", "HEX"},
                           {"--attributes", "LIST"},
                           {"--kind", "KIND"},
                           {"--at-end", nullptr}},
                          Arguments, Parsed))
    return *Status;
  if (!Parsed.Operands.empty()) return Usage("create-entry takes no operands: " + Parsed.Operands[0], CreateEntryUsage);
  if (!Parsed.Has("--description")) return Usage("create-entry needs --description", CreateEntryUsage);
  if (!Parsed.Has("--path") && !Parsed.Has("--path-of") && !Parsed.Has("--disk"))
    return Usage("create-entry needs --path, --path-of or --disk", CreateEntryUsage);
  std::string Error;
  const OptionKind *Kind = ChosenKind(Parsed, Error);
  if (Kind == nullptr) return Usage("create-entry: " + Error, CreateEntryUsage);
  std::vector<uint8_t> Option;
  // Option goes into the plan as it is, so it has to be a whole variable file, attributes first.
  // Errors in the paths or other options are found here, before the order is read.
  if (!BuildLoadOption(Parsed, true, Option, Error)) return Refuse(S, Error);

  std::optional<std::vector<uint8_t>> OrderFile;
  std::vector<uint16_t> Order;
  if (!ReadOrder(S, *Kind, OrderFile, Order, Error)) return Refuse(S, Error);
  // The lowest number with no variable that the order does not already name.
  uint32_t Number = 0;
  // Number is wider than 16 bits so that it can pass 0xFFFF and end the loop; a uint16_t would
  // wrap to 0 and search forever. With Boot0000 and Boot0001 present and 0002 named only in the
  // order, the result is 3: taking 2 would list that number twice.
  while (Number <= 0xFFFF && (S.Names.count(OptionVariable(*Kind, static_cast<uint16_t>(Number))) != 0 ||
                              std::find(Order.begin(), Order.end(), Number) != Order.end()))
    ++Number;
  if (Number > 0xFFFF) return Refuse(S, std::string("every ") + Kind->Prefix + "#### number is taken");
  const auto New = static_cast<uint16_t>(Number);
  // The search above has ruled out that New is in the order already, so no duplicate can arise.
  Order.insert(Parsed.Has("--at-end") ? Order.end() : Order.begin(), New);
  // The entry first, so that the order never names a variable that does not exist.
  return Execute(S, {Change{OptionVariable(*Kind, New), std::nullopt, Option},
                     Change{Kind->Order, OrderFile, Uint16File(AttributesOf(OrderFile), Order)}});
}

int DeleteEntryCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "delete-entry";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, DeleteEntryUsage, {{"--kind", "KIND"}}, Arguments, Parsed)) return *Status;
  int Status = Ok;
  const auto Entry = OneEntry(S, DeleteEntryUsage, true, Status);
  if (!Entry) return Status;
  const std::string Name = OptionVariable(*Entry->Kind, Entry->Number);
  std::string Error;
  std::optional<std::vector<uint8_t>> Option, OrderFile, Current;
  std::vector<uint16_t> Order;
  if (!Read(S, Name, Option, Error) || !ReadOrder(S, *Entry->Kind, OrderFile, Order, Error)) return Refuse(S, Error);
  const auto Listed = std::find(Order.begin(), Order.end(), Entry->Number);
  // Either trace of the entry is enough to go on. A number left in the order without its variable
  // can thus be removed, and so can a variable the order does not name.
  if (!Option && Listed == Order.end())
    return Refuse(S, "there is no " + Name + " and " + Entry->Kind->Order + " does not name it");
  // BootCurrent holds a Boot#### number, so it says nothing about the other kinds: Driver0003 is
  // not protected by a BootCurrent of 3.
  if (Entry->Kind == &BootKind() && !Parsed.Has("--force")) {
    if (!Read(S, "BootCurrent", Current, Error)) return Refuse(S, Error);
    // A missing or malformed BootCurrent does not block the deletion, while a failed read of it
    // does, just above.
    const auto Values = Current ? Uint16Values(*Current) : std::nullopt;
    if (Values && Values->size() == 1 && Values->front() == Entry->Number)
      return Refuse(S, Name + " is the entry this boot started from (BootCurrent); --force deletes it anyway");
  }
  // Removes the number wherever it occurs, as an order may name it twice: deleting 3 from 3,1,3
  // leaves 1. If it was not listed, the rebuilt file equals the old one and Execute drops that
  // change.
  Order.erase(std::remove(Order.begin(), Order.end(), Entry->Number), Order.end());
  std::vector<Change> Plan;
  // The order first, so that it never names a variable that is gone.
  if (OrderFile) Plan.push_back(Change{Entry->Kind->Order, OrderFile, Uint16File(AttributesOf(OrderFile), Order)});
  if (Option) Plan.push_back(Change{Name, Option, std::nullopt});
  return Execute(S, Plan);
}

int SetOrderCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "set-order";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, SetOrderUsage, {{"--kind", "KIND"}}, Arguments, Parsed)) return *Status;
  std::string Error;
  const OptionKind *Kind = ChosenKind(Parsed, Error);
  if (Kind == nullptr) return Usage("set-order: " + Error, SetOrderUsage);
  if (Parsed.Operands.empty()) return Usage("set-order needs at least one NUMBER", SetOrderUsage);
  std::vector<uint16_t> Order;
  for (const std::string &Operand : Parsed.Operands) {
    std::stringstream Words(Operand);
    std::string Word;
    // Splits at commas, so "0003,0001 0000" and three separate arguments give the same order. An
    // empty piece between two commas fails as a number, while a single comma at the end adds
    // nothing.
    while (std::getline(Words, Word, ',')) {
      const auto Entry = ParseEntry(Word, *Kind, Error);
      // Full names are accepted beside numbers, but only of the chosen kind, since the order
      // variable stores bare numbers and would lose the difference.
      if (!Entry || Entry->Kind != Kind)
        return Usage("set-order: " + (Entry ? Word + " is not of kind " + Kind->Word : Error), SetOrderUsage);
      Order.push_back(Entry->Number);
    }
  }
  // Skips both the duplicate test and the existence test; a NUMBER that cannot be parsed has been
  // turned down already, with --force or without.
  if (!Parsed.Has("--force")) {
    for (size_t i = 0; i < Order.size(); ++i) {
      // Looks only at the numbers before position i; finding nothing returns the end of that part.
      // For 3,1,3 the third number is found at position 0 and refused.
      if (std::find(Order.begin(), Order.begin() + static_cast<std::ptrdiff_t>(i), Order[i]) !=
          Order.begin() + static_cast<std::ptrdiff_t>(i))
        return Refuse(S, Hex16(Order[i]) + " is given twice; --force sets the order anyway");
      if (S.Names.count(OptionVariable(*Kind, Order[i])) == 0)
        return Refuse(S, "there is no " + OptionVariable(*Kind, Order[i]) + "; --force sets the order anyway");
    }
  }
  std::optional<std::vector<uint8_t>> OrderFile;
  // Read is used instead of ReadOrder so that a malformed order can be replaced here, this being
  // the command that repairs it. Its old bytes still go into the backup.
  if (!Read(S, Kind->Order, OrderFile, Error)) return Refuse(S, Error);
  return Execute(S, {Change{Kind->Order, OrderFile, Uint16File(AttributesOf(OrderFile), Order)}});
}

int SetBootNextCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "set-boot-next";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, SetBootNextUsage, {}, Arguments, Parsed)) return *Status;
  int Status = Ok;
  const auto Entry = OneEntry(S, SetBootNextUsage, true, Status);
  if (!Entry) return Status;
  // This command has no --kind, so a bare number is always a Boot number, but a name such as
  // Driver0001 gets through OneEntry and has to be turned down here.
  if (Entry->Kind != &BootKind()) return Usage("set-boot-next takes a Boot#### entry", SetBootNextUsage);
  const std::string Name = OptionVariable(BootKind(), Entry->Number);
  if (S.Names.count(Name) == 0 && !Parsed.Has("--force"))
    return Refuse(S, "there is no " + Name + "; --force sets BootNext anyway");
  std::string Error;
  std::optional<std::vector<uint8_t>> Next;
  if (!Read(S, "BootNext", Next, Error)) return Refuse(S, Error);
  return Execute(S, {Change{"BootNext", Next, Uint16File(AttributesOf(Next), {Entry->Number})}});
}

int ClearBootNextCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "clear-boot-next";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, ClearBootNextUsage, {}, Arguments, Parsed)) return *Status;
  if (!Parsed.Operands.empty())
    return Usage("clear-boot-next takes no operands: " + Parsed.Operands[0], ClearBootNextUsage);
  std::string Error;
  std::optional<std::vector<uint8_t>> Next;
  if (!Read(S, "BootNext", Next, Error)) return Refuse(S, Error);
  // If BootNext does not exist, both sides are empty and Execute reports that there is nothing to
  // change, without an error.
  return Execute(S, {Change{"BootNext", Next, std::nullopt}});
}

int SetTimeoutCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "set-timeout";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, SetTimeoutUsage, {}, Arguments, Parsed)) return *Status;
  if (Parsed.Operands.size() != 1) return Usage("set-timeout takes one SECONDS", SetTimeoutUsage);
  const std::string &Text = Parsed.Operands[0];
  // At most five digits, so stoul cannot overflow and 99999 is left for the range test to refuse.
  // Checking the characters also keeps out "-1", which stoul would accept and wrap to a huge
  // number.
  const bool Digits = !Text.empty() && Text.size() <= 5 &&
                      std::all_of(Text.begin(), Text.end(), [](char c) { return c >= '0' && c <= '9'; });
  if (!Digits || std::stoul(Text) > 0xFFFF)
    return Usage("set-timeout: SECONDS is a number from 0 to 65535, not '" + Text + "'", SetTimeoutUsage);
  std::string Error;
  std::optional<std::vector<uint8_t>> Timeout;
  if (!Read(S, "Timeout", Timeout, Error)) return Refuse(S, Error);
  return Execute(
      S, {Change{"Timeout", Timeout, Uint16File(AttributesOf(Timeout), {static_cast<uint16_t>(std::stoul(Text))})}});
}

namespace {

int SetActive(const std::string &Command, const char *UsageText, bool Active,
              const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = Command;
  ParsedArguments Parsed;
  if (auto Status = Begin(S, UsageText, {{"--kind", "KIND"}}, Arguments, Parsed)) return *Status;
  int Status = Ok;
  const auto Entry = OneEntry(S, UsageText, true, Status);
  if (!Entry) return Status;
  const std::string Name = OptionVariable(*Entry->Kind, Entry->Number);
  std::string Error;
  std::optional<std::vector<uint8_t>> Option;
  if (!Read(S, Name, Option, Error)) return Refuse(S, Error);
  if (!Option) return Refuse(S, "there is no " + Name);
  LOAD_OPTION_LAYOUT Layout{};
  // Decoding checks that this is a load option and supplies its current attributes. The bytes to
  // write do not come from the decoded form but from a copy of the file.
  const DEVICE_PATH_RESULT Decoded = DecodeLoadOption(Option->data(), Option->size(), TRUE, &Layout);
  if (EFI_ERROR(Decoded.Status))
    return Refuse(S, Name + " is not a load option: " + Decoded.Message + " at byte offset " +
                         std::to_string(Decoded.Position) + "; delete it or create another");
  // Only the active bit is touched: attributes 0x00000008 become 0x00000009 when activated and go
  // back when deactivated. An entry already in the wanted state gives an identical file, which
  // Execute drops.
  const uint32_t Attributes =
      Active ? (Layout.Attributes | LOAD_OPTION_ACTIVE) : (Layout.Attributes & ~LOAD_OPTION_ACTIVE);
  // The file starts with two sets of attributes: bytes 0 to 3 are the variable's, bytes 4 to 7 the
  // load option's own. Only the second set is patched, low byte first, so the description, paths
  // and optional data stay byte for byte the same.
  std::vector<uint8_t> New = *Option;
  for (size_t i = 0; i < 4; ++i) New[EFIVARFS_PREFIX_SIZE + i] = static_cast<uint8_t>(Attributes >> (8 * i));
  return Execute(S, {Change{Name, Option, New}});
}

// A backup folder's manifest, checked: only the variables these commands change, each saved one present.
struct SavedBackup {
  // Folder is compared with the resolved folder of the restore, and Created is the sort key when
  // several backups are given.
  std::string Folder, Created, Path;
  // The values in the manifest's order. An empty one comes from an "absent" line and means that
  // the variable is to be deleted.
  std::vector<std::pair<std::string, std::optional<std::vector<uint8_t>>>> Values;
};

// Loads the whole backup into memory, saved files included, so that a damaged or incomplete one is
// refused before the restore has changed anything.
bool ReadBackup(const std::string &Path, SavedBackup &Backup, std::string &Error) {
  Backup.Path = Path;
  std::string ReadError;
  const auto Manifest = ReadInput(Path + "/" + ManifestName, false, ReadError);
  if (!Manifest) {
    Error = Path + " is not a devpath backup: " + ReadError;
    return false;
  }
  std::istringstream Lines(std::string(Manifest->begin(), Manifest->end()));
  std::string Line;
  if (!std::getline(Lines, Line) || Line != ManifestHeader) {
    Error = Path + "/" + ManifestName + " does not start with '" + ManifestHeader + "'";
    return false;
  }
  size_t Number = 1;  // the header's
  // Returns false so that a caller can write "return Bad(...)". It captures by reference, and the
  // message therefore carries the number of the line being read.
  const auto Bad = [&](const std::string &Why) {
    Error = Path + "/" + ManifestName + ": line " + std::to_string(Number) + ": " + Why;
    return false;
  };
  while (std::getline(Lines, Line)) {
    ++Number;
    // Splits at the first space only, so a folder path with spaces stays whole in Rest. With no
    // space, find gives npos and the first substr takes the whole line as Word.
    const size_t Space = Line.find(' ');
    const std::string Word = Line.substr(0, Space), Rest = Space == std::string::npos ? "" : Line.substr(Space + 1);
    if (Word == "folder") {
      // Stays empty if the manifest has no such line, and then matches no folder, so the restore
      // asks for --force.
      Backup.Folder = Rest;
    } else if (Word == "created") {
      Backup.Created = Rest;
    } else if (Word == "command") {
    } else if (Word == "saved" || Word == "absent") {
      // Names come from a file: only those of the variables these commands change are taken, so a backup
      // cannot make devpath touch anything else.
      if (!IsChangeableName(Rest)) return Bad("'" + Rest + "' is not a variable devpath changes");
      std::optional<std::vector<uint8_t>> Value;
      if (Word == "saved") {
        Value = ReadInput(Path + "/" + VariableFileName(Rest), false, ReadError);
        if (!Value) return Bad(ReadError);
        if (Value->size() < EFIVARFS_PREFIX_SIZE) return Bad(Rest + " is shorter than its 4 bytes of attributes");
      }
      Backup.Values.emplace_back(Rest, Value);
    } else {
      // An unknown line stops the restore rather than being skipped, since it could stand for a
      // value that would then silently not be put back.
      return Bad("unknown line '" + Line + "'");
    }
  }
  return true;
}

}  // namespace

int ActivateEntryCommand(const std::vector<std::string> &Arguments) {
  return SetActive("activate-entry", ActivateEntryUsage, true, Arguments);
}

int DeactivateEntryCommand(const std::vector<std::string> &Arguments) {
  return SetActive("deactivate-entry", DeactivateEntryUsage, false, Arguments);
}

int RestoreBackupCommand(const std::vector<std::string> &Arguments) {
  Session S;
  S.Command = "restore-backup";
  ParsedArguments Parsed;
  if (auto Status = Begin(S, RestoreBackupUsage, {}, Arguments, Parsed)) return *Status;
  if (Parsed.Operands.empty()) return Usage("restore-backup needs a BACKUP folder", RestoreBackupUsage);
  std::vector<SavedBackup> Backups(Parsed.Operands.size());
  std::string Error;
  std::error_code Status;
  const std::string Folder = fs::weakly_canonical(S.Folder.Path, Status).string();
  // All the backups are read and checked before the plan is built, so a bad last argument leaves
  // the folder as it was.
  for (size_t i = 0; i < Backups.size(); ++i) {
    if (!ReadBackup(Parsed.Operands[i], Backups[i], Error)) return Refuse(S, Error);
    if (Backups[i].Folder != Folder && !Parsed.Has("--force"))
      return Refuse(S, Parsed.Operands[i] + " was taken of " + Backups[i].Folder + ", not of " + Folder +
                           "; --force restores it here anyway");
  }
  // Newest first, so that where several backups hold a variable the oldest value is the one left.
  std::stable_sort(Backups.begin(), Backups.end(),
                   [](const SavedBackup &A, const SavedBackup &B) { return A.Created > B.Created; });
  // Later, older backups overwrite the values of newer ones in Wanted, while Names keeps the order
  // in which variables first appeared. If the newest backup has BootOrder 2,1 and an older one
  // 1,2, BootOrder is planned once, as 1,2.
  std::map<std::string, std::optional<std::vector<uint8_t>>> Wanted;
  std::vector<std::string> Names;
  for (const SavedBackup &Backup : Backups)
    for (const auto &[Name, Value] : Backup.Values) {
      // Has to come before the assignment below, which creates the key and would make the count 1.
      if (Wanted.count(Name) == 0) Names.push_back(Name);
      Wanted[Name] = Value;
    }
  std::vector<Change> Plan;
  for (const std::string &Name : Names) {
    std::optional<std::vector<uint8_t>> Current;
    // The current value becomes Old, so the restore can be undone by its own backup. A variable
    // that already has the wanted value leaves two equal sides and is dropped by Execute.
    if (!Read(S, Name, Current, Error)) return Refuse(S, Error);
    Plan.push_back(Change{Name, Current, Wanted[Name]});
  }
  // Entries before the order variables that name them, and deletions of entries after.
  std::stable_partition(Plan.begin(), Plan.end(),
                        [](const Change &C) { return OptionNameOf(C.Name) && C.New.has_value(); });
  // The two partitions give three groups: entries written, then the order variables, BootNext and
  // Timeout, then entries deleted. From "delete Boot0005, change BootOrder, create Boot0002" the
  // first makes "create Boot0002, delete Boot0005, change BootOrder" and this one moves the
  // deletion to the end. It must be stable, or it could undo the order set by the first.
  std::stable_partition(Plan.begin(), Plan.end(),
                        [](const Change &C) { return !(OptionNameOf(C.Name) && !C.New.has_value()); });
  return Execute(S, Plan);
}

}  // namespace devpath
