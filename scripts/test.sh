#!/usr/bin/env bash
# Builds everything and runs every test: format check, the host build and its tests (with the image tests
# against PciDeviceHook.efi), the same tests under ASan, UBSan and LSan, and each fuzz target for 3 s; then
# two more builds of the images in other folders, which must give the same bytes; then lint.
# Prints one line a stage. Each stage's whole output goes to build/logs/STAGE.log; a stage that fails
# prints its failures (the failed tests, the error lines, or the end of its log) and where its log is, and
# the run stops with that stage's exit status.
set -euo pipefail
cd "$(dirname "$0")/.."
logs=build/logs
mkdir -p "$logs"
rm -f "$logs"/*.log
jobs=$(nproc)

check_format() {
  git ls-files -z -- '*.h' '*.cpp' '*.c' | xargs -0 clang-format --dry-run --Werror
}

# What a passed stage adds to its line: the test count of a ctest stage.
stage_summary() {  # stage_summary LOG
  local counts
  counts=$(grep -Eo '[0-9]+ tests failed out of [0-9]+' "$1" | tail -1 || true)
  [ -z "$counts" ] || echo ", ${counts##* } tests"
}

# What a failed stage shows: ctest's list of failed tests with each failure's lines (a GoogleTest failure, a
# sanitizer report, or else the end of each failed test's output), or the compiler's, linker's and CMake's
# error lines; the end of the log when none of these is there.
failure_lines='(: Failure|^==[0-9]+==ERROR|runtime error:|SUMMARY: (Address|Undefined|Leak)Sanitizer|^not ok )'
error_lines='(error:|^FAILED: |undefined (symbol|reference)|CMake Error)'
show_failures() {  # show_failures LOG
  local log=$1
  if grep -q '^The following tests FAILED:' "$log"; then
    sed -n '/^The following tests FAILED:/,/^$/p' "$log"
    if grep -Eq "$failure_lines" "$log"; then
      grep -E -A 8 "$failure_lines" "$log" | head -n 80
    else
      # The last lines of the first three failed tests' output (outputOnFailure puts it after its status line).
      awk '/^ *[0-9]+\/[0-9]+ Test +#/ { if (n) flush(); keep = /\*\*\*|Failed|Timeout/; n = 0 }
           /tests passed, [0-9]+ tests failed/ { if (n) flush(); keep = 0; n = 0 }
           keep { block[n++] = $0 }
           function flush(  i) { for (i = (n > 25 ? n - 25 : 0); i < n; i++) print block[i]; if (++shown == 3) exit }
           END { if (n) flush() }' "$log"
    fi
  elif grep -Eq "$error_lines" "$log"; then
    grep -E -A 3 "$error_lines" "$log" | head -n 60
  else
    tail -n 40 "$log"
  fi
}

# run_stage NAME COMMAND...: COMMAND's output goes to build/logs/NAME.log.
run_stage() {
  local name=$1 start=$SECONDS status=0
  shift
  local log=$logs/$name.log
  printf '== %-20s ' "$name"
  "$@" >"$log" 2>&1 || status=$?
  if [ $status -ne 0 ]; then
    echo "FAILED (exit status $status, $((SECONDS - start)) s)"
    show_failures "$log"
    echo "full log: $log"
    exit $status
  fi
  echo "ok ($((SECONDS - start)) s$(stage_summary "$log"))"
}

run_stage setup bash scripts/setup.sh
run_stage format check_format
for preset in host sanitize; do
  run_stage "$preset-configure" cmake --preset "$preset"
  run_stage "$preset-build" cmake --build --preset "$preset" -j "$jobs"
  run_stage "$preset-test" ctest --preset "$preset" -j "$jobs"
done
run_stage reproducible-images bash scripts/check-reproducible.sh
# The images' SHA-256, and a note when docs/images.md lists other figures.
sed 's/^/   /' "$logs/reproducible-images.log"
run_stage lint bash scripts/lint.sh
echo "all stages passed; logs in $logs/"
