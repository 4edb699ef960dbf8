// devpath's boot-entry commands as built, over a folder of fixture variables that make-load-option builds
// (and a few damaged copies): load-option, boot-entries and explain, in text and in JSON.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as given, and the temporary stream closes at the end of the
// statement, so the file is complete before a devpath process is started to read it. An existing
// file is replaced.
void Spit(const std::string &File, const std::string &Bytes) { std::ofstream(File, std::ios::binary) << Bytes; }

// The fixture folder lies in the build tree, one a process: never the machine's own variables.
const std::string &Folder() {
  // Worked out at the first call and then fixed, so the paths built here and those put in for "@"
  // agree. The process id keeps test processes that run side by side from sharing a folder, or
  // from removing one still in use by another.
  static const std::string Name = std::string(BOOT_FIXTURE_ROOT) + "/boot-entries-" + std::to_string(getpid());
  return Name;
}

// Input is what the program finds on its standard input; it matters to the cases that name "-" as
// their file.
Outcome Devpath(const std::vector<std::string> &Arguments, const std::string &Input = "") {
  return RunProgram(DEVPATH_PROGRAM, Arguments, Input);
}

// The GUID of the UEFI global variables with its leading hyphen, since efivarfs names a file
// Name-GUID. Case tables that need the name inside a longer literal spell it out again.
constexpr char Guid[] = "-8be4df61-93ca-11d2-aa0d-00e098032b8c";
// Encodes to 118 bytes: PciRoot 12, Pci 6, USB 6, HD 42, the file path 48 (4 of header and 22
// UTF-16 units with the NUL) and the end node 4. The expected sizes and offsets below rest on
// this, so a change here has to be carried into them.
constexpr char UsbPath[] =
    "PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/HD(1,GPT,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x32000)/"
    "\\EFI\\BOOT\\BOOTX64.EFI";
// Two nodes of 20 bytes, each a 4-byte header and a GUID, and the end node of 4 make the 44 bytes
// expected of the first path of Boot0001.
constexpr char ShellPath[] = "Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)";
// The comma parts two instances of one path. In bytes it is an end-of-instance node of 4, so the
// path takes 12 + 6 + 37 + 4 + 20 + 4 = 83 bytes and still counts as one path.
constexpr char NetworkPath[] =
    "PciRoot(0x0)/Pci(0x2,0x0)/MAC(001122334455,0x1),VenHw(12345678-1234-1234-1234-123456789ABC)";

// Name may carry a folder in front: "efivars/Boot0000" gives the file Boot0000 with the GUID after
// it, inside efivars of the fixture folder.
std::string Variable(const std::string &Name) { return Folder() + "/" + Name + Guid; }

// The efivarfs folder of the tests, built once a process:
//   Boot0000  "USB boot", active, one path, no optional data
//   Boot0001  "Shell", active, hidden, category application, two paths, optional data the UTF-16 text "-b"
//   Boot0002  "Network", inactive, one path of two instances, optional data 0a0b0c (not text)
//   Boot0003  Boot0000 cut inside its file path list
//   Boot0004  Boot0000 cut inside its description
//   Boot0005  three bytes: its attribute prefix cut short
//   BootOrder 0001,0000,0003,0007 (no Boot0007); BootCurrent 0000; Timeout 3
// and beside it plain.bin, a load option without the attribute prefix, empty/, a folder of no variables,
// broken/, whose BootOrder and Timeout have the wrong size, and kinds/, the other three kinds of option:
//   Driver0001 "Driver" (optional data the UTF-16 text "AB"), DriverOrder 0001; SysPrep0000 "Prep", inactive, with no
//   SysPrepOrder; PlatformRecovery0000 "Recovery"; Timeout 0xFFFF; no Boot#### at all.
struct Fixture {
  // Builds good options with the program under test and derives the damaged ones from them, so
  // Boot0000 has to be written before it is read back and cut. With --efivarfs a file holds 4
  // bytes of variable attributes, 4 of option attributes, 2 for the length of the path list, the
  // description in UTF-16 with its NUL, the paths, then the optional data. The description
  // therefore starts at offset 10.
  Fixture() {
    fs::create_directories(Folder() + "/efivars");
    fs::create_directories(Folder() + "/empty");
    // Puts the command name before the arguments and the output file after them. A failed build is
    // recorded against whichever test called Prepare() first, and the constructor carries on.
    const auto Make = [](std::vector<std::string> Arguments, const std::string &File) {
      Arguments.insert(Arguments.begin(), "make-load-option");
      Arguments.insert(Arguments.end(), {"-o", File});
      const Outcome Made = Devpath(Arguments);
      EXPECT_EQ(Made.Status, 0) << Made.Err;
    };
    // Description and NUL take 18 bytes, so the path list starts at 28 and, being 118 long, ends
    // the file at 146.
    Make({"--description", "USB boot", "--path", UsbPath, "--efivarfs"}, Variable("efivars/Boot0000"));
    // The attributes come to 0x109: active 0x1, hidden 0x8 and category application 0x100. The
    // optional data is '-', 'b' and a NUL as little-endian UTF-16 units, which is why it can also
    // be shown as text.
    Make({"--description", "Shell", "--path", ShellPath, "--path", "\\EFI\\tools\\shell.efi", "--attributes",
          "active,hidden,app", "--optional-data", "2d0062000000", "--efivarfs"},
         Variable("efivars/Boot0001"));
    // Attributes of none leave the active bit clear, so the listing shows this entry without its
    // star. Three bytes of optional data are no whole number of UTF-16 units, hence no text form.
    Make({"--description", "Network", "--path", NetworkPath, "--attributes", "none", "--optional-data", "0a0b0c",
          "--efivarfs"},
         Variable("efivars/Boot0002"));
    // Without --efivarfs the file begins with the option's own attributes, so each field lies 4
    // bytes earlier than in the other files. The path takes 42 + 4 = 46 bytes.
    Make({"--description", "Plain", "--path", "HD(1,MBR,0x12345678,0x800,0x1000)"}, Folder() + "/plain.bin");
    const std::string Usb = Slurp(Variable("efivars/Boot0000"));
    // The first 60 bytes keep the header, the description and 32 of the 118 path bytes. The length
    // field at offset 8 then promises more than is left, and that is the offset the error has to
    // name.
    Spit(Variable("efivars/Boot0003"), Usb.substr(0, 60));
    // Keeps the prefix, the 6 bytes of attributes and length, and five UTF-16 units, "USB b". No
    // NUL follows, so the error points to offset 10, where the description starts.
    Spit(Variable("efivars/Boot0004"), Usb.substr(0, 4 + 6 + 10));
    // The length is passed here and in the lines below because the bytes contain zeros; built from
    // the pointer alone, the string would end at the first of them.
    Spit(Variable("efivars/Boot0005"), std::string("\x07\x00\x00", 3));
    // After the 4-byte prefix come the little-endian numbers 1, 0, 3 and 7. They are out of
    // numeric order, which shows that the listing follows BootOrder; 7 has no file, and 2, 4 and 5
    // are left out to be listed after the rest.
    Spit(Variable("efivars/BootOrder"), std::string("\x07\x00\x00\x00\x01\x00\x00\x00\x03\x00\x07\x00", 12));
    // The prefix is 6 where the others have 7: boot-service and runtime access without the
    // non-volatile bit, as the firmware sets BootCurrent anew at each start.
    Spit(Variable("efivars/BootCurrent"), std::string("\x06\x00\x00\x00\x00\x00", 6));
    Spit(Variable("efivars/Timeout"), std::string("\x07\x00\x00\x00\x03\x00", 6));
    // broken/: header variables of the wrong size beside one good entry.
    fs::create_directories(Folder() + "/broken");
    // A readable entry, here to show that bad header variables do not keep the entries from being
    // listed.
    Spit(Variable("broken/Boot0000"), Usb);
    // Three bytes follow the prefix, one number and a half. The error gives offset 4, the start of
    // the value, and with no order to go by Boot0000 is reported as not in it.
    Spit(Variable("broken/BootOrder"), std::string("\x07\x00\x00\x00\x00\x00\x01", 7));
    // Of the right size, so BootNext is still printed between variables that are not readable.
    Spit(Variable("broken/BootNext"), std::string("\x06\x00\x00\x00\x00\x00", 6));
    // Four bytes follow the prefix where a single UINT16 takes two, so the value is refused and
    // not cut down to its first half.
    Spit(Variable("broken/Timeout"), std::string("\x07\x00\x00\x00\x03\x00\x00\x00", 8));
    fs::create_directories(Folder() + "/kinds");
    // Optional data "AB" without a closing NUL, unlike that of Boot0001, so both forms of text are
    // covered. Msg(11) is a bare 4-byte node with the end node after it, 8 bytes in all, and is
    // printed back in the generic form Path(3,11).
    Make({"--description", "Driver", "--path", "Msg(11)", "--optional-data", "41004200", "--efivarfs"},
         Variable("kinds/Driver0001"));
    // With no order variable for its kind, this entry is expected with "inOrder" false, yet it is
    // listed all the same.
    Make({"--description", "Prep", "--path", "Msg(11)", "--attributes", "none", "--efivarfs"},
         Variable("kinds/SysPrep0000"));
    Make({"--description", "Recovery", "--path", "Msg(11)", "--efivarfs"}, Variable("kinds/PlatformRecovery0000"));
    Spit(Variable("kinds/DriverOrder"), std::string("\x07\x00\x00\x00\x01\x00", 6));
    // The greatest UINT16, 65535, which is expected in words as an indefinite wait and not as a
    // number of seconds.
    Spit(Variable("kinds/Timeout"), std::string("\x07\x00\x00\x00\xff\xff", 6));
  }
  // Also removes what single tests put under the folder, such as odd, irregular, links and
  // usb.bin, so those need no clean-up of their own.
  ~Fixture() { fs::remove_all(Folder()); }
};

