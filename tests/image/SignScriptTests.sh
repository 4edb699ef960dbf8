#!/usr/bin/env bash
# scripts/sign.sh when it cannot sign: a key that is no key fails (exit 1) and leaves no file under the
# output's name or beside it; an output that would replace the image is refused (exit 2) and the image stays.
# Usage: SignScriptTests.sh IMAGE
set -euo pipefail
sign=$(dirname "$0")/../../scripts/sign.sh
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$1" "$work/image.efi"
openssl req -new -x509 -newkey rsa:2048 -nodes -sha256 -days 1 -subj "/CN=sign.sh test/" \
  -keyout "$work/key.pem" -out "$work/cert.pem" 2>/dev/null
mkdir "$work/out"

expect_status() {  # expect_status STATUS WHAT COMMAND...
  local want=$1 what=$2 got=0
  shift 2
  "$@" >/dev/null 2>&1 || got=$?
  [ "$got" -eq "$want" ] || { echo "FAIL: $what: exit $got, expected $want" >&2; exit 1; }
}

expect_status 1 "certificate given as the key" \
  bash "$sign" --key "$work/cert.pem" --cert "$work/cert.pem" --output "$work/out/signed.efi" "$work/image.efi"
[ -z "$(ls -A "$work/out")" ] || { echo "FAIL: a failed signing left $(ls -A "$work/out")" >&2; exit 1; }

expect_status 2 "output is the image" \
  bash "$sign" --key "$work/key.pem" --cert "$work/cert.pem" --output "$work/image.efi" "$work/image.efi"
cmp -s "$1" "$work/image.efi" || { echo "FAIL: the image changed" >&2; exit 1; }

expect_status 0 "a good key" \
  bash "$sign" --key "$work/key.pem" --cert "$work/cert.pem" --output "$work/out/signed.efi" "$work/image.efi"
[ "$(ls -A "$work/out")" = signed.efi ] || { echo "FAIL: signing left $(ls -A "$work/out")" >&2; exit 1; }
echo "sign.sh: refusals and failures leave nothing behind"
