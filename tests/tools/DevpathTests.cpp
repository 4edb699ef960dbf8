// devpath as built: each case runs the program and checks its standard output, standard error and exit
// status.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern char **environ;

namespace {

struct Outcome {
  int Status = -1;
  std::string Out;
  std::string Err;
};

std::string Slurp(const std::string &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

std::string Scratch(const std::string &Name) {
  return ::testing::TempDir() + "devpath-" + std::to_string(getpid()) + "-" + Name;
}

// Files that stand in for a standard stream instead of a scratch file, to make reading or writing it fail.
struct Streams {
  const char *Input = nullptr;
  const char *Output = nullptr;
};

// Runs devpath with Arguments and Input on its standard input.
Outcome Devpath(const std::vector<std::string> &Arguments, const std::string &Input = "", Streams Use = {}) {
  const std::string In = Scratch("in"), Out = Scratch("out"), Err = Scratch("err");
  std::ofstream(In, std::ios::binary) << Input;
  posix_spawn_file_actions_t Files;
  posix_spawn_file_actions_init(&Files);
  posix_spawn_file_actions_addopen(&Files, 0, Use.Input != nullptr ? Use.Input : In.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Files, 1, Use.Output != nullptr ? Use.Output : Out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&Files, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char *> Argv{const_cast<char *>(DEVPATH_PROGRAM)};
  for (const std::string &Argument : Arguments) Argv.push_back(const_cast<char *>(Argument.c_str()));
  Argv.push_back(nullptr);
  pid_t Child = 0;
  Outcome Result;
  if (posix_spawn(&Child, DEVPATH_PROGRAM, &Files, nullptr, Argv.data(), environ) == 0) {
    int Status = 0;
    waitpid(Child, &Status, 0);
    Result.Status = WIFEXITED(Status) ? WEXITSTATUS(Status) : 128 + WTERMSIG(Status);
  }
  posix_spawn_file_actions_destroy(&Files);
  Result.Out = Slurp(Out);
  Result.Err = Slurp(Err);
  std::remove(In.c_str());
  std::remove(Out.c_str());
  std::remove(Err.c_str());
  return Result;
}

struct Case {
  std::vector<std::string> Arguments;
  std::string Input;  // standard input
  int Status;
  std::string Out;
  std::string Err;  // the first line of standard error
};

void PrintTo(const Case &C, std::ostream *Out) {
  for (const std::string &Argument : C.Arguments) *Out << "'" << Argument << "' ";
}

const Case Cases[] = {
    {{"from-text", "HardwarePath(5,0A0B)"}, "", 0, "010506000a0b7fff0400\n", ""},
    {{"from-text", "HardwarePath(5,0A0B),\\a"},
     "",
     0,
     "010506000a0b7f010400"
     "04040a005c0061000000"
     "7fff0400\n",
     ""},
    {{"from-text", "--", "-"},
     "",
     0,
     "040408002d000000"
     "7fff0400\n",
     ""},
    // "-o -" writes the raw bytes to standard output.
    {{"from-text", "-o", "-", "Msg(11)"}, "", 0, std::string("\x03\x0b\x04\x00\x7f\xff\x04\x00", 8), ""},
    {{"to-text", "010506000a0b7fff0400"}, "", 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "01 05 06 00\n0A0B", "7F", "ff0400"}, "", 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "--display-only", "--no-shortcuts", "7fff0400"}, "", 0, "\n", ""},
    {{"to-text", "-f", "-"}, std::string("\x01\x05\x06\x00\x0a\x0b\x7f\xff\x04\x00", 10), 0, "Path(1,5,0A0B)\n", ""},
    {{"to-text", "--hex-input", "-f", "-"}, "01050600 0a0b\n7fff0400\n", 0, "Path(1,5,0A0B)\n", ""},
    // Text is UTF-8: a file-path name beyond ASCII is read as its characters.
    {{"from-text", "\\\xC3\xA9\xE2\x82\xAC"},
     "",
     0,
     "04040c005c00e900ac200000"
     "7fff0400\n",
     ""},
    // Conversion errors name the problem and its place.
    {{"from-text", "HardwarePath(5,0A0B)/Nope(1)"}, "", 1, "", "devpath: from-text: unknown keyword at column 22"},
    {{"from-text", "Msg(1)//Msg(1)"}, "", 1, "", "devpath: from-text: empty node at column 8"},
    {{"from-text", "Msg(1"}, "", 1, "", "devpath: from-text: '(' without a matching ')' at column 4"},
    {{"from-text", "\xF0\x9F\x98\x80"},
     "",
     1,
     "",
     "devpath: from-text: character U+1F600 at column 1 does not fit in one UTF-16 code unit"},
    {{"from-text", "ab\xC3("}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 3"},
    {{"from-text", "\xC0\xAF"}, "", 1, "", "devpath: from-text: invalid UTF-8 at column 1"},
    {{"to-text", "0105030000"}, "", 1, "", "devpath: to-text: node Length below 4 at byte offset 0"},
    {{"to-text", "7f0104000105"},
     "",
     1,
     "",
     "devpath: to-text: node header runs past the end of the path at byte offset 4"},
    {{"to-text", "0105090000"}, "", 1, "", "devpath: to-text: node runs past the end of the path at byte offset 0"},
    {{"to-text", "01050400"}, "", 1, "", "devpath: to-text: no end-of-path node at byte offset 4"},
    {{"to-text", "7fff040000"}, "", 1, "", "devpath: to-text: bytes after the end-of-path node at byte offset 4"},
    {{"to-text", "7fff04g0"}, "", 1, "", "devpath: to-text: not a hex digit: 'g' at column 7"},
    {{"to-text", "7fff040"}, "", 1, "", "devpath: to-text: odd number of hex digits: the last one is at column 7"},
    {{"to-text", "-f", "/nonexistent/path"},
     "",
     1,
     "",
     "devpath: to-text: cannot open /nonexistent/path: No such file or directory"},
    // A directory opens but does not read: that is a read error, not an empty path.
    {{"to-text", "-f", "/"}, "", 1, "", "devpath: to-text: cannot read /: Is a directory"},
    // Usage errors.
    {{}, "", 2, "", "devpath: no command given"},
    {{"frob"}, "", 2, "", "devpath: unknown command frob"},
    {{"from-text"}, "", 2, "", "devpath: from-text takes one TEXT"},
    {{"from-text", "a", "b"}, "", 2, "", "devpath: from-text takes one TEXT"},
    {{"from-text", "-x", "a"}, "", 2, "", "devpath: from-text: unknown option -x"},
    {{"from-text", "a", "-o"}, "", 2, "", "devpath: from-text: -o needs a FILE"},
    {{"to-text"}, "", 2, "", "devpath: to-text needs HEX or -f FILE"},
    {{"to-text", "7fff0400", "-f", "x"}, "", 2, "", "devpath: to-text takes HEX or -f FILE, not both"},
    {{"to-text", "--hex-input", "7fff0400"}, "", 2, "", "devpath: to-text: --hex-input goes with -f FILE"},
    {{"to-text", "--shortcuts", "7fff0400"}, "", 2, "", "devpath: to-text: unknown option --shortcuts"},
};

class DevpathTest : public ::testing::TestWithParam<Case> {};

TEST_P(DevpathTest, PrintsAndExitsAsExpected) {
  const Case &C = GetParam();
  const Outcome Result = Devpath(C.Arguments, C.Input);
  EXPECT_EQ(Result.Status, C.Status);
  EXPECT_EQ(Result.Out, C.Out);
  EXPECT_EQ(Result.Err.substr(0, Result.Err.find('\n')), C.Err);
}

INSTANTIATE_TEST_SUITE_P(Cases, DevpathTest, ::testing::ValuesIn(Cases));

TEST(Devpath, HelpGoesToStandardOutput) {
  for (const std::vector<std::string> &Arguments :
       {std::vector<std::string>{"--help"}, {"from-text", "--help"}, {"to-text", "--help"}}) {
    const Outcome Result = Devpath(Arguments);
    EXPECT_EQ(Result.Status, 0);
    EXPECT_EQ(Result.Out.rfind("usage: devpath", 0), 0u) << Result.Out;
    EXPECT_EQ(Result.Err, "");
  }
}

TEST(Devpath, StreamsThatCannotBeReadOrWrittenAreErrors) {
  if (access("/dev/full", W_OK) != 0) GTEST_SKIP() << "no /dev/full";
  const struct {
    std::vector<std::string> Arguments;
    Streams Use;
    std::string Err;
  } Cases[] = {
      {{"from-text", "Msg(1)"},
       {nullptr, "/dev/full"},
       "devpath: cannot write standard output: No space left on device"},
      {{"to-text", "7fff0400"},
       {nullptr, "/dev/full"},
       "devpath: cannot write standard output: No space left on device"},
      {{"--help"}, {nullptr, "/dev/full"}, "devpath: cannot write standard output: No space left on device"},
      {{"to-text", "-f", "-"}, {"/", nullptr}, "devpath: to-text: cannot read standard input: Is a directory"},
  };
  for (const auto &Case : Cases) {
    const Outcome Result = Devpath(Case.Arguments, "", Case.Use);
    EXPECT_EQ(Result.Status, 1) << Case.Err;
    EXPECT_EQ(Result.Err, Case.Err + "\n");
  }
}

TEST(Devpath, RawBytesGoToTheOutputFileAndReadBack) {
  const std::string File = Scratch("path.bin");
  const Outcome Written = Devpath({"from-text", "-o", File, "HardwarePath(5,0A0B),\\EFI\\BOOT"});
  EXPECT_EQ(Written.Status, 0) << Written.Err;
  EXPECT_EQ(Written.Out, "");
  EXPECT_EQ(Slurp(File).size(), 6u + 4 + 24 + 4);
  const Outcome Read = Devpath({"to-text", "-f", File});
  EXPECT_EQ(Read.Status, 0) << Read.Err;
  EXPECT_EQ(Read.Out.rfind("Path(1,5,0A0B),", 0), 0u) << Read.Out;
  std::remove(File.c_str());
}

}  // namespace
