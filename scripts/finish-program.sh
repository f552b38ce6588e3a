#!/usr/bin/env bash
# Turns the linked setup program into the file that ships, in place:
#   - keeps the linked file with its symbols as <name>-unstripped.exe, for debugging;
#   - strips every symbol and debug section;
#   - signs it with Authenticode (SHA-256) when a PEM certificate and key are given, keeping the
#     unsigned file as <name>-unsigned.exe.
# usage: finish-program.sh STRIP PROGRAM SOURCE_DATE_FILE [CERT KEY [TIMESTAMP_URL]]
set -euo pipefail
strip=$1 program=$2 source_date=$3 cert=${4:-} key=${5:-} timestamp_url=${6:-}
here=$(cd "$(dirname "$0")" && pwd)
cp -f "$program" "${program%.exe}-unstripped.exe"
# strip writes the PE header anew, with the time stamp it is given (else the current time).
"$here/source-date.sh" "$source_date" "$strip" --strip-all "$program"
if [ -n "$cert" ] || [ -n "$key" ]; then
  # The bytes before signing, which a second build of the same commit reproduces.
  cp -f "$program" "${program%.exe}-unsigned.exe"
  "$here/sign-program.sh" "$program" "$cert" "$key" "$timestamp_url"
fi
