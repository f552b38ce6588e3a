#!/usr/bin/env bash
# Turns the linked setup program into the file that ships, in place:
#   - keeps the linked file with its symbols as <name>-unstripped.exe, for debugging;
#   - strips every symbol and debug section;
#   - seals it when it carries a digest resource (the setup program): writes the SHA-256 of the
#     whole file into it, which the program checks at start (scripts/seal-program.py);
#   - signs it with Authenticode (SHA-256) when a PEM certificate and key are given, keeping the
#     unsigned file as <name>-unsigned.exe;
#   - last, when the payload's version file is given, writes the package manager's manifest of
#     the final file beside it (<name>.installer.yaml, scripts/write-package-manifest.py).
# usage: finish-program.sh STRIP PROGRAM SOURCE_DATE_FILE [CERT KEY [TIMESTAMP_URL
#                          [VERSION_INI EXIT_CODES_HEADER INSTALLER_URL]]]
set -euo pipefail
strip=$1 program=$2 source_date=$3 cert=${4:-} key=${5:-} timestamp_url=${6:-}
version_ini=${7:-} exit_codes=${8:-} installer_url=${9:-}
here=$(cd "$(dirname "$0")" && pwd)
cp -f "$program" "${program%.exe}-unstripped.exe"
# strip writes the PE header anew, with the time stamp it is given (else the current time).
"$here/source-date.sh" "$source_date" "$strip" --strip-all "$program"
python3 "$here/seal-program.py" "$program"
if [ -n "$cert" ] || [ -n "$key" ]; then
  # The bytes before signing, which a second build of the same commit reproduces.
  cp -f "$program" "${program%.exe}-unsigned.exe"
  "$here/sign-program.sh" "$program" "$cert" "$key" "$timestamp_url"
fi
if [ -n "$version_ini" ]; then
  python3 "$here/write-package-manifest.py" "$program" "$version_ini" "$exit_codes" "$installer_url"
fi
