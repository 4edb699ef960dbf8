// Strict reading against the lenient reading of the same text: each path of the boot-path corpus on its own,
// the whole corpus in turn, one long path of 30,000 ordinary nodes, and devpath from-text -f over a file of
// corpus lines, strictly and with --lenient. Strict reading is the side "ours" and the lenient reading its
// baseline, so the counting script's ratio is what strict reading costs.
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>

#include "BenchCases.h"
#include "BootPathCorpus.h"
#include "Convert.h"
#include "DevicePathText.h"
#include "FirmwareServices.h"
#include "HexText.h"

namespace {

std::vector<std::u16string> Texts;  // the corpus in file order, then the long path
DEVICE_PATH_TABLES Tables;

void Strict(size_t i) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  STRICT_READING_PROBLEM Problem;
  Keep(DevicePathFromTextStrict(Texts[i].c_str(), &Tables, &Path, &Size, &Problem));
  Keep(Path);
  Tables.BootServices->FreePool(Path);
}

void Lenient(size_t i) {
  EFI_DEVICE_PATH_PROTOCOL *Path = nullptr;
  UINTN Size = 0;
  Keep(DevicePathFromText(Texts[i].c_str(), &Tables, &Path, &Size));
  Keep(Path);
  Tables.BootServices->FreePool(Path);
}

// A long path of the nodes a boot path is made of, over and over.
std::u16string LongPath(size_t Nodes) {
  static const char16_t *const Kinds[] = {u"PciRoot(0x0)",
                                          u"Pci(0x1F,0x2)",
                                          u"Sata(0x0,0xFFFF,0x0)",
                                          u"HD(1,GPT,4D8C7876-2C17-4B30-AA9F-8A0A21AF5998,0x800,0x100000)",
                                          u"USB(0x3,0x0)",
                                          u"MAC(001122334455,0x1)",
                                          u"IPv4(192.168.0.1,TCP,DHCP,0.0.0.0,0.0.0.0,0.0.0.0)",
                                          u"Uri(http://boot.example/efi/loader.efi)",
                                          u"\\EFI\\BOOT\\BOOTX64.EFI"};
  std::u16string Text;
  for (size_t i = 0; i < Nodes; ++i) {
    if (i != 0) Text += u'/';
    Text += Kinds[i % (sizeof Kinds / sizeof Kinds[0])];
  }
  return Text;
}

// Both readings must accept every input and agree on its bytes before anything is timed.
void CheckInputs(const std::vector<std::string> &Names) {
  for (size_t i = 0; i < Texts.size(); ++i) {
    const convert::Outcome S = convert::FromTextStrictly(Tables, Texts[i]);
    const convert::Outcome L = convert::FromText(Tables, Texts[i]);
    if (!S.Succeeded || !L.Succeeded || S.Bytes != L.Bytes) {
      fprintf(stderr, "bench: strict reading of %s: %s\n", Names[i].c_str(),
              !S.Complaint.empty() ? Utf8(S.Complaint).c_str() : "differs");
      abort();
    }
  }
}

// One case a path: Run(0) of case i reads text i. The cases' functions come from a table made at compile
// time, since a side is a plain function.
template <size_t I>
void StrictAt(size_t) {
  Strict(I);
}
template <size_t I>
void LenientAt(size_t) {
  Lenient(I);
}
constexpr size_t MaxPaths = 128;
template <size_t... I>
constexpr std::array<std::pair<void (*)(size_t), void (*)(size_t)>, MaxPaths> MakeSides(std::index_sequence<I...>) {
  return {std::pair<void (*)(size_t), void (*)(size_t)>{StrictAt<I>, LenientAt<I>}...};
}
constexpr auto PathSides = MakeSides(std::make_index_sequence<MaxPaths>());

// ---- devpath from-text -f: the program as a user runs it, on a file of corpus lines, one run a call

std::vector<std::string> CorpusLines;  // the corpus texts as UTF-8, in file order
std::string BatchFolder;               // made when the batch is first run, removed at exit

// PCIHOOK_BENCH_DEVPATH_LINES lines (10^6 unless it says otherwise; the test command runs it small).
size_t BatchLines() {
  const char *Lines = getenv("PCIHOOK_BENCH_DEVPATH_LINES");
  return Lines != nullptr ? strtoull(Lines, nullptr, 10) : 1000000;
}

void RemoveBatchFolder() {
  if (BatchFolder.empty()) return;
  for (const char *Name : {"/lines.txt", "/corpus.txt", "/strict.out", "/lenient.out"})
    unlink((BatchFolder + Name).c_str());
  rmdir(BatchFolder.c_str());
}

