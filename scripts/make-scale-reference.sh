#!/usr/bin/env bash
# Makes tests/e2e/reference/wizard-start-96dpi.png again: the wizard's start page at 96 DPI as
# drawn by the program of COMMIT (default: main). e2e.test_display_scale requires the current
# program to draw exactly this picture, so run this after a commit that changes how the start
# page looks at 96 DPI on purpose (fonts, images, texts), naming that commit.
#   usage: bash scripts/make-scale-reference.sh [COMMIT]
# The commit's sources go to build/scale-reference/tree, its 64-bit program is built there
# (under the shared build lock, like every build here) and run in a harness of its own.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
commit=${1:-main}
work=$root/build/scale-reference
tree=$work/tree
out=$root/tests/e2e/reference/wizard-start-96dpi.png

# The sources are replaced; the build folder stays, so that a second run builds only what changed.
mkdir -p "$tree"
find "$tree" -mindepth 1 -maxdepth 1 ! -name build -exec rm -rf {} +
git -C "$root" archive "$commit" | tar -x -C "$tree"
# The same layout as a normal build (tree/build/x64), so that ccache finds earlier objects.
if [ ! -f "$tree/build/x64/CMakeCache.txt" ]; then
  cmake -S "$tree" -B "$tree/build/x64" -DCMAKE_TOOLCHAIN_FILE="$tree/cmake/mingw-x86_64.cmake" \
        -DCMAKE_BUILD_TYPE=Release -DNORQ_TESTS=OFF ${NORQ_CMAKE_ARGS:-} >/dev/null
fi
flock /tmp/norq-build.lock cmake --build "$tree/build/x64" -j2 --target NorqSetup

BUILD=$tree/build/x64
. "$root/scripts/harness.sh"
harness_start wine-reference
python3 "$root/tests/e2e/test_display_scale.py" "$BUILD" --make-reference "$out" "$BUILD/NorqSetup.exe"
echo "from $(git -C "$root" rev-parse --short "$commit"): $out"
