#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a user and a tool writer meet it: the
# files it holds (and none of the tests' or the host firmware's), devpath run from the prefix, two consumer
# programs built against it (find_package and pkg-config), the man page, the bash completion, a staged
# DESTDIR install, and the Debian package's contents.
# usage: InstallTest.sh BUILD_DIR WORK_DIR VERSION LIBDIR IMAGES(ON|OFF)
set -euo pipefail
build=$1 work=$2 version=$3 libdir=$4 images=$5
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

echo "== install into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly these files: a stray header or library (test support, the host firmware) shows here.
expected=(
  bin/devpath
  include/PciDeviceHook/Base.h include/PciDeviceHook/DevicePath.h include/PciDeviceHook/DevicePathHost.h
  include/PciDeviceHook/DevicePathProtocols.h include/PciDeviceHook/DevicePathTables.h
  include/PciDeviceHook/DevicePathText.h include/PciDeviceHook/DevicePathWalk.h include/PciDeviceHook/FirmwareTables.h
  include/PciDeviceHook/Guids.h include/PciDeviceHook/LoadOption.h
  include/PciDeviceHook/PciDeviceHook.h include/PciDeviceHook/TextAccumulator.h
  "$libdir/libpcidevicehook.a" "$libdir/libpcidevicehook.so" "$libdir/libpcidevicehook.so.${version%.*}"
  "$libdir/libpcidevicehook.so.$version"
  "$libdir/cmake/PciDeviceHook/PciDeviceHookConfig.cmake"
  "$libdir/cmake/PciDeviceHook/PciDeviceHookConfigVersion.cmake"
  "$libdir/cmake/PciDeviceHook/PciDeviceHookTargets.cmake"
  "$libdir/cmake/PciDeviceHook/PciDeviceHookTargets-CONFIG.cmake"
  "$libdir/pkgconfig/pcidevicehook.pc"
  share/bash-completion/completions/devpath
  share/man/man1/devpath.1)
[ "$images" = ON ] && expected+=(share/PciDeviceHook/DevicePathServices.efi share/PciDeviceHook/PciDeviceHook.efi)
actual=$(cd "$prefix" && find . \( -type f -o -type l \) | sed 's|^\./||; s|Targets-[a-z]*\.cmake$|Targets-CONFIG.cmake|' |
  sort)
if ! diff <(printf '%s\n' "${expected[@]}" | sort) <(echo "$actual"); then
  fail "installed files differ from the expected ones (< expected, > installed)"
fi
[ -x "$prefix/bin/devpath" ] || fail "bin/devpath is not executable"
soname=$(readelf -d "$prefix/$libdir/libpcidevicehook.so.$version" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = "libpcidevicehook.so.${version%.*}" ] || fail "soname is '$soname'"

# Every function the library's headers declare is exported (PciDeviceHook.h declares the driver's, which
# live in the image).
exported=$(nm -D --defined-only "$prefix/$libdir/libpcidevicehook.so")
for header in "$prefix"/include/PciDeviceHook/*.h; do
  [ "$(basename "$header")" = PciDeviceHook.h ] && continue
  for function in $(grep -v typedef "$header" | sed -n 's/^[A-Za-z_][A-Za-z0-9_ *]*[ *]\([A-Za-z][A-Za-z0-9]*\)(.*/\1/p'); do
    grep -q " $function@" <<<"$exported" || fail "$(basename "$header") declares $function, the library does not export it"
  done
done

echo "== devpath from the prefix"
path='PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)'
[ "$("$prefix/bin/devpath" --version)" = "devpath $version" ] || fail "devpath --version"
hex=$("$prefix/bin/devpath" from-text "$path")
[ "$("$prefix/bin/devpath" to-text "$hex")" = "$path" ] || fail "devpath round trip"

echo "== consumer with find_package"
cmake -S "$here/consumer" -B "$work/consumer-cmake" -G Ninja -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/consumer-cmake" >/dev/null
echo "== consumer with pkg-config"
mkdir -p "$work/consumer-make"
PKG_CONFIG_PATH=$prefix/$libdir/pkgconfig make -s -C "$here/consumer" OUT="$work/consumer-make"

# Each converts both ways and must give devpath's bytes and the text it was given, on the library's pool
# and on one of its own that must end with no live block; then walks the path and round-trips a load option.
for program in consumer-cmake/convert consumer-cmake/convert_static consumer-make/convert; do
  output=$(LD_LIBRARY_PATH=$prefix/$libdir "$work/$program" "$path") || fail "$program failed: $output"
  expected_output=$(printf '%s\n%s\nlibrary %s\nwalk: ACPI, PCI, SATA\nload option: 48 bytes, 1 path, %s' "$hex" \
    "$path" "$version" "description of 4, active 1")
  [ "$output" = "$expected_output" ] || fail "$program printed: $output"
  output=$(LD_LIBRARY_PATH=$prefix/$libdir "$work/$program" 'Pci(0x1F' || true)
  [ "$output" = "$(printf "error: '(' without a matching ')' at column 4\nlibrary %s" "$version")" ] || fail "$program on a malformed path printed: $output"
