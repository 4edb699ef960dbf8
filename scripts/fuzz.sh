#!/usr/bin/env bash
# Fuzzes every target of tests/fuzz (or only those named) for SECONDS each, all targets at once, in an
# optimized build with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer (build/fuzz).
#   bash scripts/fuzz.sh [SECONDS] [TARGET...]      e.g. bash scripts/fuzz.sh 3600 RoundTripFuzz
# FUZZ_JOBS (default 1) is the number of processes per target. Each target keeps its corpus in
# build/fuzz/fuzz-runs/NAME/corpus (kept between runs) and writes what it finds (crash-*, leak-*, oom-*,
# timeout-*) and its log to build/fuzz/fuzz-runs/NAME. Prints the executions and findings of each target;
# exits 1 when any target found something.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-600}
[ $# -gt 0 ] && shift
jobs=${FUZZ_JOBS:-1}
bash scripts/setup.sh

targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for source in tests/fuzz/*.cpp; do targets+=("$(basename "$source" .cpp)"); done
fi
build=build/fuzz
cmake --preset sanitize -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_seeds image_fuzz_seed "${targets[@]/#/fuzz_}"

export ASAN_OPTIONS=detect_leaks=1:${ASAN_OPTIONS:-}
pids=()
for name in "${targets[@]}"; do
  run="$PWD/$build/fuzz-runs/$name"
  mkdir -p "$run/corpus"
  seeds=()
  for dir in "tests/fuzz/seeds/$name" "$build/fuzz-seeds/$name"; do [ -d "$dir" ] && seeds+=("$PWD/$dir"); done
  # Each target in its own process group, so that stopping the script also stops the fuzzer's workers.
  (cd "$run" && exec setsid "$PWD/../../tests/fuzz/fuzz_$name" -fork="$jobs" -ignore_crashes=1 -ignore_ooms=1 \
     -ignore_timeouts=1 -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$run/" \
     corpus "${seeds[@]}" >log 2>&1) &
  pids+=($!)
done
trap 'for pid in "${pids[@]}"; do kill -- "-$pid" 2>/dev/null; done' INT TERM
for pid in "${pids[@]}"; do wait "$pid" || true; done

found=0
printf '%-24s %14s  %s\n' target executions findings
for name in "${targets[@]}"; do
  run="$build/fuzz-runs/$name"
  executions=$(grep -oE '^#[0-9]+' "$run/log" | tail -1 | tr -d '#')
  findings=$(find "$run" -maxdepth 1 -type f \( -name 'crash-*' -o -name 'leak-*' -o -name 'oom-*' -o -name 'timeout-*' \) | wc -l)
  [ "$findings" -eq 0 ] || found=1
  printf '%-24s %14s  %s\n' "$name" "${executions:-0}" "$findings"
done
exit $found
