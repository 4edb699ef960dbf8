#!/usr/bin/env bash
# Signs a UEFI image for Secure Boot with the integrator's key and certificate (sbsigntool), then checks the
# signed file against the certificate.
set -euo pipefail

usage() {
  cat <<'EOF'
Usage: scripts/sign.sh --key KEY --cert CERT [--engine ENGINE] [--output SIGNED] IMAGE

Signs IMAGE (PciDeviceHook.efi or DevicePathServices.efi) with the private key KEY and the X.509
certificate CERT (both PEM) through sbsign, writes the signed image to SIGNED (default: IMAGE with
".efi" replaced by ".signed.efi"), and checks it with sbverify against CERT. With --engine, KEY names a
key that the OpenSSL engine ENGINE holds (a hardware token, for instance) instead of a file.

The firmware accepts the signed image when CERT, or a certificate that issued it, is in the platform's
signature database (db) and the image's hash is not in the forbidden database (dbx).

Exit status: 0 signed and verified, 1 signing or verification failed, 2 wrong arguments.
EOF
}

fail_usage() {
  echo "sign.sh: $1" >&2
  echo "Try 'scripts/sign.sh --help'." >&2
  exit 2
}

key="" cert="" engine="" output="" image=""
while [ $# -gt 0 ]; do
  case "$1" in
    -h | --help) usage; exit 0 ;;
    --key | --cert | --engine | --output)
      [ $# -ge 2 ] && [ -n "$2" ] || fail_usage "$1 needs a value"
      case "$1" in
        --key) key=$2 ;;
        --cert) cert=$2 ;;
        --engine) engine=$2 ;;
        --output) output=$2 ;;
      esac
      shift 2 ;;
    --) shift; break ;;
    -*) fail_usage "unknown option $1" ;;
    *)
      [ -z "$image" ] || fail_usage "one image at a time (got $image and $1)"
      image=$1
      shift ;;
  esac
done
if [ $# -gt 0 ]; then
  [ -z "$image" ] && [ $# -eq 1 ] || fail_usage "one image at a time"
  image=$1
fi
[ -n "$image" ] || fail_usage "no image given"
[ -n "$key" ] || fail_usage "no key given (--key)"
[ -n "$cert" ] || fail_usage "no certificate given (--cert)"
[ -f "$image" ] || fail_usage "$image is not a file"
[ -f "$cert" ] || fail_usage "certificate $cert is not a file"
[ -n "$engine" ] || [ -f "$key" ] || fail_usage "key $key is not a file"
[ -n "$output" ] || output="${image%.efi}.signed.efi"
[ "$(realpath -m -- "$output")" != "$(realpath -m -- "$image")" ] || fail_usage "the signed image would replace $image"
[ -d "$(dirname -- "$output")" ] || fail_usage "no folder $(dirname -- "$output") for the signed image"
for tool in sbsign sbverify; do
  command -v "$tool" >/dev/null || { echo "sign.sh: $tool not found (Debian package sbsigntool; scripts/setup.sh installs it)" >&2; exit 1; }
done

engine_option=()
[ -z "$engine" ] || engine_option=(--engine "$engine")
# Written beside the output first, so a failed run leaves no half-signed image under the output's name.
partial=$(mktemp "$(dirname -- "$output")/.sign.XXXXXX")
trap 'rm -f "$partial"' EXIT
if ! said=$(sbsign "${engine_option[@]}" --key "$key" --cert "$cert" --output "$partial" -- "$image" 2>&1); then
  echo "$said" >&2
  echo "sign.sh: sbsign could not sign $image" >&2
  exit 1
fi
if ! said=$(sbverify --cert "$cert" "$partial" 2>&1); then
  echo "$said" >&2
  echo "sign.sh: the signed image does not verify against $cert" >&2
  exit 1
fi
chmod 644 "$partial"
mv -f -- "$partial" "$output"
echo "signed $image -> $output"
sha256sum "$output"