done
# (Outputs are kept before grep reads them: grep -q on a pipe may stop its writer, which pipefail reports.)
libraries=$(LD_LIBRARY_PATH=$prefix/$libdir ldd "$work/consumer-make/convert")
grep -qF "$prefix/$libdir/libpcidevicehook.so" <<<"$libraries" ||
  fail "the pkg-config consumer does not load the installed library: $libraries"
libraries=$(ldd "$work/consumer-cmake/convert_static")
if grep -q libpcidevicehook <<<"$libraries"; then
  fail "the static consumer needs the shared library"
fi

echo "== man page"
man_text=$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/devpath.1" 2>"$work/man-errors")
[ ! -s "$work/man-errors" ] || fail "man reports: $(cat "$work/man-errors")"

echo "== bash completion"
# Completion words for the command line given, as bash would offer them after its last word.
complete_words() {
  bash --norc --noprofile -c 'source "$1"; shift
    complete -p devpath >/dev/null || exit 1
    COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _devpath; printf "%s\n" "${COMPREPLY[@]}"' \
    _ "$prefix/share/bash-completion/completions/devpath" "$@" | sort
}
# devpath's own help is the reference: its commands, and each command's options.
commands=$("$prefix/bin/devpath" help | sed -n '/^commands:/,/^$/s/^  \([a-z][-a-z]*\) .*/\1/p' | sort)
[ -n "$commands" ] || fail "no commands in devpath help"
[ "$(complete_words devpath '')" = "$(printf '%s\n' $commands --help --version | sort)" ] ||
  fail "completion of the command differs from devpath help: $(complete_words devpath '' | tr '\n' ' ')"
for command in $commands; do
  # Each command's subsection of the man page, up to the next; it says how the command exits, and shows the
  # JSON object of a command that has --json.
  section=$(awk -v name="$command" '/^\.S[SH] /{inside = ($0 == ".SS " name)} inside' "$prefix/share/man/man1/devpath.1")
  [ -n "$section" ] || fail "the man page has no subsection for the command $command"
  grep -q "^Exit status:" <<<"$section" || fail "the man page does not give $command's exit status"
  [ "$command" = help ] && continue
  options=$("$prefix/bin/devpath" help "$command" | sed -n 's/^  \(-[-a-z]*\).*/\1/p' | sort)
  if grep -qx -- --json <<<"$options"; then
    grep -q "^JSON output:" <<<"$section" || fail "the man page does not show $command's JSON output"
  fi
  [ "$(complete_words devpath "$command" -)" = "$(printf '%s\n' $options --help | sort)" ] ||
    fail "completion of $command's options differs from its help: $(complete_words devpath "$command" - | tr '\n' ' ')"
  for option in $options; do
    grep -qF -- "$option" <<<"$man_text" || fail "the man page lacks $command $option"
  done
done
[ "$(complete_words devpath help t)" = to-text ] || fail "completion of help's COMMAND"
grep -qx -- --path <<<"$(complete_words devpath make-load-option --path x --p)" || fail "completion of a repeated --path"
[ "$(complete_words devpath make-load-option --attributes h)" = hidden ] || fail "completion of --attributes"

echo "== staged install (DESTDIR)"
DESTDIR=$work/stage cmake --install "$build" --prefix /opt/pcidevicehook >/dev/null
[ -x "$work/stage/opt/pcidevicehook/bin/devpath" ] || fail "no devpath in the staged tree"
[ -f "$work/stage/opt/pcidevicehook/share/man/man1/devpath.1" ] || fail "no man page in the staged tree"

echo "== Debian package"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
deb=$(ls "$work/package"/pcidevicehook_"$version"_*.deb)
dpkg-deb -c "$deb"
contents=$(dpkg-deb -c "$deb" | awk '{print $NF}')
for file in ./usr/bin/devpath ./usr/share/man/man1/devpath.1 ./usr/share/bash-completion/completions/devpath \
  "./usr/$libdir/libpcidevicehook.so.$version" ./usr/include/PciDeviceHook/DevicePathHost.h; do
  grep -qxF -- "$file" <<<"$contents" || fail "the package lacks $file"
done
[ "$images" = ON ] && { grep -qxF ./usr/share/PciDeviceHook/PciDeviceHook.efi <<<"$contents" ||
  fail "the package lacks the image"; }
dpkg-deb -f "$deb" Package Version Depends
grep -q libc6 <<<"$(dpkg-deb -f "$deb" Depends)" || fail "the package declares no dependency on the C library"
[ "$(dpkg-deb -f "$deb" Version)" = "$version" ] || fail "package version"
echo "install test passed"
