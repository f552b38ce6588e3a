#!/usr/bin/env bash
# Extraction benchmark, run by hand: builds the opt-in benchmark target in the 64-bit build
# (a big generated payload; NORQ_BENCH_MB sets its size) and runs it under Wine in a prefix of
# its own, against CopyFileW of the same bytes.
set -euo pipefail
BUILD=${BUILD:-build}/x64
root=$(cd "$(dirname "$0")/.." && pwd)
if [ -n "${NORQ_BENCH_MB:-}" ]; then cmake "$BUILD" -DNORQ_BENCH_MB="$NORQ_BENCH_MB" >/dev/null; fi
cmake --build "$BUILD" -j2 --target bench_extract
. "$root/scripts/harness.sh"
harness_prefix wine-bench
"$WINESERVER" -p
trap '"$WINESERVER" -k >/dev/null 2>&1 || true; rm -rf "${BUILD:?}/wine-bench"' EXIT
target=$WINEPREFIX/drive_c/norq-bench
mkdir -p "$target"
to_windows() { echo "Z:$(readlink -f "$1" | sed 's|/|\\|g')"; }
wine "$BUILD/bench/bench_extract.exe" "$(to_windows "$BUILD/bench/BigPayload.dll")" \
     "$(to_windows "$BUILD/bench/big-payload.bin")" 'C:\norq-bench'
