// devpath's changes to boot variables, as built, on efivarfs-shaped folders made under the temporary folder
// (never the machine's own variables: every run names its folder with --efivars-dir). Each test starts from
// one small folder, with and without the immutable inode flag on its files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ProgramRun.h"

namespace {

namespace fs = std::filesystem;

constexpr char Guid[] = "-8be4df61-93ca-11d2-aa0d-00e098032b8c";
constexpr char DiskPath[] = "HD(1,MBR,0x12345678,0x800,0x1000)/\\EFI\\BOOT\\BOOTX64.EFI";
constexpr char UsbPath[] = "PciRoot(0x0)/Pci(0x1D,0x0)/USB(0x1,0x0)";

Outcome Devpath(const std::vector<std::string> &Arguments) { return RunProgram(DEVPATH_PROGRAM, Arguments); }

std::string Hex(const std::string &Bytes) {
  static constexpr char Digits[] = "0123456789abcdef";
  std::string Out;
  for (const char c : Bytes) {
    Out += Digits[static_cast<unsigned char>(c) >> 4];
    Out += Digits[static_cast<unsigned char>(c) & 0xF];
  }
  return Out;
}

// Every file of a folder, by name, as hex.
std::map<std::string, std::string> Snapshot(const std::string &Folder) {
  std::map<std::string, std::string> Files;
  for (const auto &Entry : fs::directory_iterator(Folder))
    Files[Entry.path().filename().string()] = Hex(Slurp(Entry.path().string()));
  return Files;
}

// What changed from Before to After: a file's new hex, or "deleted".
std::map<std::string, std::string> Difference(const std::map<std::string, std::string> &Before,
                                              const std::map<std::string, std::string> &After) {
  std::map<std::string, std::string> Changed;
  for (const auto &[Name, Bytes] : After)
    if (Before.count(Name) == 0 || Before.at(Name) != Bytes) Changed[Name] = Bytes;
  for (const auto &[Name, Bytes] : Before)
    if (After.count(Name) == 0) Changed[Name] = "deleted";
  return Changed;
}

int FlagsOf(const std::string &File) {
  const int Descriptor = open(File.c_str(), O_RDONLY);
  int Flags = -1;
  if (Descriptor >= 0 && ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) != 0) Flags = -1;
  if (Descriptor >= 0) close(Descriptor);
  return Flags;
}

bool SetImmutable(const std::string &File, bool On) {
  const int Descriptor = open(File.c_str(), O_RDONLY);
  int Flags = 0;
  bool Done = Descriptor >= 0 && ioctl(Descriptor, FS_IOC_GETFLAGS, &Flags) == 0;
  Flags = On ? (Flags | FS_IMMUTABLE_FL) : (Flags & ~FS_IMMUTABLE_FL);
  Done = Done && ioctl(Descriptor, FS_IOC_SETFLAGS, &Flags) == 0;
  if (Descriptor >= 0) close(Descriptor);
  return Done;
}

bool IsImmutable(const std::string &File) {
  const int Flags = FlagsOf(File);
  return Flags != -1 && (Flags & FS_IMMUTABLE_FL) != 0;
}

