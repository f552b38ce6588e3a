#!/usr/bin/env bash
# Installs what the build and the tests need on a Debian 12 machine, only when missing.
# Idempotent: a second run finds everything and prints nothing.
#
# The release program is 32-bit (mingw-w64 i686). Machines whose kernel runs no 32-bit user
# code cannot run wine32, so the tests run a 64-bit build of the same sources under wine64,
# and the 32-bit program in a 32-bit guest under full emulation: qemu, and what builds the
# guest's image from Debian's packages (scripts/guest/image.sh).
set -euo pipefail

have_pkg() { dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'; }
need=()
for p in cmake make python3 g++-mingw-w64-i686 g++-mingw-w64-x86-64 binutils-mingw-w64-i686 \
         binutils-mingw-w64-x86-64 wine wine64 xvfb xdotool x11-utils imagemagick \
         fonts-wqy-microhei fonts-liberation googletest osslsigncode openssl python3-yaml libz-mingw-w64-dev \
         qemu-system-x86 qemu-user-static debootstrap e2fsprogs; do
  have_pkg "$p" || need+=("$p")
done

if [ ${#need[@]} -gt 0 ]; then
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq >/dev/null
  apt-get install -y -qq --no-install-recommends "${need[@]}" >/dev/null 2>&1
fi
