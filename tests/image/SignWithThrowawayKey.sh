#!/usr/bin/env bash
# Signs each IMAGE into FOLDER with scripts/sign.sh, as an integrator signs with their own key, but with a
# throwaway key and self-signed certificate made here. The key is deleted once the images are signed; the
# certificate stays, for sbverify.
# Usage: SignWithThrowawayKey.sh FOLDER IMAGE...
set -euo pipefail
folder=$1
shift
mkdir -p "$folder"
key=$(mktemp "$folder/.throwaway-key.XXXXXX")
trap 'rm -f "$key"' EXIT
openssl req -new -x509 -newkey rsa:2048 -nodes -sha256 -days 1 -subj "/CN=PciDeviceHook throwaway test key/" \
  -keyout "$key" -out "$folder/throwaway-cert.pem" 2>/dev/null
for image; do
  bash "$(dirname "$0")/../../scripts/sign.sh" --key "$key" --cert "$folder/throwaway-cert.pem" \
    --output "$folder/$(basename "$image")" "$image" >/dev/null
done
