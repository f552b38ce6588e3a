#!/usr/bin/env bash
# Measures how light the wizard is under Wine (run by hand; not a test):
#  - CPU time of the setup process (and of the prefix's wineserver) per second of wall time while
#    the progress page animates, against a bare window running only the page's specified timers;
#  - time from start to the language dialog on screen, against a minimal window program
#    started the same way in the same run.
# Usage: bash scripts/bench-wizard.sh [rounds]   (after scripts/build.sh)
# NORQ_BENCH_COMPARE=other/NorqSetup.exe[:another/NorqSetup.exe...]: this build's program and the
# other copies in turn, each the given number of rounds: the progress page and the start-up, each
# against its yardstick (copies named by their folders).
# It measures the 32-bit release program where a Wine runs it (scripts/wine-choice.sh).
set -euo pipefail
BUILD=${BUILD:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/wine-choice.sh"
. "$root/scripts/harness.sh"
harness_start wine-bench
minimal=$BUILD/bench/MinimalWindow.exe
mkdir -p "$BUILD/bench"
triple=x86_64-w64-mingw32
[ "$NORQ_ARCH" = x86 ] && triple=i686-w64-mingw32
echo "benchmark of $BUILD/NorqSetup.exe"
timers=$BUILD/bench/TimersWindow.exe
$triple-gcc -O2 -municode -mwindows -o "$minimal" "$root/scripts/bench/MinimalWindow.c"
$triple-gcc -O2 -municode -mwindows -o "$timers" "$root/scripts/bench/TimersWindow.c" -lmsimg32
python3 "$root/scripts/bench/bench_wizard.py" "$BUILD" "$minimal" "$timers" "${1:-5}"
