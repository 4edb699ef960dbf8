#!/usr/bin/env bash
# Builds everything and runs every test: format check, the host build and its tests (with the image tests
# against PciDeviceHook.efi), the same tests under ASan, UBSan and LSan, and each fuzz target for 3 s; then
# two more builds of the images in other folders, which must give the same bytes.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh

echo "== format"
git ls-files -z -- '*.h' '*.cpp' '*.c' | xargs -0 clang-format --dry-run --Werror

jobs=$(nproc)
for preset in host sanitize; do
  echo "== $preset"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done

echo "== reproducible images"
bash scripts/check-reproducible.sh

echo "== lint"
bash scripts/lint.sh
