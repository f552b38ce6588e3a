#!/usr/bin/env bash
# Builds the setup program twice with the mingw-w64 cross compilers:
#   $BUILD/x86  the 32-bit release program (i686), the one that ships;
#   $BUILD/x64  the same sources as a 64-bit program with the tests, which wine64 runs here;
#   $BUILD/x86 has the tests too, compiled everywhere and run where a Wine runs 32-bit programs.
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
# The 32-bit build has the tests too, built everywhere: faults that only a 32-bit program has
# (a callback of the wrong calling convention, a cast that loses half a pointer) stop the build
# even where no Wine can run them. Where one can, the tests run there (scripts/wine-choice.sh).
if grep -q '^NORQ_TESTS:BOOL=OFF' "$BUILD/x86/CMakeCache.txt" 2>/dev/null; then
  cmake "$BUILD/x86" -DNORQ_TESTS=ON -DNORQ_RELEASE_BUILD_DIR="$BUILD/x86" >/dev/null
fi
configure "$BUILD/x86" mingw-i686.cmake -DNORQ_TESTS=ON -DNORQ_RELEASE_BUILD_DIR="$BUILD/x86"
configure "$BUILD/x64" mingw-x86_64.cmake -DNORQ_RELEASE_BUILD_DIR="$BUILD/x86"
cmake --build "$BUILD/x86" -j"$(nproc)"
cmake --build "$BUILD/x64" -j"$(nproc)"
