#!/usr/bin/env bash
# Line and branch coverage of the product code (base/, text/, devicepath/, paths/, driver/, services/) by the host test suite,
# with clang's source-based coverage and llvm-cov: a map for finding untested error paths, not a target.
# The build is build/coverage; the images and the page's module are built as usual but not instrumented,
# so only what the host build's product code runs is counted. The report lists every product file, then the
# total. Usage: bash scripts/coverage.sh [-j N]
# The full per-line report is written to build/coverage/report/index.html.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=6
[ "${1:-}" = "-j" ] && jobs="$2"
build=build/coverage
flags="-fprofile-instr-generate -fcoverage-mapping"
cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_C_FLAGS="$flags" -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS=-fprofile-instr-generate \
  -DPCIHOOK_BUILD_BENCHMARKS=OFF >/dev/null
cmake --build "$build" -j "$jobs"
rm -rf "$build/profiles"
mkdir -p "$build/profiles"
# %m keeps one file per binary, %p one per process: the tools' tests run devpath many times at once.
LLVM_PROFILE_FILE="$PWD/$build/profiles/%m-%p.profraw" ctest --test-dir "$build" -j "$jobs" --output-on-failure >"$build/ctest.log" ||
  { tail -20 "$build/ctest.log"; echo "coverage: some tests failed (see $build/ctest.log)" >&2; exit 1; }
llvm-profdata merge -sparse "$build"/profiles/*.profraw -o "$build/coverage.profdata"
# Every instrumented program the tests ran: the test binaries and the tools they start.
programs=()
while IFS= read -r program; do
  if [ "$(head -c 4 "$program" | tr -d '\0')" = $'\x7fELF' ]; then programs+=("$program"); fi
done < <(find "$build/tests" "$build/tools" -type f -perm -u+x | sort)
objects=()
for program in "${programs[@]:1}"; do objects+=(-object "$program"); done
sources=(base text devicepath paths driver services)
llvm-cov report "${programs[0]}" "${objects[@]}" -instr-profile "$build/coverage.profdata" "${sources[@]/#/$PWD/}"
llvm-cov show "${programs[0]}" "${objects[@]}" -instr-profile "$build/coverage.profdata" -format=html \
  -output-dir "$build/report" -show-branches=count "${sources[@]/#/$PWD/}" >/dev/null
echo "coverage: per-line report in $build/report/index.html"
