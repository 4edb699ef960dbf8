#!/usr/bin/env bash
# Installs the build into a temporary prefix and checks the tree as a user and a tool writer meet it: the
# files it holds (and none of the tests' or the host firmware's), devpath run from the prefix, two consumer
# programs built against it (find_package and pkg-config), the prefix moved, the man page, the bash
# completion, a staged DESTDIR install; then the Debian packages: each one's files and fields, lintian, and
# all of them unpacked (dpkg-deb -x, never installed) into a temporary root, where devpath runs and the
# consumers build against the -dev package.
# usage: InstallTest.sh BUILD_DIR WORK_DIR VERSION LIBDIR IMAGES(ON|OFF) PACKAGE_VERSION SOURCE_DIR
set -euo pipefail
build=$1 work=$2 version=$3 libdir=$4 images=$5 package_version=$6 source=$7
here=$(cd "$(dirname "$0")" && pwd)
rm -rf "$work"
mkdir -p "$work"
prefix=$work/prefix
soversion=${version%.*}

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# What each package holds under /usr besides its doc/ and lintian/ files; the prefix install holds the same
# files under the prefix. A stray header or library (test support, the host firmware) shows here.
library_package=libpcidevicehook$soversion
packages=(devpath "$library_package" libpcidevicehook-dev)
declare -A payload
payload[devpath]="bin/devpath share/bash-completion/completions/devpath share/man/man1/devpath.1.gz"
payload[$library_package]="$libdir/libpcidevicehook.so.$soversion $libdir/libpcidevicehook.so.$version"
payload[libpcidevicehook-dev]="$(printf 'include/PciDeviceHook/%s ' Base.h DevicePath.h DevicePathHost.h \
  DevicePathProtocols.h DevicePathTables.h DevicePathText.h DevicePathWalk.h FirmwareTables.h Guids.h LoadOption.h \
  PciDeviceHook.h PoolMemory.h TextAccumulator.h)
  $libdir/libpcidevicehook.a $libdir/libpcidevicehook.so
  $(printf "$libdir/cmake/PciDeviceHook/%s " PciDeviceHookConfig.cmake PciDeviceHookConfigVersion.cmake \
    PciDeviceHookTargets.cmake PciDeviceHookTargets-CONFIG.cmake)
  $libdir/pkgconfig/pcidevicehook.pc"
if [ "$images" = ON ]; then
  packages+=(pcidevicehook-efi)
  payload[pcidevicehook-efi]="share/PciDeviceHook/DevicePathServices.efi share/PciDeviceHook/PciDeviceHook.efi"
fi

# The files and links below a folder, sorted, one a line (the CMake package's per-configuration file named
# Targets-CONFIG.cmake).
tree_files() {
  (cd "$1" && find . \( -type f -o -type l \) | sed 's|^\./||; s|Targets-[a-z]*\.cmake$|Targets-CONFIG.cmake|' | sort)
}

echo "== install into $prefix"
cmake --install "$build" --prefix "$prefix" >/dev/null

# Exactly the packages' files, without the packages' own doc/ and lintian/ files.
if ! diff <(for package in "${packages[@]}"; do printf '%s\n' ${payload[$package]}; done | sort) <(tree_files "$prefix"); then
  fail "installed files differ from the expected ones (< expected, > installed)"
fi
[ -x "$prefix/bin/devpath" ] || fail "bin/devpath is not executable"
soname=$(readelf -d "$prefix/$libdir/libpcidevicehook.so.$version" | sed -n 's/.*Library soname: \[\(.*\)\]/\1/p')
[ "$soname" = "libpcidevicehook.so.$soversion" ] || fail "soname is '$soname'"

# Every function the library's headers declare is exported (PciDeviceHook.h declares the driver's, which
# live in the image).
exported=$(nm -D --defined-only "$prefix/$libdir/libpcidevicehook.so")
for header in "$prefix"/include/PciDeviceHook/*.h; do
  [ "$(basename "$header")" = PciDeviceHook.h ] && continue
  for function in $(grep -v typedef "$header" | sed -n 's/^[A-Za-z_][A-Za-z0-9_ *]*[ *]\([A-Za-z][A-Za-z0-9]*\)(.*/\1/p'); do
    grep -q " $function@" <<<"$exported" || fail "$(basename "$header") declares $function, the library does not export it"
  done
done

# devpath in ROOT/bin: its version, and a path there and back.
path='PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)'
hex=02010c00d041030a0000000001010600021f03120a000000ffff00007fff0400
# A typo that strict reading refuses, with devpath's column and message (after "devpath: from-text: ").
typo='PciRoot(0x0)/Pci(0x1F,0x2)/Sata(0x0,0xFFFF,0x0)/Pci(300,1)'
typo_message="column 53: parameter 1 of Pci: '300' is too big for its field (the library reads it as 44)"
check_devpath() {
  local refused
  [ "$("$1/bin/devpath" --version)" = "devpath $version" ] || fail "$1/bin/devpath --version"
  [ "$("$1/bin/devpath" from-text "$path")" = "$hex" ] || fail "$1/bin/devpath from-text"
  [ "$("$1/bin/devpath" to-text "$hex")" = "$path" ] || fail "$1/bin/devpath to-text"
  refused=$("$1/bin/devpath" from-text "$typo" 2>&1 >/dev/null || true)
  [ "$refused" = "devpath: from-text: $typo_message" ] || fail "$1/bin/devpath on a typo: $refused"
}