// Builds the fixture at the first call in the process and does nothing at later ones, so a test
// can run alone or in any order as long as it calls this before it touches the folder. The static
// is destroyed at normal exit. Folder()'s string was finished during the Fixture constructor or
// before it, so it is destroyed later and the destructor can still use it.
void Prepare() { static Fixture Once; }

// "@" in a case stands for the fixture folder.
std::string At(std::string Text) {
  // The search goes on behind the inserted name. Were the folder name itself to hold an '@',
  // starting again at i would replace that one too and never come to an end.
  for (size_t i = 0; (i = Text.find('@', i)) != std::string::npos; i += Folder().size()) Text.replace(i, 1, Folder());
  return Text;
}

// One run of the program and all it must give back. Arguments, Out and Err go through At() before
// use, so a literal '@' cannot stand in a case. In the tables below status 1 goes with a failure
// in the input or the files and status 2 with a wrong command line, whose message ends by pointing
// to the help.
struct Case {
  std::vector<std::string> Arguments;
  int Status;
  std::string Out;
  std::string Err;  // all of standard error
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of Case.
// It makes a failing case show its command line; without it the parameter would be printed as raw
// bytes.
void PrintTo(const Case &C, std::ostream *Out) {
  for (const std::string &Argument : C.Arguments) *Out << "'" << Argument << "' ";
}

// The outer brace is left open on purpose: load-option goes on with an "error" member, while
// boot-entries closes the option and then the entry around it. Offsets count from the start of the
// file: 4 + 4 + 2 + 18 = 28 for the path and 28 + 118 = 146 for the optional data. It must stand
// above the tables that join it into their texts, as the globals of one source file are
// initialised from top to bottom.
const std::string UsbOption =
    "{\"variableAttributes\":7,\"attributes\":{\"value\":1,\"active\":true,\"forceReconnect\":false,\"hidden\":false,"
    "\"category\":0,\"categoryName\":\"boot\"},\"description\":\"USB boot\",\"filePathListLength\":118,\"paths\":[{"
    "\"offset\":28,\"size\":118,\"text\":\"PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)/"
    "HD(1,GPT,1F0E7B8C-0D13-4C9A-9F54-6A4E1F2B3C4D,0x800,0x32000)/\\\\EFI\\\\BOOT\\\\BOOTX64.EFI\"}],"
    "\"optionalData\":{\"offset\":146,\"size\":0,\"hex\":\"\",\"text\":null}";
// 265 is 0x109, and the category 256 is its 0x100 part. The first path starts at 10 + 12 = 22, the
// second at 22 + 44 = 66, and the optional data at 66 + 50 = 116. "filePathListLength" is the sum
// of both paths, 94.
const std::string ShellOption =
    "{\"variableAttributes\":7,\"attributes\":{\"value\":265,\"active\":true,\"forceReconnect\":false,\"hidden\":"
    "true,\"category\":256,\"categoryName\":\"application\"},\"description\":\"Shell\",\"filePathListLength\":94,"
    "\"paths\":[{\"offset\":22,\"size\":44,\"text\":\"Fv(7CB8BDC9-F8EB-4F34-AAEA-3EE4AF6516A1)/"
    "FvFile(7C04A583-9E3E-4F1C-AD65-E05268D0B4D1)\"},{\"offset\":66,\"size\":50,\"text\":\"\\\\EFI\\\\tools\\\\"
    "shell.efi\"}],\"optionalData\":{\"offset\":116,\"size\":6,\"hex\":\"2d0062000000\",\"text\":\"-b\"}";
// "Network" and its NUL take 16 bytes, so the path lies at 26 and the optional data at 26 + 83 =
// 109. Both instances appear in one "text", joined by the comma.
const std::string NetworkOption =
    "{\"variableAttributes\":7,\"attributes\":{\"value\":0,\"active\":false,\"forceReconnect\":false,\"hidden\":"
    "false,\"category\":0,\"categoryName\":\"boot\"},\"description\":\"Network\",\"filePathListLength\":83,"
    "\"paths\":[{\"offset\":26,\"size\":83,\"text\":\"PciRoot(0x0)/Pci(0x2,0x0)/MAC(001122334455,0x1),"
    "VenHw(12345678-1234-1234-1234-123456789ABC)\"}],\"optionalData\":{\"offset\":109,\"size\":3,\"hex\":"
    "\"0a0b0c\",\"text\":null}";

// Error offsets count from the start of the file, prefix included. When plain.bin is read with
// --efivarfs, its attributes pass for the prefix and the field at offset 8 falls on the 'l' of
// "Plain", 0x6C or 108, far more than the 64-byte file can hold; hence an error about the length.
// With --json a failure still puts an object on standard output besides the message on standard
// error.
const Case LoadOptionCases[] = {
    // A Boot#### file name says the file starts with the variable attributes.
    {{"load-option", "@/efivars/Boot0000-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     0,
     "Variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)\n"
     "Attributes: 0x00000001 (active, category boot)\n"
     "Description: USB boot\n"
     "File path list: 118 bytes, 1 path\n"
     "Path 1: " +
         std::string(UsbPath) +
         "\n"
         "Optional data: none\n",
     ""},
    {{"load-option", "@/efivars/Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     0,
     "Variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)\n"
     "Attributes: 0x00000109 (active, hidden, category application)\n"
     "Description: Shell\n"
     "File path list: 94 bytes, 2 paths\n"
     "Path 1: " +
         std::string(ShellPath) +
         "\n"
         "Path 2: \\EFI\\tools\\shell.efi\n"
         "Optional data: 6 bytes: 2d0062000000\n"
         "Optional data as text: -b\n",
     ""},
    {{"load-option", "@/efivars/Boot0002-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     0,
     "Variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)\n"
     "Attributes: 0x00000000 (category boot)\n"
     "Description: Network\n"
     "File path list: 83 bytes, 1 path\n"
     "Path 1: " +
         std::string(NetworkPath) +
         "\n"
         "Optional data: 3 bytes: 0a0b0c\n",
     ""},
    {{"load-option", "@/plain.bin"},
     0,
     "Attributes: 0x00000001 (active, category boot)\n"
     "Description: Plain\n"
     "File path list: 46 bytes, 1 path\n"
     "Path 1: HD(1,MBR,0x12345678,0x800,0x1000)\n"
     "Optional data: none\n",
     ""},
    // --efivarfs for a file of another name; the flags of to-text for the paths.
    {{"load-option", "--efivarfs", "--no-shortcuts", "--display-only", "-"},
     0,
     "Variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)\n"
     "Attributes: 0x00000001 (active, category boot)\n"
     "Description: USB boot\n"
     "File path list: 118 bytes, 1 path\n"
     "Path 1: " +
         std::string(UsbPath) +
         "\n"
         "Optional data: none\n",
     ""},
    {{"load-option", "--json", "@/efivars/Boot0000-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     0,
     UsbOption + ",\"error\":null}\n",
     ""},
    {{"load-option", "--json", "@/efivars/Boot0001-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     0,
     ShellOption + ",\"error\":null}\n",
     ""},
    // Any of the four kinds' file names says the file starts with the variable attributes.
    {{"load-option", "@/kinds/Driver0001-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     0,
     "Variable attributes: 0x00000007 (non-volatile, boot-service access, runtime access)\n"
     "Attributes: 0x00000001 (active, category boot)\n"
     "Description: Driver\n"
     "File path list: 8 bytes, 1 path\n"
     "Path 1: Path(3,11)\n"
     "Optional data: 4 bytes: 41004200\n"
     "Optional data as text: AB\n",
     ""},
    // Damaged copies: the problem and its byte offset in the file, nothing guessed.
    {{"load-option", "@/efivars/Boot0003-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     1,
     "",
     "devpath: load-option: FilePathListLength runs past the end of the option at byte offset 8\n"},
    {{"load-option", "--json", "@/efivars/Boot0004-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     1,
     "{\"error\":{\"message\":\"description has no NUL\",\"offset\":10}}\n",
     "devpath: load-option: description has no NUL at byte offset 10\n"},
    {{"load-option", "@/efivars/Boot0005-8be4df61-93ca-11d2-aa0d-00e098032b8c"},
     1,
     "",
     "devpath: load-option: variable attributes cut short: fewer than 4 bytes at byte offset 0\n"},
    // Without its prefix, plain.bin read as an efivarfs file loses 4 bytes of header.
    {{"load-option", "--efivarfs", "@/plain.bin"},
     1,
     "",
     "devpath: load-option: FilePathListLength runs past the end of the option at byte offset 8\n"},
    {{"load-option", "@/nothing"}, 1, "", "devpath: load-option: cannot open @/nothing: No such file or directory\n"},
    {{"load-option"}, 2, "", "devpath: load-option takes one FILE (see 'devpath help load-option')\n"},
    {{"load-option", "--json", "--json", "x"},
     2,
     "{\"error\":{\"message\":\"load-option: --json given twice\",\"offset\":null}}\n",
     "devpath: load-option: --json given twice (see 'devpath help load-option')\n"},
};

// A variable that cannot be read gives status 1 and a closing message, but the listing is printed
// in full. For efivars the order gives 1, 0, 3, 7, then the rest follow as 2, 4, 5. "inOrder"
// refers to the order variable of the entry's own kind and "inBootOrder" to BootOrder alone:
// Driver0001 has true for the first and false for the second. A folder without variables is an
// error, while one without Boot#### entries, like kinds, is listed with status 0.
const Case BootEntriesCases[] = {
    // BootOrder's entries in its order, the others after them by number; one bad entry hides no other.
    {{"boot-entries", "@/efivars"},
     1,
     "BootCurrent: 0000\n"
     "Timeout: 3 seconds\n"
     "BootOrder: 0001,0000,0003,0007\n"
     "Boot0001* Shell\t[active, hidden, category application]\t" +
         std::string(ShellPath) +
         "\t\\EFI\\tools\\shell.efi\n"
         "Boot0000* USB boot\t[active, category boot]\t" +
         UsbPath +
         "\n"
         "Boot0003  error at byte offset 8: FilePathListLength runs past the end of the option\n"
         "Boot0007  missing: in BootOrder, but there is no such variable\n"
         "Boot0002  Network\t[category boot]\t" +
         NetworkPath +
         "\n"
         "Boot0004  error at byte offset 10: description has no NUL\n"
         "Boot0005  error at byte offset 0: variable attributes cut short: fewer than 4 bytes\n",
     "devpath: boot-entries: some variables could not be read; see the listing\n"},
    {{"boot-entries", "--json", "@/efivars"},
     1,
     "{\"bootCurrent\":0,\"bootNext\":null,\"timeout\":3,\"timeoutText\":\"3 seconds\",\"bootOrder\":[1,0,3,7],"
     "\"driverOrder\":null,\"sysPrepOrder\":null,\"problems\":[],\"entries\":["
     "{\"kind\":\"boot\",\"number\":1,\"name\":\"Boot0001\",\"inOrder\":true,\"inBootOrder\":true,\"status\":\"ok\","
     "\"option\":" +
         ShellOption +
         "}},"
         "{\"kind\":\"boot\",\"number\":0,\"name\":\"Boot0000\",\"inOrder\":true,\"inBootOrder\":true,\"status\":"
         "\"ok\",\"option\":" +
         UsbOption +
         "}},"
         "{\"kind\":\"boot\",\"number\":3,\"name\":\"Boot0003\",\"inOrder\":true,\"inBootOrder\":true,\"status\":"
         "\"error\",\"error\":{\"message\":"
         "\"FilePathListLength runs past the end of the option\",\"offset\":8}},"
         "{\"kind\":\"boot\",\"number\":7,\"name\":\"Boot0007\",\"inOrder\":true,\"inBootOrder\":true,\"status\":"
         "\"missing\"},"
         "{\"kind\":\"boot\",\"number\":2,\"name\":\"Boot0002\",\"inOrder\":false,\"inBootOrder\":false,\"status\":"
         "\"ok\",\"option\":" +
         NetworkOption +
         "}},"
         "{\"kind\":\"boot\",\"number\":4,\"name\":\"Boot0004\",\"inOrder\":false,\"inBootOrder\":false,\"status\":"
         "\"error\",\"error\":{\"message\":"
         "\"description has no NUL\",\"offset\":10}},"
         "{\"kind\":\"boot\",\"number\":5,\"name\":\"Boot0005\",\"inOrder\":false,\"inBootOrder\":false,\"status\":"
         "\"error\",\"error\":{\"message\":"
         "\"variable attributes cut short: fewer than 4 bytes\",\"offset\":0}}]}\n",
     "devpath: boot-entries: some variables could not be read; see the listing\n"},
    // A header variable of the wrong size is shown with its problem; the entries are still listed.
    {{"boot-entries", "@/broken"},
     1,
     "BootNext: 0000\n"
     "Timeout: error at byte offset 4: a UINT16 needs 2 bytes, found 4\n"
     "BootOrder: error at byte offset 4: odd number of bytes in a UINT16 array: 3\n"
     "Boot0000* USB boot\t[active, category boot]\t" +
         std::string(UsbPath) + "\n",
     "devpath: boot-entries: some variables could not be read; see the listing\n"},
    {{"boot-entries", "--json", "@/broken"},
     1,
     "{\"bootCurrent\":null,\"bootNext\":0,\"timeout\":null,\"timeoutText\":null,\"bootOrder\":null,"
     "\"driverOrder\":null,\"sysPrepOrder\":null,\"problems\":[{\"variable\":"
     "\"Timeout\",\"message\":\"a UINT16 needs 2 bytes, found 4\",\"offset\":4},{\"variable\":\"BootOrder\","
     "\"message\":\"odd number of bytes in a UINT16 array: 3\",\"offset\":4}],\"entries\":[{\"kind\":\"boot\","
     "\"number\":0,\"name\":\"Boot0000\",\"inOrder\":false,\"inBootOrder\":false,\"status\":\"ok\",\"option\":" +
         UsbOption + "}}]}\n",
     "devpath: boot-entries: some variables could not be read; see the listing\n"},
    // Every kind with its order, attributes in words, optional data with --verbose, Timeout in words.
    {{"boot-entries", "--verbose", "@/kinds"},
     0,
     "Timeout: 65535 (wait indefinitely)\n"
     "no boot entries\n"
     "DriverOrder: 0001\n"
     "Driver0001* Driver\t[active, category boot]\tPath(3,11)\n"
     "  Optional data: 4 bytes: 41004200\n"
     "  Optional data as text: AB\n"
     "SysPrep0000  Prep\t[category boot]\tPath(3,11)\n"
     "PlatformRecovery0000* Recovery\t[active, category boot]\tPath(3,11)\n",
     ""},
    {{"boot-entries", "--json", "@/kinds"},
     0,
     "{\"bootCurrent\":null,\"bootNext\":null,\"timeout\":65535,\"timeoutText\":\"65535 (wait indefinitely)\","
     "\"bootOrder\":null,\"driverOrder\":[1],\"sysPrepOrder\":null,\"problems\":[],\"entries\":[{\"kind\":"
     "\"driver\",\"number\":1,\"name\":\"Driver0001\",\"inOrder\":true,\"inBootOrder\":false,\"status\":\"ok\","
     "\"option\":{\"variableAttributes\":7,\"attributes\":{\"value\":1,\"active\":true,\"forceReconnect\":false,"
     "\"hidden\":false,\"category\":0,\"categoryName\":\"boot\"},\"description\":\"Driver\",\"filePathListLength\":8,"
     "\"paths\":[{\"offset\":24,\"size\":8,\"text\":\"Path(3,11)\"}],\"optionalData\":{\"offset\":32,\"size\":4,"
     "\"hex\":\"41004200\",\"text\":\"AB\"}}},{\"kind\":\"sysprep\",\"number\":0,\"name\":\"SysPrep0000\",\"inOrder\":"
     "false,\"inBootOrder\":false,\"status\":\"ok\",\"option\":{\"variableAttributes\":7,\"attributes\":{\"value\":0,"
     "\"active\":false,\"forceReconnect\":false,\"hidden\":false,\"category\":0,\"categoryName\":\"boot\"},"
     "\"description\":\"Prep\",\"filePathListLength\":8,\"paths\":[{\"offset\":20,\"size\":8,\"text\":\"Path(3,11)\"}],"
     "\"optionalData\":{\"offset\":28,\"size\":0,\"hex\":\"\",\"text\":null}}},{\"kind\":\"platform-recovery\","
     "\"number\":0,\"name\":\"PlatformRecovery0000\",\"inOrder\":false,\"inBootOrder\":false,\"status\":\"ok\","
     "\"option\":{\"variableAttributes\":7,\"attributes\":{\"value\":1,\"active\":true,\"forceReconnect\":false,"
     "\"hidden\":false,\"category\":0,\"categoryName\":\"boot\"},\"description\":\"Recovery\",\"filePathListLength\":8,"
     "\"paths\":[{\"offset\":28,\"size\":8,\"text\":\"Path(3,11)\"}],\"optionalData\":{\"offset\":36,\"size\":0,"
     "\"hex\":\"\",\"text\":null}}}]}\n",
     ""},
    {{"boot-entries", "@/missing"}, 1, "", "devpath: boot-entries: @/missing: no such folder\n"},
    {{"boot-entries", "@/plain.bin"}, 1, "", "devpath: boot-entries: @/plain.bin is not a folder\n"},
    {{"boot-entries", "@/empty"}, 1, "", "devpath: boot-entries: @/empty holds no UEFI variables\n"},
    {{"boot-entries", "a", "b"},
     2,
     "",
     "devpath: boot-entries takes at most one DIR (see 'devpath help boot-entries')\n"},
};

// In the first case 0x100 and force-reconnect, 0x2, give the bytes 02 01 00 00: naming attributes
// replaces the default of active, which the --lenient case shows as 01 00 00 00. The total is 4 +
// 2 + 4 + 8 + 1 = 19 bytes, passed as a length because of the zeros. The literals are broken
// before "A" since a hex escape takes in every hex digit after it, so \x00A would be one byte,
// 0x0A.
const Case MakeLoadOptionCases[] = {
    // The option goes to standard output with "-o -"; every field where the decoder finds it.
    {{"make-load-option", "--description", "A", "--path", "Msg(11)", "--attributes", "0x100,force-reconnect",
      "--optional-data", "ff", "-o", "-"},
     0,
     std::string("\x02\x01\x00\x00\x08\x00"
                 "A\x00\x00\x00"
                 "\x03\x0b\x04\x00\x7f\xff\x04\x00"
                 "\xff",
                 19),
     ""},
    // Paths are read as from-text reads them, each reported by its place on the command line.
    {{"make-load-option", "--description", "A", "--path", "Msg(11)", "--path", "Msg(1)/Nope(2)", "-o", "@/x"},
     1,
     "",
     "devpath: make-load-option: --path 2: unknown keyword 'Nope' at column 8\n"},
    // Strictly, unless --lenient: then as the library reads it.
    {{"make-load-option", "--description", "A", "--path", "Msg(11)/Pci(0x100,0)", "-o", "@/x"},
     1,
     "",
     "devpath: make-load-option: --path 1: column 13: parameter 1 of Pci: '0x100' is too big for its field (the "
     "library reads it as 0x0)\n"},
    {{"make-load-option", "--lenient", "--description", "A", "--path", "Pci(0x100,0)", "-o", "-"},
     0,
     std::string("\x01\x00\x00\x00\x0a\x00"
                 "A\x00\x00\x00"
                 "\x01\x01\x06\x00\x00\x00\x7f\xff\x04\x00",
                 20),
     ""},
    {{"make-load-option", "--description", "A", "--path", "Msg(11)", "--attributes", "active,sleepy", "-o", "@/x"},
     1,
     "",
     "devpath: make-load-option: --attributes: unknown attribute 'sleepy'\n"},
    {{"make-load-option", "--description", "A", "--path", "Msg(11)", "--attributes", "0x100000000", "-o", "@/x"},
     1,
     "",
     "devpath: make-load-option: --attributes: unknown attribute '0x100000000'\n"},
    {{"make-load-option", "--description", "A", "--path", "Msg(11)", "--optional-data", "abc", "-o", "@/x"},
     1,
     "",
     "devpath: make-load-option: --optional-data: odd number of hex digits: the last one is at column 3\n"},
    {{"make-load-option", "--description", "\xC3(", "--path", "Msg(11)", "-o", "@/x"},
     1,
     "",
     "devpath: make-load-option: --description: invalid UTF-8 at column 1\n"},
    {{"make-load-option", "--description", "A", "--path", "Msg(11)", "-o", "@/missing/x"},
     1,
     "",
     "devpath: make-load-option: cannot open @/missing/x: No such file or directory\n"},
    {{"make-load-option", "--path", "Msg(11)", "-o", "@/x"},
     2,
     "",
     "devpath: make-load-option needs --description (see 'devpath help make-load-option')\n"},
    {{"make-load-option", "--description", "A", "-o", "@/x"},
     2,
     "",
     "devpath: make-load-option needs --path, --path-of or --disk (see 'devpath help make-load-option')\n"},
    {{"make-load-option", "--description", "A", "--path", "Msg(11)"},
     2,
     "",
     "devpath: make-load-option needs -o FILE (see 'devpath help make-load-option')\n"},
    {{"make-load-option", "--description", "A", "--description", "B", "--path", "Msg(11)", "-o", "@/x"},
     2,
     "",
     "devpath: make-load-option: --description given twice (see 'devpath help make-load-option')\n"},
};

// Several HEX arguments are read as one run of bytes, so offsets go on across them: 0, 12, 18, 22,
// 28, 32 in the first case. A node's length is the little-endian number in its third and fourth
// bytes; 01aa0100 claims 1, less than its own header, and 0105060000 claims 6 with five bytes
// there. The 28-byte file path (0x1c) is shown as 16 + 12. An end node reads "(end of instance)"
// or "(end of path)" in the table but "," or an empty text in JSON.
const Case ExplainCases[] = {
    {{"explain", "02010c00d041030a00000000", "01010600001d", "7f010400", "010506000a0b", "20ff0400", "7fff0400"},
     0,
     "Offset  Length  Type            SubType               Bytes                     Text\n"
     "     0      12  0x02 ACPI       0x01 ACPI             02010c00d041030a00000000  PciRoot(0x0)\n"
     "    12       6  0x01 Hardware   0x01 PCI              01010600001d              Pci(0x1D,0x0)\n"
     "    18       4  0x7F End        0x01 End of instance  7f010400                  (end of instance)\n"
     "    22       6  0x01 Hardware   0x05 Controller       010506000a0b              Path(1,5,0A0B)\n"
     "    28       4  0x20 (unknown)  0xFF (unknown)        20ff0400                  Path(32,255)\n"
     "    32       4  0x7F End        0xFF End of path      7fff0400                  (end of path)\n",
     ""},
    // A malformed node is shown at its offset with what is wrong, and the table stops there.
    {{"explain", "030506000100", "01aa0100", "7fff0400"},
     1,
     "Offset  Length  Type            SubType         Bytes         Text\n"
     "     0       6  0x03 Messaging  0x05 USB        030506000100  USB(0x1,0x0)\n"
     "     6       1  0x01 Hardware   0xAA (unknown)  01aa0100      error: node Length below 4\n",
     "devpath: explain: node Length below 4 at byte offset 6\n"},
    {{"explain", "7fff0400aabb"},
     1,
     "Offset  Length  Type      SubType           Bytes     Text\n"
     "     0       4  0x7F End  0xFF End of path  7fff0400  (end of path)\n"
     "     4       -  -         -                 aabb      error: bytes after the end-of-path node\n",
     "devpath: explain: bytes after the end-of-path node at byte offset 4\n"},
    {{"explain", "--json", "030506000100", "7f010400", "01aa0100"},
     1,
     "{\"nodes\":[{\"offset\":0,\"length\":6,\"type\":3,\"typeName\":\"Messaging\",\"subType\":5,\"kindName\":\"USB\","
     "\"bytes\":\"030506000100\",\"mark\":\"node\",\"generic\":false,\"text\":\"USB(0x1,0x0)\",\"problem\":null},"
     "{\"offset\":6,\"length\":4,\"type\":127,\"typeName\":\"End\",\"subType\":1,\"kindName\":\"End of instance\","
     "\"bytes\":\"7f010400\",\"mark\":\"instanceEnd\",\"generic\":false,\"text\":\",\",\"problem\":null},"
     "{\"offset\":10,\"length\":1,\"type\":1,\"typeName\":\"Hardware\",\"subType\":170,\"kindName\":null,"
     "\"bytes\":\"01aa0100\",\"mark\":\"malformed\",\"generic\":false,\"text\":null,\"problem\":\"node Length below "
     "4\"}],\"error\":{\"message\":\"node Length below 4\",\"offset\":10}}\n",
     "devpath: explain: node Length below 4 at byte offset 10\n"},
    {{"explain", "--json", "0105060000"},
     1,
     "{\"nodes\":[{\"offset\":0,\"length\":6,\"type\":1,\"typeName\":\"Hardware\",\"subType\":5,\"kindName\":"
     "\"Controller\",\"bytes\":\"0105060000\",\"mark\":\"malformed\",\"generic\":false,\"text\":null,\"problem\":"
     "\"node runs past the end of the path\"}],\"error\":{\"message\":\"node runs past the end of the path\","
     "\"offset\":0}}\n",
     "devpath: explain: node runs past the end of the path at byte offset 0\n"},
    {{"explain", "--json", "01"},
     1,
     "{\"nodes\":[{\"offset\":0,\"length\":null,\"type\":null,\"typeName\":null,\"subType\":null,\"kindName\":null,"
     "\"bytes\":\"01\",\"mark\":\"malformed\",\"generic\":false,\"text\":null,\"problem\":\"node header runs past "
     "the end of the path\"}],\"error\":{\"message\":\"node header runs past the end of the path\",\"offset\":0}}\n",
     "devpath: explain: node header runs past the end of the path at byte offset 0\n"},
    {{"explain", "--json", "--display-only", "030506000100", "7fff0400"},
     0,
     "{\"nodes\":[{\"offset\":0,\"length\":6,\"type\":3,\"typeName\":\"Messaging\",\"subType\":5,\"kindName\":\"USB\","
     "\"bytes\":\"030506000100\",\"mark\":\"node\",\"generic\":false,\"text\":\"USB(0x1,0x0)\",\"problem\":null},"
     "{\"offset\":6,\"length\":4,\"type\":127,\"typeName\":\"End\",\"subType\":255,\"kindName\":\"End of path\","
     "\"bytes\":\"7fff0400\",\"mark\":\"pathEnd\",\"generic\":false,\"text\":\"\",\"problem\":null}],\"error\":null}\n",
     ""},
    // Bytes go 16 a line within their column, so a long node leaves the text near; a malformed tail shows its
    // first 16 bytes and its length.
    {{"explain", "04041c005c0041004200430044004500", "46004700480049004a000000", "7fff0400"},
     0,
     "Offset  Length  Type        SubType           Bytes                             Text\n"
     "     0      28  0x04 Media  0x04 File path    04041c005c0041004200430044004500  \\ABCDEFGHIJ\n"
     "                                              46004700480049004a000000\n"
     "    28       4  0x7F End    0xFF End of path  7fff0400                          (end of path)\n",
     ""},
    {{"explain", "7fff0400", "000102030405060708090a0b0c0d0e0f1011"},
     1,
     "Offset  Length  Type      SubType           Bytes                             Text\n"
     "     0       4  0x7F End  0xFF End of path  7fff0400                          (end of path)\n"
     "     4       -  -         -                 000102030405060708090a0b0c0d0e0f  error: bytes after the "
     "end-of-path node\n"
     "                                            ... 18 bytes in all\n",
     "devpath: explain: bytes after the end-of-path node at byte offset 4\n"},
    {{"explain", "7fff04g0"}, 1, "", "devpath: explain: not a hex digit: 'g' at column 7\n"},
    {{"explain"}, 2, "", "devpath: explain needs HEX or -f FILE (see 'devpath help explain')\n"},
    {{"explain", "-f", "x", "7fff0400"},
     2,
     "",
     "devpath: explain takes HEX or -f FILE, not both (see 'devpath help explain')\n"},
};

// Holds nothing itself; the class lets one test body serve the four tables, each attached below
// under its own prefix.
class BootCommandTest : public ::testing::TestWithParam<Case> {};

// Compares status, standard output and standard error in full, so an extra line or a message on
// the wrong stream fails the case as surely as a wrong value.
TEST_P(BootCommandTest, PrintsAndExitsAsExpected) {
  // Has to come before the run, since the arguments name fixture files and Boot0000 is read for
  // standard input.
  Prepare();
  const Case &C = GetParam();
  std::vector<std::string> Arguments;
  for (const std::string &Argument : C.Arguments) Arguments.push_back(At(Argument));
  // Standard input holds Boot0000, for the cases that read "-".
  const Outcome Result = Devpath(Arguments, Slurp(Variable("efivars/Boot0000")));
  // These are EXPECT checks so that a failing case shows all three differences in one run; a wrong
  // status is often explained by the text on standard error.
  EXPECT_EQ(Result.Status, C.Status);
  // The expected text is expanded in the same way as the arguments, because messages quote the
  // path they were given.
  EXPECT_EQ(Result.Out, At(C.Out));
  EXPECT_EQ(Result.Err, At(C.Err));
}

// ValuesIn copies the table while globals are being initialised, so the tables have to be defined
// above these lines. Tests are named by index, such as
// LoadOption/BootCommandTest.PrintsAndExitsAsExpected/0; a case put in the middle renumbers those
// after it.
INSTANTIATE_TEST_SUITE_P(LoadOption, BootCommandTest, ::testing::ValuesIn(LoadOptionCases));
INSTANTIATE_TEST_SUITE_P(BootEntries, BootCommandTest, ::testing::ValuesIn(BootEntriesCases));
INSTANTIATE_TEST_SUITE_P(MakeLoadOption, BootCommandTest, ::testing::ValuesIn(MakeLoadOptionCases));
INSTANTIATE_TEST_SUITE_P(Explain, BootCommandTest, ::testing::ValuesIn(ExplainCases));

// explain reads the raw bytes from-text writes, and agrees with to-text on every node of a whole boot path.
TEST(BootCommands, ExplainReadsAFileAndAgreesWithToText) {
  Prepare();
  const std::string File = Folder() + "/usb.bin";
  // ASSERT, because without the file the rest would only report follow-on failures. The file holds
  // the bare path, with no option header and no variable attributes.
  ASSERT_EQ(Devpath({"from-text", "-o", File, UsbPath}).Status, 0);
  const Outcome Table = Devpath({"explain", "-f", File});
  EXPECT_EQ(Table.Status, 0) << Table.Err;
  std::string Joined;
  std::istringstream Lines(Table.Out);
  std::string Line;
  std::getline(Lines, Line);
  // The columns are aligned, so the place of "Text" in the heading is where the text starts in
  // each row. The heading has been taken off the stream by now, and the loop sees only rows.
  const size_t TextColumn = Line.find("Text");
  // Lines that only go on with a long node's bytes have no text.
  while (std::getline(Lines, Line))
    if (Line.size() > TextColumn && Line.find("(end of path)") == std::string::npos)
      Joined += (Joined.empty() ? "" : "/") + Line.substr(TextColumn);
  // Joining with "/" gives back the input because this path has one instance. One with a comma,
  // like NetworkPath, would bring in a row "(end of instance)" that the loop does not leave out.
  EXPECT_EQ(Joined, UsbPath);
  EXPECT_EQ(Devpath({"to-text", "-f", File}).Out, Joined + "\n");
}

// A description comes from outside: its control and bidirectional characters are shown escaped, so it
// cannot fake a line of the listing, drive the terminal or reorder what is shown; JSON keeps it exactly. A file name
// with one is written by the library in the generic form, in every output.
TEST(BootCommands, ControlCharactersInTextFromOutsideAreEscaped) {
  Prepare();
  fs::create_directories(Folder() + "/odd");
  // A folder of its own keeps this entry out of the exact listings expected of efivars, broken and
  // kinds.
  const std::string File = Variable("odd/Boot0009");
  // The description holds a newline, an escape character, U+0085 (C2 85) and U+202E (E2 80 AE);
  // the file name holds a tab. After the newline comes text shaped like a second entry, so an
  // unescaped newline would show as one line too many.
  ASSERT_EQ(Devpath({"make-load-option", "--efivarfs", "--description", "A\nBoot0000* B\x1b[2J\xc2\x85\xe2\x80\xae",
                     "--path", "\\a\tb", "-o", File})
                .Status,
            0);
  EXPECT_EQ(
      Devpath({"boot-entries", Folder() + "/odd"}).Out,
      "Boot0009* A\\x0ABoot0000* B\\x1B[2J\\x85\\u202E\t[active, category boot]\tPath(4,4,5C006100090062000000)\n");
  // JSON has to escape the newline and the escape character, whereas U+0085 and U+202E stay as
  // their UTF-8 bytes. A parser thus gets back the very description that was given.
  const Outcome Json = Devpath({"load-option", "--json", File});
  EXPECT_NE(Json.Out.find("\"description\":\"A\\nBoot0000* B\\u001b[2J\xc2\x85\xe2\x80\xae\""), std::string::npos)
      << Json.Out;
  EXPECT_NE(Json.Out.find("\"text\":\"Path(4,4,5C006100090062000000)\""), std::string::npos) << Json.Out;
}

// Every entry named like a variable that is no readable regular file is reported with its name, and the
// listing goes on: BootOrder a folder; Boot0001 a dangling link, Boot0002 a link loop, Boot0003 a FIFO
// (never opened: it would wait for a writer); Boot0004 twice, its GUID in two letter cases.
TEST(BootCommands, EntriesThatAreNoRegularFileAreReportedAndTheListingGoesOn) {
  Prepare();
  const std::string Odd = Folder() + "/irregular";
  // Links and FIFOs cannot be created over existing ones, so leftovers of an earlier run in the
  // same process, as with --gtest_repeat, would make the set-up fail.
  fs::remove_all(Odd);
  fs::create_directories(Odd + "/BootOrder" + Guid);
  fs::create_symlink(Odd + "/nothing", Odd + "/Boot0001" + Guid);
  // A link that names itself, the shortest loop there is; following it ends in an error and never
  // reaches a file.
  fs::create_symlink(Odd + "/Boot0002" + Guid, Odd + "/Boot0002" + Guid);
  ASSERT_EQ(mkfifo((Odd + "/Boot0003" + Guid).c_str(), 0600), 0);
  // Two distinct names on a file system that tells letter case apart. The descriptions "lower" and
  // "upper" reveal which of the two files the listing took its entry from.
  const std::pair<std::string, std::string> Twins[] = {{"-8be4df61-93ca-11d2-aa0d-00e098032b8c", "lower"},
                                                       {"-8BE4DF61-93CA-11D2-AA0D-00E098032B8C", "upper"}};
  for (const auto &[Twin, Description] : Twins)
    ASSERT_EQ(Devpath({"make-load-option", "--efivarfs", "--description", Description, "--path", "Msg(11)", "-o",
                       Odd + "/Boot0004" + Twin})
                  .Status,
              0);
  // If the program opened the FIFO to read it, this call would not come back, as nothing here ever
  // opens the other end for writing.
  const Outcome Listing = Devpath({"boot-entries", Odd});
  EXPECT_EQ(Listing.Status, 1);
  // Problems of header variables and of doubled names come first, then the entries by number,
  // since BootOrder cannot be read. Boot0004 appears in both parts: once for its two files, once
  // as the entry read from the lower-case one.
  EXPECT_EQ(Listing.Out,
            "Boot0004: error: 2 files whose GUIDs differ only in letter case: Boot0004-8BE4DF61-93CA-11D2-AA0D-"
            "00E098032B8C, Boot0004-8be4df61-93ca-11d2-aa0d-00e098032b8c; Boot0004-8be4df61-93ca-11d2-aa0d-"
            "00e098032b8c is read\n"
            "BootOrder: error: not a regular file but a folder\n"
            "Boot0001  error: a symbolic link to nothing (dangling)\n"
            "Boot0002  error: a symbolic link loop\n"
            "Boot0003  error: not a regular file but a FIFO\n"
            "Boot0004* lower\t[active, category boot]\tPath(3,11)\n");
  // The JSON form must carry the same problems: BootOrder in the "problems" list, a bad entry in
  // its own "error". "offset" is null in both, as no byte of a file is at fault.
  const Outcome Json = Devpath({"boot-entries", "--json", Odd});
  EXPECT_EQ(Json.Status, 1);
  EXPECT_NE(
      Json.Out.find("{\"variable\":\"BootOrder\",\"message\":\"not a regular file but a folder\",\"offset\":null}"),
      std::string::npos)
      << Json.Out;
  EXPECT_NE(Json.Out.find("\"status\":\"error\",\"error\":{\"message\":\"a symbolic link loop\",\"offset\":null}"),
            std::string::npos)
      << Json.Out;
}

// make-load-option never writes into the firmware's variables, nor anywhere under sysfs.
TEST(BootCommands, MakeLoadOptionRefusesFirmwareFileSystems) {
  // The word struct is needed, because the function statfs has the same name and hides the type.
  // The empty braces set the fields to zero.
  struct statfs Info {};
  // Compares the type of the file system at /sys with the number of sysfs. Where something else or
  // nothing is mounted there, as in some containers, the refusal could not occur, so the test is
  // skipped.
  if (statfs("/sys", &Info) != 0 || Info.f_type != 0x62656572) GTEST_SKIP() << "no sysfs at /sys";
  const Outcome Result =
      Devpath({"make-load-option", "--description", "A", "--path", "Msg(11)", "-o", "/sys/devpath-test-Boot0000"});
  EXPECT_EQ(Result.Status, 1);
  // The whole message is compared because sysfs does not let ordinary files be created anyway: the
  // status alone would not tell devpath's own refusal from a failed open.
  EXPECT_EQ(Result.Err,
            "devpath: make-load-option: refusing to write /sys/devpath-test-Boot0000: it is on sysfs; devpath writes "
            "only ordinary files, never firmware variables\n");
}

// An output file is never written through a final symbolic link: a dangling one would otherwise create its
// target (on sysfs, past the check above), and one to a file would change that file.
TEST(BootCommands, OutputFilesAreNotWrittenThroughASymbolicLink) {
  Prepare();
  const std::string Links = Folder() + "/links";
  // Clears what a repeated run in the same process left behind; creating a link whose name is
  // taken throws.
  fs::remove_all(Links);
  fs::create_directories(Links);
  // The target is never created by this test, so finding it after the loop would mean that an open
  // went through the link.
  fs::create_symlink(Links + "/target", Links + "/dangling");
  { std::ofstream(Links + "/file") << "kept"; }
  fs::create_symlink(Links + "/file", Links + "/to-file");
  // Both links are tried with both commands that write a file with -o, so four runs in all; each
  // must be refused before anything is written.
  for (const std::string Link : {"dangling", "to-file"}) {
    for (const std::vector<std::string> &Command :
         {std::vector<std::string>{"make-load-option", "--description", "A", "--path", "Msg(11)", "-o"},
          std::vector<std::string>{"from-text", "Msg(11)", "-o"}}) {
      // A copy is needed to add the output name, as Command refers to a constant element of the
      // list. The name goes last because both commands end in -o.
      std::vector<std::string> Arguments = Command;
      Arguments.push_back(Links + "/" + Link);
      const Outcome Result = Devpath(Arguments);
      EXPECT_EQ(Result.Status, 1);
      // Command[0] is the name of the command, which the message repeats; the rest of the wording
      // is the same for both.
      EXPECT_EQ(Result.Err, "devpath: " + Command[0] + ": cannot open " + Links + "/" + Link +
                                ": it is a symbolic link, and devpath does not write through one\n");
    }
  }
  // The dangling link must still lead nowhere, and the file behind the other link must keep its
  // content: a status of 1 alone would not rule out a file emptied before the refusal.
  EXPECT_FALSE(fs::exists(Links + "/target"));
  std::ifstream File(Links + "/file");
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(File), {}), "kept");
  // A link among the folders on the way is followed; an existing file is replaced whole.
  fs::create_directory_symlink(Links, Links + "/folder");
  { std::ofstream(Links + "/out") << "a longer text than the option"; }
  // The link "folder" points back to Links, so this path and Links/out are the same file. Only the
  // last part of the path is held to the rule about links.
  EXPECT_EQ(Devpath({"from-text", "Msg(11)", "-o", Links + "/folder/out"}).Status, 0);
  // Eight bytes are the Msg(11) node and the end node, 4 each. The text there before had 29, so
  // any other size would show that its tail was left in place.
  EXPECT_EQ(fs::file_size(Links + "/out"), 8u);
}

// Needs no fixture folder, as no variable is read. That help is meant to be printed, not an error,
// shows in status 0 and in the text being looked for on standard output.
TEST(BootCommands, HelpGoesToStandardOutput) {
  for (const char *Command : {"load-option", "boot-entries", "make-load-option", "explain"}) {
    // Both spellings, the option after the command and the command after "help", have to lead to
    // the usage of that command.
    for (const std::vector<std::string> &Arguments : {std::vector<std::string>{Command, "--help"}, {"help", Command}}) {
      const Outcome Result = Devpath(Arguments);
      EXPECT_EQ(Result.Status, 0);
      // rfind with position 0 can match only at the very start, so this asks whether the output
      // begins with the usage line, and a hit further down does not count.
      EXPECT_EQ(Result.Out.rfind(std::string("usage: devpath ") + Command, 0), 0u) << Result.Out;
    }
  }
  // The general help is only checked for one indented command name, which leaves its wording free
  // to change.
  EXPECT_NE(Devpath({"--help"}).Out.find("  make-load-option"), std::string::npos);
}

}  // namespace
