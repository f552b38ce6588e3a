#!/usr/bin/env bash
# Runs every test under Wine on a display of our own, in a fresh prefix inside the build folder:
# the 32-bit build where a Wine runs it (scripts/wine-choice.sh), else the 64-bit build.
set -euo pipefail
BUILD=${BUILD:-build}
. "$(dirname "$0")/wine-choice.sh"
. "$(dirname "$0")/harness.sh"
harness_start wine-test
# A test that fails is run once more: under load Wine now and then fails to start a process.
ctest --test-dir "$BUILD" --output-on-failure --timeout 600 --repeat until-pass:2 "$@"
