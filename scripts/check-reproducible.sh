#!/usr/bin/env bash
# Builds both images twice, each time from a copy of the sources in another folder into another build
# folder, and checks that the two builds are byte for byte the same, that neither image holds the name of a
# folder it was built in, and that the host build's images (build/host/image, when present) are the same too.
# Prints each image's SHA-256, with a note when docs/images.md lists another.
set -euo pipefail
cd "$(dirname "$0")/.."
source_dir=$PWD
images=(PciDeviceHook.efi DevicePathServices.efi)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

build() {  # build SOURCE_COPY BUILD_DIR
  mkdir -p "$1"
  tar -C "$source_dir" --exclude=./build --exclude=./node_modules --exclude=./.git --exclude=./.cache -cf - . |
    tar -C "$1" -xf -
  cmake -S "$1" -B "$2" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$1/cmake/FirmwareToolchain.cmake" \
    -DCMAKE_BUILD_TYPE=MinSizeRel >/dev/null
  cmake --build "$2" -j "$(nproc)" >/dev/null
}

build "$work/one/src" "$work/one/build"
build "$work/second-copy/deeper/source" "$work/second-copy/out"

status=0
for image in "${images[@]}"; do
  first=$work/one/build/$image
  second=$work/second-copy/out/$image
  if ! cmp -s "$first" "$second"; then
    echo "check-reproducible: $image differs between two builds:" >&2
    cmp -l "$first" "$second" | head -5 >&2 || true
    status=1
  fi
  for folder in "$work/one/src" "$work/one/build" "$work/second-copy"; do
    if grep -qaF "$folder" "$first" "$second"; then
      echo "check-reproducible: $image holds the build folder name $folder" >&2
      status=1
    fi
  done
  if [ -f "build/host/image/$image" ] && ! cmp -s "$first" "build/host/image/$image"; then
    echo "check-reproducible: build/host/image/$image differs from a clean build of these sources" >&2
    status=1
  fi
  figure=$(sha256sum "$first" | cut -d' ' -f1)
  echo "$figure  $image"
  # The figures in docs/images.md are those of a release; a changed source changes them, which is no failure here.
  grep -q "^    $figure  $image\$" docs/images.md ||
    echo "check-reproducible: note: docs/images.md lists another SHA-256 for $image (update it for a release)"
done
exit $status
