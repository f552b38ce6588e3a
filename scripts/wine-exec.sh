#!/usr/bin/env bash
# Emulator for ctest: runs a Windows program under Wine in the harness's prefix and display.
# The harness (scripts/test.sh) writes harness.env into the build folder before ctest starts.
env_file=${NORQ_HARNESS_ENV:-}
if [ -z "$env_file" ]; then
  dir=$(dirname "$(readlink -f "$1")")
  while [ "$dir" != / ] && [ ! -f "$dir/harness.env" ] && [ ! -f "$dir/CMakeCache.txt" ]; do dir=$(dirname "$dir"); done
  env_file=$dir/harness.env
fi
if [ ! -f "$env_file" ]; then
  echo "wine-exec: no harness running (start the tests with 'make test' or scripts/test.sh)" >&2
  exit 2
fi
# shellcheck disable=SC1090
. "$env_file"
exec wine "$@"
