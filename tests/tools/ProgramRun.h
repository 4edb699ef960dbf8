// Runs a tool as built, with its standard streams in scratch files, for the tests of tools/.
#ifndef PCIHOOK_TESTS_TOOLS_PROGRAM_RUN_H
#define PCIHOOK_TESTS_TOOLS_PROGRAM_RUN_H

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

struct Outcome {
  int Status = -1;
  std::string Out;
  std::string Err;
};

inline std::string Slurp(const std::string &File) {
  std::ifstream In(File, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(In), {});
}

inline std::string Scratch(const std::string &Name) {
  return ::testing::TempDir() + "devpath-" + std::to_string(getpid()) + "-" + Name;
}

// Files that stand in for a standard stream instead of a scratch file, to make reading or writing it fail.
struct Streams {
  const char *Input = nullptr;
  const char *Output = nullptr;
};

// Runs Program with Arguments and Input on its standard input.
inline Outcome RunProgram(const char *Program, const std::vector<std::string> &Arguments, const std::string &Input = "",
                          Streams Use = {}) {
  const std::string In = Scratch("in"), Out = Scratch("out"), Err = Scratch("err");
  std::ofstream(In, std::ios::binary) << Input;
  posix_spawn_file_actions_t Files;
  posix_spawn_file_actions_init(&Files);
  posix_spawn_file_actions_addopen(&Files, 0, Use.Input != nullptr ? Use.Input : In.c_str(), O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&Files, 1, Use.Output != nullptr ? Use.Output : Out.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&Files, 2, Err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char *> Argv{const_cast<char *>(Program)};
  for (const std::string &Argument : Arguments) Argv.push_back(const_cast<char *>(Argument.c_str()));
  Argv.push_back(nullptr);
  pid_t Child = 0;
  Outcome Result;
  if (posix_spawn(&Child, Program, &Files, nullptr, Argv.data(), environ) == 0) {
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

#endif
