#!/usr/bin/env bash
# The time every linked file is stamped with: SOURCE_DATE_EPOCH when the caller sets it, else
# the last commit's time, else 0 (outside a git checkout). Two builds of one commit thus give
# the same bytes whenever and wherever they are made.
#   source-date.sh --write FILE       writes the time into FILE, only when it changed (so that
#                                     the build relinks exactly when the commit changes);
#   source-date.sh FILE COMMAND...    runs COMMAND (the linker) with SOURCE_DATE_EPOCH from FILE,
#                                     which ld takes for the PE time stamps.
set -euo pipefail
if [ "$1" = --write ]; then
  root=$(cd "$(dirname "$0")/.." && pwd)
  epoch=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || true)}
  epoch=${epoch:-0}
  if [ "$(cat "$2" 2>/dev/null || true)" != "$epoch" ]; then
    mkdir -p "$(dirname "$2")"
    echo "$epoch" > "$2"
  fi
  exit 0
fi
file=$1
shift
SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(cat "$file" 2>/dev/null || echo 0)}
export SOURCE_DATE_EPOCH
exec "$@"
