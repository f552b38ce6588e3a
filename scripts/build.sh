#!/usr/bin/env bash
# Builds the setup program twice with the mingw-w64 cross compilers:
#   $BUILD/x86  the 32-bit release program (i686), the one that ships;
#   $BUILD/x64  the same sources as a 64-bit program with the tests, which wine64 runs here;
#   where a Wine runs 32-bit programs (scripts/wine-choice.sh), $BUILD/x86 has the tests too.
# NORQ_CMAKE_ARGS passes build settings to both (for example -DNORQ_PAYLOAD_DIR=...).
set -euo pipefail
BUILD=${BUILD:-build}
root=$(cd "$(dirname "$0")/.." && pwd)
mkdir -p "$BUILD"
BUILD=$(cd "$BUILD" && pwd)
configure() {
  local dir=$1 toolchain=$2; shift 2
  if [ ! -f "$dir/CMakeCache.txt" ]; then
    cmake -S "$root" -B "$dir" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/$toolchain" \
          -DCMAKE_BUILD_TYPE=Release ${NORQ_CMAKE_ARGS:-} "$@" >/dev/null
  fi
}
# Where a Wine runs 32-bit programs the tests run the 32-bit build: it builds them too.
arch=$(BUILD=$BUILD bash -c '. "$1/scripts/wine-choice.sh" && echo "$NORQ_ARCH"' _ "$root")
if [ "$arch" = x86 ]; then
  if grep -q '^NORQ_TESTS:BOOL=OFF' "$BUILD/x86/CMakeCache.txt" 2>/dev/null; then
    cmake "$BUILD/x86" -DNORQ_TESTS=ON -DNORQ_RELEASE_BUILD_DIR="$BUILD/x86" >/dev/null
  fi
  configure "$BUILD/x86" mingw-i686.cmake -DNORQ_TESTS=ON -DNORQ_RELEASE_BUILD_DIR="$BUILD/x86"
else
  configure "$BUILD/x86" mingw-i686.cmake -DNORQ_TESTS=OFF
fi
configure "$BUILD/x64" mingw-x86_64.cmake -DNORQ_RELEASE_BUILD_DIR="$BUILD/x86"
cmake --build "$BUILD/x86" -j"$(nproc)"
cmake --build "$BUILD/x64" -j"$(nproc)"
