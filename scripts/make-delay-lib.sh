#!/usr/bin/env bash
# Makes a delay-import library for a system DLL from mingw's import library, so the DLL is
# loaded on first use through LoadLibrary, which honours the system-folder-only search order.
# usage: make-delay-lib.sh NM DLLTOOL MACHINE IMPORT_LIB DLL_NAME OUT_LIB
set -euo pipefail
nm=$1 dlltool=$2 machine=$3 implib=$4 dll=$5 out=$6
def=${out%.a}.def
{
  echo "LIBRARY $dll"
  echo "EXPORTS"
  "$nm" "$implib" | sed -n 's/^[0-9a-f]* I __imp_\(.*\)$/\1/p' | sed 's/^_//' | sort -u
} > "$def"
# dlltool names the library's symbols after the path it is given: run it beside the output with
# the bare file name, so that no build folder ends up in a program linked against it.
cd "$(dirname "$out")"
"$dlltool" -m "$machine" -k -d "$(basename "$def")" -D "$dll" -y "$(basename "$out")"
