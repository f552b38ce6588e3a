#!/usr/bin/env bash
# Rebuilds the release program from a copy of the sources in another folder and compares it
# byte for byte with the one built in RELEASE_BUILD_DIR (sample product included).
# usage: check-reproducible.sh RELEASE_BUILD_DIR
# The copy takes the working tree as it is (uncommitted changes too) and the last commit's time;
# it reuses the original build's settings and compiler launcher (ccache), so a warm cache makes
# it quick. NORQ_BUILD_LOCK, when set, names a lock file the rebuild holds (flock).
set -euo pipefail
release=$(cd "$1" && pwd)
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(dirname "$release")/reproduce
cache() { sed -n "s/^$1:[A-Z]*=//p" "$release/CMakeCache.txt"; }

export SOURCE_DATE_EPOCH=${SOURCE_DATE_EPOCH:-$(git -C "$root" log -1 --format=%ct 2>/dev/null || echo 0)}
rm -rf "$work"
mkdir -p "$work/sources"
# The working tree without build folders and without git's own data.
( cd "$root" && git ls-files -z --cached --others --exclude-standard 2>/dev/null ||
  find . -path ./build -prune -o -path ./.git -prune -o -type f -print0 ) |
  ( cd "$root" && xargs -0 cp --parents -t "$work/sources" 2>/dev/null || true )
settings=()
for name in NORQ_PAYLOAD_DIR NORQ_VERSION NORQ_ANALYTICS_HOST NORQ_TRACKING_ID NORQ_AGREEMENT_URL \
            NORQ_FORUM_URL NORQ_SOCIAL_URL NORQ_HOME_URL CMAKE_C_COMPILER_LAUNCHER CMAKE_CXX_COMPILER_LAUNCHER; do
  settings+=("-D$name=$(cache "$name")")
done
# Relative paths let ccache share entries between the two folders.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$(dirname "$(dirname "$release")")} CCACHE_NOHASHDIR=1
build() {
  cmake -S "$work/sources" -B "$work/x86" -DCMAKE_TOOLCHAIN_FILE="$work/sources/cmake/mingw-i686.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DNORQ_TESTS=OFF "${settings[@]}" >/dev/null &&
  cmake --build "$work/x86" -j"$(nproc)" --target NorqSetup >/dev/null
}
if [ -n "${NORQ_BUILD_LOCK:-}" ]; then
  exec 9>"$NORQ_BUILD_LOCK"
  flock 9
fi
build
exec 9>&-

status=0
compare() {
  if cmp -s "$1" "$2"; then return 0; fi
  echo "differs: $1 and $2" >&2
  python3 - "$1" "$2" <<'PY' >&2
import sys
a, b = (open(p, 'rb').read() for p in sys.argv[1:])
diffs = [i for i in range(min(len(a), len(b))) if a[i] != b[i]]
print(f'  sizes {len(a)} and {len(b)}; {len(diffs)} bytes differ, first at {diffs[:8]}')
PY
  status=1
}
original=$release/NorqSetup.exe
if [ -n "$(cache NORQ_SIGN_CERT)" ]; then
  # A signed original: the build kept the bytes it signed (signatures differ from run to run).
  original=$release/NorqSetup-unsigned.exe
fi
compare "$original" "$work/x86/NorqSetup.exe"
if [ -z "$(cache NORQ_PAYLOAD_DIR)" ]; then
  while IFS= read -r -d '' f; do
    compare "$release/sample-payload/$f" "$work/x86/sample-payload/$f"
  done < <(cd "$release/sample-payload" && find . -type f -print0)
fi
if [ $status -eq 0 ]; then
  echo "reproducible: $(basename "$original") ($(stat -c %s "$original") bytes) and the sample product built again in $work are identical"
  rm -rf "$work"
fi
exit $status
