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
# Five short runs of each benchmark; the table shows the fastest of each.
build/host/tests/bench/pcihook-bench --benchmark_min_time=0.05 --benchmark_repetitions=5 \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >/dev/null
# Instructions per path of the whole-path cases, ours and the baseline's, from callgrind: unlike the times
# they repeat from run to run.
counts=build/host/bench-instructions.txt
bash scripts/count-instructions.sh '^DevicePath' 390 >"$counts"
python3 scripts/bench-table.py "$out" --instructions "$counts" build/host/image/PciDeviceHook.efi \
  build/host/image/DevicePathServices.efi
