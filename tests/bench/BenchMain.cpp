// The Google Benchmark program: every case on its hot input and, where it has a corpus, over the corpus
// in turn, each side beside the others. Names are CASE/hot/SIDE and CASE/varied/SIDE.
#include <benchmark/benchmark.h>

#include "BenchCases.h"

int main(int argc, char **argv) {
  for (const BenchCase &Case : AllCases())
    for (const bool Varied : {false, true}) {
      if (Varied && Case.Inputs == 1) continue;
      for (const BenchSide &Side : Case.Sides) {
        const std::string Name = Case.Name + (Varied ? "/varied/" : "/hot/") + Side.Name;
        benchmark::RegisterBenchmark(Name.c_str(), [&Case, &Side, Varied](benchmark::State &State) {
          size_t Index = 0;
          size_t Bytes = 0;
          for (auto _ : State) {
            Side.Run(Index);
            if (!Case.TextBytes.empty()) Bytes += Case.TextBytes[Index];
            if (Varied && ++Index == Case.Inputs) Index = 0;
          }
          State.SetItemsProcessed(static_cast<int64_t>(State.iterations()));
          if (!Case.TextBytes.empty()) State.SetBytesProcessed(static_cast<int64_t>(Bytes));
        });
      }
    }
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
