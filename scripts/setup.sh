#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian machine (as root, or through sudo).
set -euo pipefail

packages=(cmake ninja-build g++ clang lld llvm libgtest-dev libbenchmark-dev libfmt-dev libclang-rt-14-dev clang-format clang-tidy
          python3 valgrind chromium)
# The install test: the pkg-config consumer, the man page check, the Debian packages and lintian on them.
packages+=(pkgconf make man-db dpkg-dev lintian)
# devpath path-of reads partition tables with libblkid; its tests write disk images with sfdisk.
packages+=(libblkid-dev fdisk)
# Signing the images for Secure Boot (scripts/sign.sh) and the throwaway key the tests sign them with.
packages+=(sbsigntool openssl)
# Node.js and npm for the page's tests; the machine may have its own newer Node.js, so Debian's is a fallback.
command -v node >/dev/null && command -v npm >/dev/null || packages+=(nodejs npm)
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

# puppeteer-core for the browser tests (package-lock.json pins it). It drives the Chromium installed above
# and downloads no browser of its own.
cd "$(dirname "$0")/.."
if [ ! -f node_modules/puppeteer-core/package.json ] || ! cmp -s package-lock.json node_modules/.package-lock.json.copy; then
  echo "setup: npm ci"
  npm ci --no-audit --no-fund --loglevel=error
  cp package-lock.json node_modules/.package-lock.json.copy
fi