// The files that carry the immutable flag.
std::vector<std::string> ImmutableFiles(const std::string &Folder) {
  std::vector<std::string> Names;
  for (const auto &Entry : fs::directory_iterator(Folder))
    if (IsImmutable(Entry.path().string())) Names.push_back(Entry.path().filename().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

// A scratch folder for one test, with an efivarfs-shaped folder "efivars" in it:
//   Boot0000 "Disk", active; Boot0001 "USB", active; BootOrder 0000,0001; BootCurrent 0000; BootNext 0001;
//   Timeout 3
// and the default backups under "state" (XDG_STATE_HOME). With Immutable, every variable carries the flag,
// as on efivarfs.
struct Scratch {
  std::string Root, Variables, Backups;
  explicit Scratch(bool Immutable) {
    std::string Template = ::testing::TempDir() + "devpath-changes-XXXXXX";
    Root = mkdtemp(Template.data());
    Variables = Root + "/efivars";
    Backups = Root + "/state/devpath/backups";
    fs::create_directories(Variables);
    setenv("XDG_STATE_HOME", (Root + "/state").c_str(), 1);
    const auto Make = [&](const std::string &Description, const std::string &Path, const std::string &Number) {
      const Outcome Made = Devpath({"make-load-option", "--efivarfs", "--description", Description, "--path", Path,
                                    "-o", File("Boot" + Number)});
      EXPECT_EQ(Made.Status, 0) << Made.Err;
    };
    Make("Disk", DiskPath, "0000");
    Make("USB", UsbPath, "0001");
    Spit("BootOrder", std::string("\x07\x00\x00\x00\x00\x00\x01\x00", 8));
    Spit("BootCurrent", std::string("\x06\x00\x00\x00\x00\x00", 6));
    Spit("BootNext", std::string("\x07\x00\x00\x00\x01\x00", 6));
    Spit("Timeout", std::string("\x07\x00\x00\x00\x03\x00", 6));
    if (Immutable)
      for (const auto &Entry : fs::directory_iterator(Variables)) Flagged &= SetImmutable(Entry.path().string(), true);
  }
  ~Scratch() {
    for (const auto &Entry : fs::recursive_directory_iterator(Root)) SetImmutable(Entry.path().string(), false);
    fs::remove_all(Root);
    unsetenv("XDG_STATE_HOME");
  }
  std::string File(const std::string &Name) const { return Variables + "/" + Name + Guid; }
  void Spit(const std::string &Name, const std::string &Bytes) const {
    std::ofstream(File(Name), std::ios::binary) << Bytes;
  }
  // devpath COMMAND --efivars-dir efivars ARGUMENTS...
  Outcome Change(const std::string &Command, std::vector<std::string> Arguments) const {
    Arguments.insert(Arguments.begin(), {Command, "--efivars-dir", Variables});
    return Devpath(Arguments);
  }
  bool Flagged = true;  // every file took the flag (false: the file system refused it)
};

// The backup folders under the default place, oldest first.
std::vector<std::string> DefaultBackups(const Scratch &S) {
  std::vector<std::string> Names;
  if (!fs::exists(S.Backups)) return Names;
  for (const auto &Entry : fs::directory_iterator(S.Backups)) Names.push_back(Entry.path().string());
  std::sort(Names.begin(), Names.end());
  return Names;
}

class WholeRun : public ::testing::TestWithParam<bool> {};

// The life of an entry: created, listed, moved in the order, booted next, deleted; then every backup put
// back gives the very files of the start, immutable flags included. After each change the files that
// carried the flag carry it again.
TEST_P(WholeRun, CreateListReorderBootNextDeleteRestoreGivesBackTheSameFiles) {
  const bool Immutable = GetParam();
  Scratch S(Immutable);
  if (Immutable && !S.Flagged) GTEST_SKIP() << "the file system of " << S.Root << " has no immutable flag";
  const auto Start = Snapshot(S.Variables);
  const auto StartFlags = ImmutableFiles(S.Variables);
  if (Immutable) {
    ASSERT_EQ(StartFlags.size(), Start.size());
  }

  const Outcome Created = S.Change("create-entry", {"--description", "New", "--path", UsbPath, "--path", DiskPath});
  ASSERT_EQ(Created.Status, 0) << Created.Err;
  EXPECT_EQ(Slurp(S.File("BootOrder")), std::string("\x07\x00\x00\x00\x02\x00\x00\x00\x01\x00", 10));
  EXPECT_EQ(ImmutableFiles(S.Variables), StartFlags);

  const Outcome Listed = Devpath({"boot-entries", S.Variables});
  EXPECT_NE(
      Listed.Out.find("BootOrder: 0002,0000,0001\nBoot0002* New\t[active, category boot]\t" + std::string(UsbPath)),
      std::string::npos)
      << Listed.Out;

  for (const std::vector<std::string> &Step : std::vector<std::vector<std::string>>{
           {"set-order", "0000,0002", "0001"}, {"set-boot-next", "Boot0002"}, {"delete-entry", "2"}}) {
    const Outcome Changed = S.Change(Step[0], std::vector<std::string>(Step.begin() + 1, Step.end()));
    ASSERT_EQ(Changed.Status, 0) << Step[0] << ": " << Changed.Err;
    EXPECT_EQ(ImmutableFiles(S.Variables), StartFlags) << Step[0];
  }
  EXPECT_FALSE(fs::exists(S.File("Boot0002")));
  EXPECT_EQ(Slurp(S.File("BootOrder")), std::string("\x07\x00\x00\x00\x00\x00\x01\x00", 8));

  std::vector<std::string> Restore = DefaultBackups(S);
  ASSERT_EQ(Restore.size(), 4u);
  const Outcome Restored = S.Change("restore-backup", Restore);
  ASSERT_EQ(Restored.Status, 0) << Restored.Err;
  EXPECT_EQ(Snapshot(S.Variables), Start);
  EXPECT_EQ(ImmutableFiles(S.Variables), StartFlags);
}

INSTANTIATE_TEST_SUITE_P(Flags, WholeRun, ::testing::Values(false, true),
                         [](const auto &Info) { return Info.param ? "Immutable" : "Plain"; });

struct ChangeCase {
  std::vector<std::string> Arguments;           // after "--efivars-dir DIR"
  std::map<std::string, std::string> Expected;  // variable name to its new file in hex, or "deleted"
  std::string Out;                              // a line of the text output
};

void PrintTo(const ChangeCase &C, std::ostream *Out) {
  for (const std::string &Argument : C.Arguments) *Out << "'" << Argument << "' ";
}

const ChangeCase ChangeCases[] = {
    // The lowest free number, first in the order by default or last on request.
    {{"create-entry", "--description", "A", "--path", "Msg(11)", "--attributes", "active,hidden,app", "--optional-data",
      "0a0b", "--at-end"},
     {{"Boot0002",
       "07000000"
       "09010000"
       "0800"
       "41000000"
       "030b0400"
       "7fff0400"
       "0a0b"},
      {"BootOrder", "07000000000001000200"}},
     "created Boot0002: A [active, hidden, category application]"},
    // Driver entries have an order of their own, made when missing with the usual attributes.
    {{"create-entry", "--kind", "driver", "--description", "A", "--path", "Msg(11)"},
     {{"Driver0000",
       "07000000"
       "01000000"
       "0800"
       "41000000"
       "030b0400"
       "7fff0400"},
      {"DriverOrder", "070000000000"}},
     "created DriverOrder: 0000"},
    {{"delete-entry", "Boot0001"}, {{"Boot0001", "deleted"}, {"BootOrder", "070000000000"}}, "deleted Boot0001"},
    {{"set-order", "1", "0"}, {{"BootOrder", "0700000001000000"}}, "changed BootOrder: 0000,0001 -> 0001,0000"},
    {{"set-boot-next", "0"}, {{"BootNext", "070000000000"}}, "changed BootNext: 0001 -> 0000"},
    {{"clear-boot-next"}, {{"BootNext", "deleted"}}, "deleted BootNext"},
    {{"set-timeout", "0"}, {{"Timeout", "070000000000"}}, "changed Timeout: 3 seconds -> 0 (boot at once)"},
    {{"set-timeout", "65535"},
     {{"Timeout", "07000000ffff"}},
     "changed Timeout: 3 seconds -> 65535 (wait indefinitely)"},
    // Only the attribute bit changes; the rest of the option stays byte for byte.
    {{"deactivate-entry", "0"},
     {{"Boot0000", ""}},
     "changed Boot0000: Disk [active, category boot] -> Disk [category boot]"},
    {{"set-order", "0000,0001"}, {}, "nothing to change"},
    {{"activate-entry", "0"}, {}, "nothing to change"},
};

class ChangeTest : public ::testing::TestWithParam<ChangeCase> {};

// Each change writes exactly its variables with exactly their new bytes, saves the old ones first, and the
// dry run before it shows those bytes and changes nothing.
TEST_P(ChangeTest, WritesItsVariablesAndNothingElse) {
  const ChangeCase &C = GetParam();
  Scratch S(true);
  const auto Start = Snapshot(S.Variables);
  std::map<std::string, std::string> Expected;
  for (const auto &[Name, Bytes] : C.Expected) Expected[Name + Guid] = Bytes;
  // The deactivated option: Boot0000 with its attribute byte cleared.
  if (Expected.count(std::string("Boot0000") + Guid) != 0)
    Expected[std::string("Boot0000") + Guid] =
        std::string(Start.at(std::string("Boot0000") + Guid)).replace(8, 2, "00");

  std::vector<std::string> DryRun = C.Arguments;
  DryRun.insert(DryRun.begin() + 1, "--dry-run");
  const Outcome Planned = S.Change(DryRun[0], std::vector<std::string>(DryRun.begin() + 1, DryRun.end()));
  EXPECT_EQ(Planned.Status, 0) << Planned.Err;
  EXPECT_EQ(Snapshot(S.Variables), Start);
  EXPECT_TRUE(DefaultBackups(S).empty());
  for (const auto &[File, Bytes] : Expected)
    if (Bytes != "deleted") {
      EXPECT_NE(Planned.Out.find("new bytes: " + Bytes + "\n"), std::string::npos) << Planned.Out;
    }
  // The JSON plan names the same variables, each with its action and its new bytes.
  DryRun.insert(DryRun.begin() + 1, "--json");
  const Outcome Json = S.Change(DryRun[0], std::vector<std::string>(DryRun.begin() + 1, DryRun.end()));
  EXPECT_EQ(Json.Out.rfind("{\"command\":\"" + DryRun[0] + "\",", 0), 0u) << Json.Out;
  EXPECT_NE(Json.Out.find("\"dryRun\":true,\"backup\":null,"), std::string::npos) << Json.Out;
  for (const auto &[File, Bytes] : Expected) {
    const std::string Action = Start.count(File) == 0 ? "create" : (Bytes == "deleted" ? "delete" : "change");
    const size_t At = Json.Out.find("\"file\":\"" + File + "\",\"action\":\"" + Action + "\"");
    ASSERT_NE(At, std::string::npos) << File << ": " << Json.Out;
    const std::string New = Json.Out.substr(Json.Out.find("\"new\":", At));
    EXPECT_EQ(
        New.rfind(Bytes == "deleted" ? "\"new\":null" : "\"new\":{\"variableAttributes\":7,\"hex\":\"" + Bytes, 0), 0u)
        << New;
  }
  EXPECT_EQ(Snapshot(S.Variables), Start);

  const Outcome Changed =
      S.Change(C.Arguments[0], std::vector<std::string>(C.Arguments.begin() + 1, C.Arguments.end()));
  EXPECT_EQ(Changed.Status, 0) << Changed.Err;
  EXPECT_NE(Changed.Out.find(C.Out), std::string::npos) << Changed.Out;
  EXPECT_EQ(Difference(Start, Snapshot(S.Variables)), Expected);
  // The backup holds the old value of every variable changed or deleted, byte for byte.
  const auto Backups = DefaultBackups(S);
  ASSERT_EQ(Backups.size(), Expected.empty() ? 0u : 1u);
  for (const auto &[File, Bytes] : Expected)
    if (Start.count(File) != 0) {
      EXPECT_EQ(Hex(Slurp(Backups[0] + "/" + File)), Start.at(File)) << File;
    }
  // Files that carried the immutable flag and are still there carry it again.
  for (const auto &Entry : fs::directory_iterator(S.Variables))
    if (Start.count(Entry.path().filename().string()) != 0 && S.Flagged) {
      EXPECT_TRUE(IsImmutable(Entry.path().string())) << Entry.path();
    }
}

INSTANTIATE_TEST_SUITE_P(Changes, ChangeTest, ::testing::ValuesIn(ChangeCases));

// A write that fails midway stops the change: the message says what was changed so far, what was not, and
// the command that undoes it, which gives back the files of the start.
TEST(BootChanges, AFailedWriteLeavesAnAccountAndAWayBack) {
  Scratch S(true);
  const auto Start = Snapshot(S.Variables);
  setenv("DEVPATH_FAIL_WRITE", "2", 1);
  const Outcome Failed =
      S.Change("create-entry", {"--description", "A", "--path", "Msg(11)", "--backup-dir", S.Root + "/backup"});
  unsetenv("DEVPATH_FAIL_WRITE");
  EXPECT_EQ(Failed.Status, 1);
  const std::string Undo = "devpath restore-backup --efivars-dir " + S.Variables + " " + S.Root + "/backup";
  EXPECT_EQ(Failed.Err, "devpath: create-entry: BootOrder: cannot write BootOrder" + std::string(Guid) +
                            ": Input/output error (DEVPATH_FAIL_WRITE)\n"
                            "changed so far: created Boot0002;\n"
                            "not done: changed BootOrder;\n"
                            "the old values are in " +
                            S.Root + "/backup; to undo: " + Undo + "\n");
  EXPECT_EQ(Failed.Out,
            "backup of the old values: " + S.Root + "/backup\ncreated Boot0002: A [active, category boot]\n");
  EXPECT_TRUE(fs::exists(S.File("Boot0002")));
  EXPECT_EQ(Hex(Slurp(S.File("BootOrder"))), Start.at(std::string("BootOrder") + Guid));
  if (S.Flagged) {
    EXPECT_TRUE(IsImmutable(S.File("BootOrder")));
  }

  const Outcome Undone = S.Change("restore-backup", {S.Root + "/backup"});
  EXPECT_EQ(Undone.Status, 0) << Undone.Err;
  EXPECT_EQ(Snapshot(S.Variables), Start);
}

// The JSON of a change carries the plan with each value decoded and in hex, and what was done.
TEST(BootChanges, JsonCarriesThePlanAndWhatWasDone) {
  Scratch S(false);
  const Outcome Planned = S.Change("set-timeout", {"--dry-run", "--json", "0"});
  EXPECT_EQ(Planned.Out, "{\"command\":\"set-timeout\",\"folder\":\"" + S.Variables +
                             "\",\"dryRun\":true,\"backup\":null,\"changes\":[{\"variable\":\"Timeout\",\"file\":"
                             "\"Timeout" +
                             Guid +
                             "\",\"action\":\"change\",\"old\":{\"variableAttributes\":7,\"hex\":"
                             "\"070000000300\",\"value\":3},\"new\":{\"variableAttributes\":7,\"hex\":\"070000000000\","
                             "\"value\":0},\"done\":false}],\"undo\":null,\"error\":null}\n");
  const std::string Backup = S.Root + "/b";
  const Outcome Done = S.Change("delete-entry", {"--json", "--backup-dir", Backup, "1"});
  EXPECT_EQ(Done.Status, 0) << Done.Err;
  EXPECT_NE(Done.Out.find("\"action\":\"delete\",\"old\":{\"variableAttributes\":7,\"hex\":\"07000000"),
            std::string::npos)
      << Done.Out;
  EXPECT_NE(Done.Out.find("\"description\":\"USB\""), std::string::npos) << Done.Out;
  EXPECT_NE(Done.Out.find("\"new\":null,\"done\":true}],\"undo\":\"devpath restore-backup --efivars-dir " +
                          S.Variables + " " + Backup + "\",\"error\":null}\n"),
            std::string::npos)
      << Done.Out;
}

struct RefusalCase {
  std::vector<std::string> Arguments;  // after "--efivars-dir DIR"; "@" stands for the scratch folder
  int Status;
  std::string Err;
};

void PrintTo(const RefusalCase &C, std::ostream *Out) {
  for (const std::string &Argument : C.Arguments) *Out << "'" << Argument << "' ";
}

const RefusalCase RefusalCases[] = {
    {{"delete-entry", "0"},
     1,
     "devpath: delete-entry: Boot0000 is the entry this boot started from (BootCurrent); --force deletes it anyway\n"},
    {{"set-order", "0,1,0"}, 1, "devpath: set-order: 0000 is given twice; --force sets the order anyway\n"},
    {{"set-order", "0,7"}, 1, "devpath: set-order: there is no Boot0007; --force sets the order anyway\n"},
    {{"set-boot-next", "7"}, 1, "devpath: set-boot-next: there is no Boot0007; --force sets BootNext anyway\n"},
    {{"activate-entry", "Driver0003"}, 1, "devpath: activate-entry: there is no Driver0003\n"},
    {{"delete-entry", "PlatformRecovery0000"},
     1,
     "devpath: delete-entry: PlatformRecovery0000 is written by firmware, not by the operating system; devpath "
     "leaves it alone\n"},
    // Paths and descriptions are read as strictly as make-load-option reads them.
    {{"create-entry", "--description", "A", "--path", "Pci(0x100,0)"},
     1,
     "devpath: create-entry: --path 1: column 5: parameter 1 of Pci: '0x100' is too big for its field (the library "
     "reads it as 0x0)\n"},
    {{"create-entry", "--description", "\xC3(", "--path", "Msg(11)"},
     1,
     "devpath: create-entry: --description: invalid UTF-8 at column 1\n"},
    // A backup names only the variables these commands change, and belongs to its folder.
    {{"restore-backup", "@/foreign"},
     1,
     "devpath: restore-backup: @/foreign/devpath-backup: line 5: 'Setup' is not a variable devpath changes\n"},
    {{"restore-backup", "@/elsewhere"},
     1,
     "devpath: restore-backup: @/elsewhere was taken of /nowhere, not of @/efivars; --force restores it here anyway\n"},
    {{"restore-backup", "@"},
     1,
     "devpath: restore-backup: @ is not a devpath backup: cannot open @/devpath-backup: No such file or directory\n"},
    {{"create-entry", "--description", "A", "--path", "Msg(11)", "--backup-dir", "@/efivars"},
     1,
     "devpath: create-entry: the backup folder @/efivars is not an empty folder; nothing was changed\n"},
    {{"set-timeout", "65536"},
     2,
     "devpath: set-timeout: SECONDS is a number from 0 to 65535, not '65536' (see 'devpath help set-timeout')\n"},
    {{"delete-entry", "Boot0001", "--kind", "driver"},
     2,
     "devpath: delete-entry: Boot0001 is not of --kind driver (see 'devpath help delete-entry')\n"},
    {{"set-order"}, 2, "devpath: set-order needs at least one NUMBER (see 'devpath help set-order')\n"},
};

class RefusalTest : public ::testing::TestWithParam<RefusalCase> {};

// A refused change says why, exits 1 (2 for a usage error) and leaves every file as it was.
TEST_P(RefusalTest, ChangesNothing) {
  Scratch S(false);
  const auto Backup = [&](const std::string &Name, const std::string &Manifest) {
    fs::create_directories(S.Root + "/" + Name);
    std::ofstream(S.Root + "/" + Name + "/devpath-backup") << Manifest;
  };
  Backup("foreign", "devpath backup 1\nfolder " + S.Variables + "\ncreated 1\ncommand x\nabsent Setup\n");
  Backup("elsewhere", "devpath backup 1\nfolder /nowhere\ncreated 1\ncommand x\nabsent BootNext\n");
  const auto Start = Snapshot(S.Variables);
  std::vector<std::string> Arguments;
  for (std::string Argument : GetParam().Arguments) {
    for (size_t i = 0; (i = Argument.find('@', i)) != std::string::npos; i += S.Root.size())
      Argument.replace(i, 1, S.Root);
    Arguments.push_back(Argument);
  }
  const Outcome Result = S.Change(Arguments[0], std::vector<std::string>(Arguments.begin() + 1, Arguments.end()));
  EXPECT_EQ(Result.Status, GetParam().Status);
  std::string Err = GetParam().Err;
  for (size_t i = 0; (i = Err.find('@', i)) != std::string::npos; i += S.Root.size()) Err.replace(i, 1, S.Root);
  EXPECT_EQ(Result.Err, Err);
  EXPECT_EQ(Snapshot(S.Variables), Start);
  EXPECT_TRUE(DefaultBackups(S).empty());
}

INSTANTIATE_TEST_SUITE_P(Refusals, RefusalTest, ::testing::ValuesIn(RefusalCases));

// A folder that does not look like efivarfs is refused unless --force; and while one run holds a folder's
// lock, another changes nothing there.
TEST(BootChanges, RefusesAStrangeFolderAndALockedOne) {
  Scratch S(false);
  const std::string Empty = S.Root + "/empty";
  fs::create_directories(Empty);
  const Outcome Strange = Devpath({"set-timeout", "--efivars-dir", Empty, "4"});
  EXPECT_EQ(Strange.Status, 1);
  EXPECT_EQ(Strange.Err, "devpath: set-timeout: " + Empty +
                             " does not look like efivarfs: it has no BootOrder and no Boot#### variable; --force "
                             "changes it anyway\n");
  EXPECT_EQ(Devpath({"set-timeout", "--efivars-dir", Empty, "--force", "--backup-dir", S.Root + "/b", "4"}).Status, 0);
  EXPECT_EQ(Hex(Slurp(Empty + "/Timeout" + Guid)), "070000000400");

  const auto Start = Snapshot(S.Variables);
  const int Lock = open(S.Variables.c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_EQ(flock(Lock, LOCK_EX), 0);
  const Outcome Locked = S.Change("set-timeout", {"4"});
  close(Lock);
  EXPECT_EQ(Locked.Status, 1);
  EXPECT_EQ(Locked.Err, "devpath: set-timeout: another devpath run is changing the variables of " + S.Variables +
                            "; try again when it has finished\n");
  EXPECT_EQ(Snapshot(S.Variables), Start);
}

TEST(BootChanges, HelpGoesToStandardOutput) {
  for (const char *Command : {"create-entry", "delete-entry", "set-order", "set-boot-next", "clear-boot-next",
                              "set-timeout", "activate-entry", "deactivate-entry", "restore-backup"}) {
    const Outcome Result = Devpath({"help", Command});
    EXPECT_EQ(Result.Status, 0);
    EXPECT_EQ(Result.Out.rfind(std::string("usage: devpath ") + Command, 0), 0u) << Result.Out;
    EXPECT_EQ(Devpath({Command, "--help"}).Out, Result.Out);
  }
}

}  // namespace