# The consumer built into OUT with find_package (CMAKE_PREFIX_PATH=CMAKE_PREFIX) and with pkg-config (in the
# environment given after them), each run on the library in LIBRARY_DIR. Each converts both ways and must give
# devpath's bytes and the text it was given, on the library's pool and on one of its own that must end with
# no live block; then walks the path and round-trips a load option.
check_consumers() {
  local out=$1 cmake_prefix=$2 library_dir=$3 program output libraries
  shift 3
  cmake -S "$here/consumer" -B "$out/cmake" -G Ninja -DCMAKE_PREFIX_PATH="$cmake_prefix" >/dev/null
  cmake --build "$out/cmake" >/dev/null
  mkdir -p "$out/make"
  env "$@" make -s -C "$here/consumer" OUT="$out/make"
  for program in cmake/convert cmake/convert_static make/convert; do
    output=$(LD_LIBRARY_PATH=$library_dir "$out/$program" "$path") || fail "$program failed: $output"
    expected_output=$(printf '%s\n%s\nlibrary %s\nwalk: ACPI, PCI, SATA\nload option: 48 bytes, 1 path, %s' "$hex" \
      "$path" "$version" "description of 4, active 1")
    [ "$output" = "$expected_output" ] || fail "$program printed: $output"
    output=$(LD_LIBRARY_PATH=$library_dir "$out/$program" 'Pci(0x1F' || true)
    [ "$output" = "$(printf "error: '(' without a matching ')' at column 4\nlibrary %s" "$version")" ] ||
      fail "$program on a malformed path printed: $output"
    # Strict reading refuses a typo with devpath's very column and message.
    output=$(LD_LIBRARY_PATH=$library_dir "$out/$program" "$typo" || true)
    [ "$output" = "$(printf "%s\nlibrary %s" "$typo_message" "$version")" ] || fail "$program on a typo printed: $output"
  done
  # (Outputs are kept before grep reads them: grep -q on a pipe may stop its writer, which pipefail reports.)
  libraries=$(LD_LIBRARY_PATH=$library_dir ldd "$out/make/convert")
  grep -qF "$library_dir/libpcidevicehook.so" <<<"$libraries" ||
    fail "the pkg-config consumer does not load the library of $library_dir: $libraries"
  libraries=$(ldd "$out/cmake/convert_static")
  if grep -q libpcidevicehook <<<"$libraries"; then
    fail "the static consumer needs the shared library"
  fi
}

echo "== devpath from the prefix"
check_devpath "$prefix"

echo "== consumers with find_package and pkg-config"
check_consumers "$work/consumer" "$prefix" "$prefix/$libdir" PKG_CONFIG_PATH="$prefix/$libdir/pkgconfig"

