#!/usr/bin/env bash
# The setup file as a user gets it (run by hand; not a test):
#  - the release file's size against the raw payload it carries;
#  - a silent installation's time (/S into a fresh folder), this build's program and other
#    builds' in turn in one harness, when NORQ_BENCH_COMPARE names their roots (root[:root...],
#    each holding x64/NorqSetup.exe, or x86/ where Wine runs 32-bit programs);
#  - the check at start's time (bench_integrity on the program under test).
# Usage: bash scripts/bench-setup-file.sh [rounds]   (after scripts/build.sh)
# It measures the 32-bit release program where a Wine runs it (scripts/wine-choice.sh), else
# the 64-bit build of the same sources.
set -euo pipefail
BUILD=${BUILD:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
release_root=$(cd "$BUILD" && pwd)
. "$root/scripts/wine-choice.sh"
cmake --build "$BUILD" -j2 --target bench_integrity >/dev/null
. "$root/scripts/harness.sh"
harness_start wine-bench
trap 'harness_stop; rm -rf "${BUILD:?}/wine-bench"' EXIT
python3 "$root/scripts/bench/bench_setup_file.py" "$release_root" "$BUILD" "${NORQ_BENCH_COMPARE:-}" "${1:-5}"
