#!/usr/bin/env bash
# The main job: builds everything, then boots the driver in the host firmware and prints a report.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
jobs=$(nproc)
[ "$jobs" -le 8 ] || jobs=8
cmake --preset host >/dev/null
cmake --build --preset host -j "$jobs"
echo "PciDeviceHook.efi: build/host/image/PciDeviceHook.efi"
echo
build/host/tools/boot-report