echo "== the prefix moved"
# Outside /usr the pkg-config file finds its prefix from its own place: moved, it names the new place.
mv "$prefix" "$work/moved"
flags=$(PKG_CONFIG_PATH=$work/moved/$libdir/pkgconfig pkg-config --cflags --libs pcidevicehook)
read -r include_flag library_flag library <<<"$flags"
[ "$(cd "${include_flag#-I}" && pwd -P)" = "$(cd "$work/moved/include" && pwd -P)" ] &&
  [ "$(cd "${library_flag#-L}" && pwd -P)" = "$(cd "$work/moved/$libdir" && pwd -P)" ] &&
  [ "$library" = -lpcidevicehook ] || fail "pkg-config on the moved prefix prints: $flags"
mv "$work/moved" "$prefix"

echo "== man page"
man_text=$(MANWIDTH=100 man --warnings -l "$prefix/share/man/man1/devpath.1.gz" 2>"$work/man-errors")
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
  section=$(awk -v name="$command" '/^\.S[SH] /{inside = ($0 == ".SS " name)} inside' <(zcat "$prefix/share/man/man1/devpath.1.gz"))
  [ -n "$section" ] || fail "the man page has no subsection for the command $command"
  grep -q "^Exit status:" <<<"$section" || fail "the man page does not give $command's exit status"
  [ "$command" = help ] && continue
  # The help is installed with the man page, README.md is not: help may point to the one, never the other.
  help_text=$("$prefix/bin/devpath" help "$command")
  if grep -q README <<<"$help_text"; then fail "devpath help $command points to README"; fi
  options=$(sed -n 's/^  \(-[-a-z]*\).*/\1/p' <<<"$help_text" | sort)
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
[ -f "$work/stage/opt/pcidevicehook/share/man/man1/devpath.1.gz" ] || fail "no man page in the staged tree"

echo "== Debian packages"
(cd "$build" && cpack -G DEB -B "$work/package" >/dev/null)
debs=()
for package in "${packages[@]}"; do
  architecture=$(dpkg --print-architecture)
  [ "$package" = pcidevicehook-efi ] && architecture=all
  deb=$work/package/${package}_${package_version}_$architecture.deb
  [ -f "$deb" ] || fail "no $(basename "$deb"); cpack made: $(cd "$work/package" && ls ./*.deb)"
  debs+=("$deb")

  # Its files: the payload under /usr, the machine-readable copyright, the changelog, the lintian overrides.
  mkdir -p "$work/unpacked/$package"
  dpkg-deb -x "$deb" "$work/unpacked/$package"
  if ! diff <(printf 'usr/%s\n' ${payload[$package]} "share/doc/$package/changelog.Debian.gz" \
    "share/doc/$package/copyright" "share/lintian/overrides/$package" | sort) <(tree_files "$work/unpacked/$package"); then
    fail "$package holds other files than expected (< expected, > in the package)"
  fi
  doc=$work/unpacked/$package/usr/share/doc/$package
  head -1 "$doc/copyright" | grep -qx 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' &&
    grep -qx 'License: BSD-2-Clause' "$doc/copyright" || fail "$package's copyright is not the machine-readable BSD-2-Clause one"
  [ "$(zcat "$doc/changelog.Debian.gz" | head -1)" = "pcidevicehook ($package_version) unstable; urgency=medium" ] ||
    fail "$package's changelog does not start with its version"

  [ "$(dpkg-deb -f "$deb" Version)" = "$package_version" ] || fail "$package's version: $(dpkg-deb -f "$deb" Version)"
  multiarch=foreign
  case $package in libpcidevicehook*) multiarch=same ;; esac
  [ "$(dpkg-deb -f "$deb" Multi-Arch)" = "$multiarch" ] || fail "$package is not Multi-Arch: $multiarch"
done
# Dependencies between the packages are exact; the binaries' come from dpkg-shlibdeps.
grep -qF "$library_package (= $package_version)" <<<"$(dpkg-deb -f "$work/package/libpcidevicehook-dev_"*.deb Depends)" ||
  fail "libpcidevicehook-dev does not depend on exactly $library_package $package_version"
grep -q libc6 <<<"$(dpkg-deb -f "$work/package/devpath_"*.deb Depends)" || fail "devpath declares no dependency on libc6"
# The library's shlibs file names its exact version, and ldconfig runs through the trigger, not from scripts.
control=$work/library-control
dpkg-deb -e "$work/package/${library_package}_"*.deb "$control"
[ "$(cat "$control/shlibs")" = "libpcidevicehook $soversion $library_package (= $package_version)" ] ||
  fail "the library's shlibs file: $(cat "$control/shlibs")"
[ "$(cat "$control/triggers")" = "activate-noawait ldconfig" ] || fail "the library has no ldconfig trigger"
[ ! -e "$control/postinst" ] && [ ! -e "$control/postrm" ] || fail "the library package has maintainer scripts"
# The man page is compressed as Debian's tools do it.
cmp -s <(gzip -9nc "$source/tools/devpath/devpath.1") "$work/unpacked/devpath/usr/share/man/man1/devpath.1.gz" ||
  fail "the packaged man page is not devpath.1 through gzip -9n"

echo "== lintian"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/setup.sh installs it)"
status=0
report=$(lintian --fail-on error,warning "${debs[@]}" 2>&1) || status=$?
grep -v '^running with root privileges' <<<"$report" || true
[ "$status" -eq 0 ] || fail "lintian reports errors or warnings (above)"

echo "== the packages unpacked into one root"
root=$work/root
mkdir -p "$root"
for deb in "${debs[@]}"; do dpkg-deb -x "$deb" "$root"; done
check_devpath "$root/usr"
for binary in "$root/usr/bin/devpath" "$root/usr/$libdir/libpcidevicehook.so.$version"; do
  dynamic=$(readelf -d "$binary")
  if grep -qE 'RPATH|RUNPATH' <<<"$dynamic"; then fail "$binary has an rpath"; fi
done
# Under /usr the pkg-config file names plain paths (pkg-config would leave out system folders: the ALLOW
# variables show them).
flags=$(PKG_CONFIG_LIBDIR=$root/usr/$libdir/pkgconfig PKG_CONFIG_ALLOW_SYSTEM_CFLAGS=1 PKG_CONFIG_ALLOW_SYSTEM_LIBS=1 \
  pkg-config --cflags --libs pcidevicehook | sed 's/ *$//')
[ "$flags" = "-I/usr/include -L/usr/$libdir -lpcidevicehook" ] || fail "the packaged pkg-config file prints: $flags"
check_consumers "$work/package-consumer" "$root/usr" "$root/usr/$libdir" PKG_CONFIG_LIBDIR="$root/usr/$libdir/pkgconfig" \
  PKG_CONFIG_SYSROOT_DIR="$root"
echo "install test passed"
