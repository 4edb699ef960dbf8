// The benchmark cases: each runs one call of this library's routine and of its baselines (the C library's
// routine, and for formatting fmt as well). The Google Benchmark program times them side by side; the
// counting program runs one side a fixed number of times for callgrind.
#ifndef PCIHOOK_TESTS_BENCH_CASES_H
#define PCIHOOK_TESTS_BENCH_CASES_H

#include <cstddef>
#include <string>
#include <vector>

// One side of a case: Run(i) does one call on input i of the case's corpus (0 is the hot input).
struct BenchSide {
  std::string Name;  // "ours", "snprintf", "fmt", ...
  void (*Run)(size_t Index);
};

struct BenchCase {
  std::string Name;              // "Format/Pci", ...
  size_t Inputs;                 // corpus size; 1 when the case has only its hot input
  std::vector<BenchSide> Sides;  // ours first, then the C library's baseline, then any other
  // Bytes of text per input (for text bytes per second), or empty.
  std::vector<size_t> TextBytes;
};

// Every case, ready to run (host firmware bound, corpora built and baselines checked against ours).
const std::vector<BenchCase> &AllCases();

void AddFormatCases(std::vector<BenchCase> &Cases);
void AddScanCases(std::vector<BenchCase> &Cases);
void AddPathCases(std::vector<BenchCase> &Cases);
void AddStrictCases(std::vector<BenchCase> &Cases);

// Keeps a result alive and makes the compiler assume the memory behind it is read.
template <typename T>
inline void Keep(const T &Value) {
  asm volatile("" : : "r,m"(Value) : "memory");
}

#endif
