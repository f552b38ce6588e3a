#!/usr/bin/env bash
# Starts the setup program under Wine. With a display ($DISPLAY) it shows there; without one
# it runs on a virtual display and saves a screenshot of the first window.
set -euo pipefail
BUILD=${BUILD:-build}/x64
. "$(dirname "$0")/harness.sh"
export NORQ_USE_DISPLAY=${DISPLAY:-}
harness_start wine-run
program=$BUILD/NorqSetup.exe
echo "Setup program (32-bit release): $(cd "$BUILD/../x86" && pwd)/NorqSetup.exe"
if [ -n "$NORQ_USE_DISPLAY" ]; then
  wine "$program"
else
  wine "$program" &
  pid=$!
  shot=$BUILD/run-screenshot.png
  for i in $(seq 1 100); do
    if xdotool search --onlyvisible --name '^CDlgSetup$' >/dev/null 2>&1; then break; fi
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  import -window root "$shot" 2>/dev/null && echo "No display: the program runs on virtual display $DISPLAY; screenshot saved to $shot"
  wait $pid || true
fi
