#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine (as root, or through sudo).
set -euo pipefail

packages=(cmake ninja-build g++ clang lld llvm libgtest-dev libbenchmark-dev libfmt-dev libclang-rt-14-dev clang-format clang-tidy
          python3 valgrind)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "setup: installing ${missing[*]}"
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
fi
