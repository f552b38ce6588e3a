#!/usr/bin/env bash
# Link launcher: runs the linker with SOURCE_DATE_EPOCH set to the last commit's time (unless
# the caller set it), so that ld stamps every program and library with the same time in every
# build of one commit. Outside a git checkout the stamp is 0.
if [ -z "${SOURCE_DATE_EPOCH:-}" ]; then
  root=$(cd "$(dirname "$0")/.." && pwd)
  SOURCE_DATE_EPOCH=$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)
  export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-0}
fi
exec "$@"
