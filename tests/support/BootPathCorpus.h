// Reader of the boot-path corpus file (tests/corpus/BootPaths.txt): named whole paths, each as its text and
// its bytes. The file's header describes the format.
#ifndef PCIHOOK_TESTS_BOOT_PATH_CORPUS_H
#define PCIHOOK_TESTS_BOOT_PATH_CORPUS_H

#include <cstddef>
#include <istream>
#include <ostream>
#include <string>
#include <vector>

// One entry of the file, or one fault in it. A well-formed entry has an empty Error; a fault has Error set
// and Line pointing at the line where it was found, so that a test over the entries reports it there.
struct BootPathEntry {
  std::string Name;
  std::string Text;   // as in the file: ASCII
  std::string Bytes;  // as in the file: lower-case hex, the whole path up to its end-of-path node
  size_t Line = 0;    // the entry's name line, or the faulty line
  std::string Error;
};

// Test parameters print as their name.
inline void PrintTo(const BootPathEntry &Entry, std::ostream *Out) { *Out << Entry.Name; }

// Every entry and every fault, in file order. A file that cannot be opened or holds no entry gives a
// single fault.
std::vector<BootPathEntry> ReadBootPathCorpus(const std::string &FileName);
std::vector<BootPathEntry> ParseBootPathCorpus(std::istream &In);

#endif
