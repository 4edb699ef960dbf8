#!/usr/bin/env bash
# The compare command: builds the host preset, runs every benchmark once (each case beside its baselines
# in the same run) and prints a table of our time, the baseline's and their ratio against the target, with
# callgrind's instructions per path for the whole-path cases, then the size of PciDeviceHook.efi and of
# each of its sections, and the same for DevicePathServices.efi. Extra arguments go to the benchmark
# program, e.g.
#   bash scripts/bench.sh --benchmark_filter=Format
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
cmake --preset host >/dev/null
cmake --build --preset host -j "$(nproc)" >/dev/null
out=build/host/bench.json
# Five short runs of each benchmark, all of them interleaved at random, so that a spell of load on the
# machine falls on ours and the baseline alike; the table shows the fastest of each.
build/host/tests/bench/pcihook-bench --benchmark_min_time=0.05 --benchmark_repetitions=5 \
  --benchmark_enable_random_interleaving=true --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
# Instructions per path of the whole-path cases, ours and the baseline's, from callgrind: unlike the times
# they repeat from run to run.
counts=build/host/bench-instructions.txt
bash scripts/count-instructions.sh '^DevicePath' 390 >"$counts"
# Strict reading against the lenient reading: every corpus path and the corpus in turn, then the long path
# (60 million instructions a call) a few times; devpath from-text -f, a child process, is counted below.
bash scripts/count-instructions.sh '^StrictReading/([A-KM-Zc]|L[^o])' 200 | tail -n +2 >>"$counts"
bash scripts/count-instructions.sh '^StrictReading/LongPath' 3 | tail -n +2 >>"$counts"
# devpath from-text -f, strictly and with --lenient, under callgrind: instructions a line over 10^4 corpus
# lines, less those of a run over an empty file (start-up and exit).
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
grep '^text ' tests/corpus/BootPaths.txt | sed 's/^text //' >"$work/corpus"
for _ in $(seq 257); do cat "$work/corpus"; done | head -n 10000 >"$work/lines"
: >"$work/empty"
devpath_count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" build/host/tools/devpath from-text "$@" >/dev/null 2>&1
  awk '/^(summary|totals):/ {print $2; exit}' "$work/out"
}
per_line() {
  echo $((($(devpath_count "$@" -f "$work/lines") - $(devpath_count "$@" -f "$work/empty")) / 10000))
}
strict=$(per_line)
lenient=$(per_line --lenient)
awk -v s="$strict" -v l="$lenient" 'BEGIN { printf "StrictReading/devpath-f/hot %d lenient %d %.2f -\n", s, l, s / l }' >>"$counts"
python3 scripts/bench-table.py "$out" --instructions "$counts" build/host/image/PciDeviceHook.efi \
  build/host/image/DevicePathServices.efi