void WriteLines(const std::string &File, size_t Count) {
  std::ofstream Out(File, std::ios::binary);
  for (size_t i = 0; i < Count; ++i) Out << CorpusLines[i % CorpusLines.size()] << '\n';
  if (!Out.flush()) {
    fprintf(stderr, "bench: cannot write %s\n", File.c_str());
    abort();
  }
}

// devpath from-text [--lenient] -f File, its output into Output; aborts unless it succeeds.
void RunDevpath(bool Lenient, const std::string &File, const char *Output) {
  std::vector<std::string> Arguments = {PCIHOOK_DEVPATH, "from-text"};
  if (Lenient) Arguments.emplace_back("--lenient");
  Arguments.insert(Arguments.end(), {"-f", File});
  std::vector<char *> Argv;
  for (std::string &Argument : Arguments) Argv.push_back(Argument.data());
  Argv.push_back(nullptr);
  posix_spawn_file_actions_t Actions;
  posix_spawn_file_actions_init(&Actions);
  posix_spawn_file_actions_addopen(&Actions, STDOUT_FILENO, Output, O_WRONLY | O_CREAT | O_TRUNC, 0600);
  pid_t Child = 0;
  int Status = 0;
  const bool Ran = posix_spawn(&Child, Argv[0], &Actions, nullptr, Argv.data(), environ) == 0 &&
                   waitpid(Child, &Status, 0) == Child && WIFEXITED(Status) && WEXITSTATUS(Status) == 0;
  posix_spawn_file_actions_destroy(&Actions);
  if (!Ran) {
    fprintf(stderr, "bench: %s from-text%s -f %s failed\n", PCIHOOK_DEVPATH, Lenient ? " --lenient" : "", File.c_str());
    abort();
  }
}

std::string ReadWhole(const std::string &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), std::istreambuf_iterator<char>());
}

// The batch file, made on first use: both readings must print the same lines for the corpus first.
const std::string &BatchFile() {
  static const std::string File = [] {
    std::string Template =
        (getenv("TMPDIR") != nullptr ? getenv("TMPDIR") : "/tmp") + std::string("/strict-bench.XXXXXX");
    if (mkdtemp(Template.data()) == nullptr) abort();
    BatchFolder = Template;
    atexit(RemoveBatchFolder);
    WriteLines(BatchFolder + "/corpus.txt", CorpusLines.size());
    RunDevpath(false, BatchFolder + "/corpus.txt", (BatchFolder + "/strict.out").c_str());
    RunDevpath(true, BatchFolder + "/corpus.txt", (BatchFolder + "/lenient.out").c_str());
    if (ReadWhole(BatchFolder + "/strict.out") != ReadWhole(BatchFolder + "/lenient.out")) {
      fprintf(stderr, "bench: devpath from-text -f prints other lines with --lenient\n");
      abort();
    }
    WriteLines(BatchFolder + "/lines.txt", BatchLines());
    return BatchFolder + "/lines.txt";
  }();
  return File;
}

void StrictBatch(size_t) { RunDevpath(false, BatchFile(), "/dev/null"); }
void LenientBatch(size_t) { RunDevpath(true, BatchFile(), "/dev/null"); }

}  // namespace

void AddStrictCases(std::vector<BenchCase> &Cases) {
  Tables = DEVICE_PATH_TABLES{KeywordReaderTable, NodeWriterTable, NodeLengthTable, DriverBootServices};
  std::vector<std::string> Names;
  std::vector<size_t> Bytes;
  for (const BootPathEntry &Entry : ReadBootPathCorpus(PCIHOOK_BOOT_PATH_CORPUS)) {
    if (!Entry.Error.empty()) continue;
    Names.push_back(Entry.Name);
    CorpusLines.push_back(Entry.Text);
    Texts.push_back(Utf16(Entry.Text));
    Bytes.push_back(Entry.Text.size());
  }
  const size_t CorpusSize = Texts.size();
  Names.push_back("LongPath");
  // About 770 KB of nodes: as long as a path may be (DEVICE_PATH_SIZE_LIMIT, 1 MiB) with room to spare.
  Texts.push_back(LongPath(30000));
  Bytes.push_back(Texts.back().size());
  CheckInputs(Names);

  for (size_t i = 0; i < Texts.size() && i < MaxPaths; ++i)
    Cases.push_back(
        {"StrictReading/" + Names[i], 1, {{"ours", PathSides[i].first}, {"lenient", PathSides[i].second}}, {Bytes[i]}});
  Bytes.resize(CorpusSize);
  Cases.push_back({"StrictReading/corpus", CorpusSize, {{"ours", Strict}, {"lenient", Lenient}}, Bytes});
  // Each call is a whole run of the program over the file (no bytes a second: the time is the child's).
  Cases.push_back({"StrictReading/devpath-f", 1, {{"ours", StrictBatch}, {"lenient", LenientBatch}}, {}});
}
