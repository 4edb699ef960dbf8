#!/usr/bin/env bash
# clang-tidy over the product sources, with the host build's compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
[ -f build/host/compile_commands.json ] || cmake --preset host >/dev/null
git ls-files -z -- 'driver/*.cpp' 'services/*.cpp' 'base/*.cpp' 'text/*.cpp' 'devicepath/*.cpp' 'paths/*.cpp' 'web/module/ModuleHeap.cpp' | grep -zv ImageRuntime.cpp |
  xargs -0 -r -n 8 -P "$(nproc)" clang-tidy -p build/host --quiet 2>/dev/null
