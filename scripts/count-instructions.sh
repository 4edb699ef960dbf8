#!/usr/bin/env bash
# Instructions per call of each benchmark case, ours beside its baselines, counted with callgrind. Unlike
# times, the counts repeat from run to run, so they show what an optimisation gained.
#   bash scripts/count-instructions.sh [REGEX [CALLS]]   e.g. 'Format/Pci' 5000
set -euo pipefail
cd "$(dirname "$0")/.."
pattern=${1:-.}
calls=${2:-2000}
bash scripts/setup.sh
cmake --preset host >/dev/null
cmake --build --preset host -j "$(nproc)" --target bench-count >/dev/null
bin=build/host/tests/bench/bench-count
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$bin" | grep -E -- "$pattern" >"$work/names" || { echo "no case matches $pattern" >&2; exit 2; }
# Only CountCalls, the loop over the calls, is counted: start-up, input set-up and the warm-up round are not.
count() {
  local file="$2/$(echo "$1" | tr '/^' '__').out"
  valgrind --tool=callgrind --collect-atstart=no --toggle-collect=CountCalls --callgrind-out-file="$file" \
    "$3" "$1" "$4" >/dev/null 2>&1
  echo "$1 $(awk '/^(summary|totals):/ {print $2; exit}' "$file")"
}
export -f count
xargs -P 4 -I{} bash -c 'count "$@"' _ {} "$work" "$bin" "$calls" <"$work/names" >"$work/counts"
# One line per case: ours, the baseline (the first other side that is not fmt), fmt, and ours / baseline.
awk -v calls="$calls" '
  FNR == NR { count[$1] = $2; next }
  { n = split($1, part, "/"); side = part[n]; c = substr($1, 1, length($1) - length(side) - 1)
    if (!(c in seen)) { seen[c] = 1; order[++cases] = c }
    per[c, side] = count[$1] / calls
    if (side != "ours" && side != "fmt" && !((c, "base") in name)) name[c, "base"] = side }
  END {
    printf "%-30s %10s  %-10s %10s %7s %10s\n", "case", "ours", "baseline", "base", "ratio", "fmt"
    for (i = 1; i <= cases; ++i) {
      c = order[i]; b = name[c, "base"]
      printf "%-30s %10.1f  %-10s %10.1f %7.2f %10s\n", c, per[c, "ours"], b, per[c, b],
        per[c, "ours"] / per[c, b], ((c, "fmt") in per) ? sprintf("%.1f", per[c, "fmt"]) : "-"
    }
  }' "$work/counts" "$work/names"
