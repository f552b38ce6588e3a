#!/usr/bin/env bash
# Starts the setup program under Wine. With a display ($DISPLAY) it shows there; without one
# it runs on a virtual display, saves a screenshot of the first window and ends the program.
# It runs the 32-bit release program where a Wine runs it (scripts/wine-choice.sh).
set -euo pipefail
BUILD=${BUILD:-build}
. "$(dirname "$0")/wine-choice.sh"
. "$(dirname "$0")/harness.sh"
export NORQ_USE_DISPLAY=${DISPLAY:-}
harness_start wine-run
program=$BUILD/NorqSetup.exe
if [ "$NORQ_ARCH" = x86 ]; then
  echo "Setup program (32-bit release, under $NORQ_WINE_KIND): $program"
else
  echo "Setup program (64-bit build of the release's sources): $program"
  echo "The 32-bit release program is $(cd "$BUILD/../x86" && pwd)/NorqSetup.exe"
fi
if [ -n "$NORQ_USE_DISPLAY" ]; then
  wine "$program"
else
  wine "$program" &
  pid=$!
  shot=$BUILD/run-screenshot.png
  window=
  for i in $(seq 1 300); do
    window=$(xdotool search --onlyvisible --name '^CDlgSetup$' 2>/dev/null | head -1) || true
    [ -n "$window" ] && break
    kill -0 $pid 2>/dev/null || break
    sleep 0.1
  done
  sleep 1
  if [ -n "$window" ] && import -window "$window" "$shot" 2>/dev/null; then
    echo "No display: the program ran on virtual display $DISPLAY; screenshot of its first window saved to $shot"
  else
    echo "No display, and the program showed no window on virtual display $DISPLAY" >&2
  fi
  # Nobody can answer it there: the harness ends the program with its Wine server on exit.
  kill $pid 2>/dev/null || true
fi
