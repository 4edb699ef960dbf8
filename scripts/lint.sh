#!/usr/bin/env bash
# clang-tidy (checks in .clang-tidy, every finding an error) over every tracked C++ source outside tests/,
# with the host build's compile commands. The run fails on any finding, on a file that does not compile
# under clang-tidy, and on a file the host build has no compile command for (clang-tidy would otherwise
# borrow a neighbour's flags and lint it quietly with the wrong ones).
set -euo pipefail
cd "$(dirname "$0")/.."
# Configuring refreshes compile_commands.json, so a source added since the last configure has its entry.
cmake --preset host >/dev/null

# Sources the host build never compiles, so there are no host compile commands to lint them with:
#   ImageRuntime.cpp       memcpy, memmove and memset for the freestanding images and the wasm module; the
#                          host links its C library's instead.
#   DevicePathModule.cpp   the wasm32 module's exports, built by the wasm sub-build alone (wasm builtins,
#                          the module's own memory layout).
mapfile -d '' files < <(git ls-files -z -- '*.cpp' ':(exclude)tests/' \
  ':(exclude,glob)**/ImageRuntime.cpp' ':(exclude,glob)**/DevicePathModule.cpp')

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A compile database of the chosen sources, one command each (the host build compiles some sources into two
# libraries with the same code, and clang-tidy would lint them once for each). Sources without a command
# are named here and fail the run.
python3 - "$work" "${files[@]}" <<'EOF'
import json, os, sys
work, files = sys.argv[1], sys.argv[2:]
first = {}
for entry in json.load(open('build/host/compile_commands.json')):
    first.setdefault(os.path.realpath(os.path.join(entry['directory'], entry['file'])), entry)
known = [f for f in files if os.path.realpath(f) in first]
for f in files:
    if f not in known:
        print(f'lint: {f}: the host build has no compile command for it '
              '(build it for the host, or exclude it in scripts/lint.sh with the reason)')
json.dump([first[os.path.realpath(f)] for f in known], open(os.path.join(work, 'compile_commands.json'), 'w'))
open(os.path.join(work, 'known'), 'w').write(''.join(f + '\0' for f in known))
EOF
mapfile -d '' known <"$work/known"
failed=$((${#files[@]} - ${#known[@]}))

# One clang-tidy per source, in parallel; each writes its own log and marks a failed run.
log_of() { printf '%s/%s.log' "$work" "$(printf %s "$1" | tr / _)"; }
export -f log_of
export work
printf '%s\0' "${known[@]}" |
  xargs -0 -r -n 1 -P "$(nproc)" bash -c 'clang-tidy -p "$work" --quiet "$0" >"$(log_of "$0")" 2>&1 || touch "$(log_of "$0").failed"'

for file in "${known[@]}"; do
  log=$(log_of "$file")
  [ -e "$log.failed" ] || continue
  failed=$((failed + 1))
  if grep -q -e '\[clang-diagnostic-error\]' -e '^Error while processing' "$log"; then
    echo "lint: $file: does not compile under clang-tidy"
  else
    echo "lint: $file: findings"
  fi
  grep -v -E '^[0-9]+ (warnings?|errors?)( and [0-9]+ errors?)? generated\.$' "$log" || true
done
echo "lint: ${#files[@]} files, $failed failed"
[ "$failed" -eq 0 ]
