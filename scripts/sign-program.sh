#!/usr/bin/env bash
# Signs a Windows program in place with Authenticode (SHA-256) using osslsigncode.
# usage: sign-program.sh PROGRAM CERT.pem KEY.pem [TIMESTAMP_URL]
#   CERT.pem may hold the whole chain (signing certificate first); KEY.pem is unencrypted or,
#   with NORQ_SIGN_KEY_PASSWORD in the environment, encrypted with that password.
set -euo pipefail
program=$1 cert=$2 key=$3 timestamp_url=${4:-}
if [ -z "$cert" ] || [ -z "$key" ]; then
  echo "sign-program: a certificate and a key are both needed" >&2
  exit 2
fi
args=(sign -h sha256 -certs "$cert" -key "$key" -n "NorqREZ Setup")
[ -n "${NORQ_SIGN_KEY_PASSWORD:-}" ] && args+=(-pass "$NORQ_SIGN_KEY_PASSWORD")
[ -n "$timestamp_url" ] && args+=(-ts "$timestamp_url")
# osslsigncode writes only to a new file: a fresh folder beside the program holds it.
work=$(mktemp -d "$(dirname "$program")/signing.XXXXXX")
trap 'rm -rf "$work"' EXIT
osslsigncode "${args[@]}" -in "$program" -out "$work/signed.exe" >/dev/null
mv -f "$work/signed.exe" "$program"
