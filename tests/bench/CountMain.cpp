// The counting program for callgrind: runs one side of one case a fixed number of times inside
// CountCalls, so that scripts/count-instructions.sh can count that function's instructions alone.
//   bench-count                 lists CASE/hot/SIDE and CASE/varied/SIDE
//   bench-count NAME [CALLS]    runs NAME CALLS times (default 10000), after one warm-up round
//   bench-count --all [CALLS]   runs every one of them so (the test command does, with one call)
#include <cstdio>
#include <cstdlib>
#include <string>

#include "BenchCases.h"

extern "C" [[gnu::noinline]] void CountCalls(const BenchSide &Side, size_t Inputs, size_t Calls);

// One round over the inputs first, outside CountCalls: lazy binding and first allocations are not counted.
void WarmUp(const BenchSide &Side, size_t Inputs) {
  for (size_t Index = 0; Index < Inputs; ++Index) Side.Run(Index);
}

void CountCalls(const BenchSide &Side, size_t Inputs, size_t Calls) {
  size_t Index = 0;
  for (size_t i = 0; i < Calls; ++i) {
    Side.Run(Index);
    if (Inputs > 1 && ++Index == Inputs) Index = 0;
  }
}

int main(int argc, char **argv) {
  for (const BenchCase &Case : AllCases())
    for (const bool Varied : {false, true}) {
      if (Varied && Case.Inputs == 1) continue;
      for (const BenchSide &Side : Case.Sides) {
        const std::string Name = Case.Name + (Varied ? "/varied/" : "/hot/") + Side.Name;
        if (argc < 2) {
          std::printf("%s\n", Name.c_str());
          continue;
        }
        const bool All = std::string(argv[1]) == "--all";
        if (!All && Name != argv[1]) continue;
        const size_t Calls = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000;
        const size_t Inputs = Varied ? Case.Inputs : 1;
        WarmUp(Side, Inputs);
        CountCalls(Side, Inputs, Calls);
        if (!All) return 0;
      }
    }
  if (argc < 2 || std::string(argv[1]) == "--all") return 0;
  std::fprintf(stderr, "bench-count: no case %s\n", argv[1]);
  return 2;
}
