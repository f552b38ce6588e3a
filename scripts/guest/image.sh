#!/usr/bin/env bash
# Builds the 32-bit Debian 12 guest in which the shipped 32-bit program is tested
# (scripts/guest/run.sh), from nothing and with Debian's packages only. Needs root on a Debian
# 12 x86_64 machine with debootstrap, qemu-user-static and e2fsprogs (scripts/setup.sh).
#
# The image is cached outside the clone, keyed by a hash of this recipe, so a machine that has
# built it once skips the build:  $NORQ_GUEST_CACHE/<hash>/{vmlinuz,initrd.img,root.ext4}
# (default cache /var/cache/norq-guest). Prints that folder on its last line.
#   image.sh           builds the image when the cache has none
#   image.sh --cached  prints the folder only when the image is there; exit 1 otherwise
#   image.sh --why     prints in one line why this machine cannot build it; exit 1 if it can't
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${NORQ_GUEST_CACHE:-/var/cache/norq-guest}
mirror=${NORQ_GUEST_MIRROR:-http://deb.debian.org/debian}
suite=bookworm
# The guest's packages. wine32 runs the program; Xvfb, xdotool, x11-utils and imagemagick are
# what the harness and the end-to-end scripts drive it with; the fonts are the ones the harness
# maps the interface faces to; cmake brings ctest for a run of every test (make test-32).
packages=(wine wine32 fonts-liberation fonts-wqy-microhei xvfb xdotool x11-utils imagemagick
          python3 cmake iproute2 kmod procps)
kernel=linux-image-686

key=$(cat "$here/image.sh" "$here/init.sh" | sha256sum | cut -c1-16)
image=$cache/$key

why_not() {
  [ "$(id -u)" = 0 ] || { echo "building it needs root"; return; }
  local tool
  for tool in debootstrap qemu-i386-static mkfs.ext4 qemu-system-i386; do
    command -v "$tool" >/dev/null 2>&1 || { echo "$tool is not installed (scripts/setup.sh installs it)"; return; }
  done
}

case ${1:-} in
  --cached)
    [ -f "$image/ready" ] && { echo "$image"; exit 0; }
    exit 1 ;;
  --why)
    reason=$(why_not)
    [ -n "$reason" ] && { echo "$reason"; exit 1; }
    exit 0 ;;
esac

if [ -f "$image/ready" ]; then
  echo "$image"
  exit 0
fi
reason=$(why_not)
if [ -n "$reason" ]; then
  echo "guest image: $reason" >&2
  exit 1
fi

mkdir -p "$cache"
# One build at a time on this machine; a second caller waits and then finds the image.
exec 9>"$cache/.lock"
flock 9
if [ -f "$image/ready" ]; then
  echo "$image"
  exit 0
fi

work=$(mktemp -d "$cache/build.XXXXXX")
root=$work/root
binfmt=/proc/sys/fs/binfmt_misc
handler=
cleanup() {
  local m
  for m in proc sys; do
    mountpoint -q "$root/$m" 2>/dev/null && umount -l "$root/$m"
  done
  [ -n "$handler" ] && [ -f "$binfmt/$handler" ] && echo -1 >"$binfmt/$handler"
  cp "$work"/*.log "$cache/" 2>/dev/null || true  # the last build's logs
  if grep -qs " $work/" /proc/mounts; then
    echo "guest image: $work is left behind: something is still mounted in it" >&2
  else
    rm -rf "$work"
  fi
}
trap cleanup EXIT
step() { echo "guest image: $* ($(date +%T))" >&2; }

# This kernel runs no 32-bit code: the i386 steps in the chroot run under user-mode qemu.
# Debian registers no handler for i386 on amd64, so one of our own is registered for the build
# (F: the interpreter is opened now, so it works inside the chroot) and removed afterwards.
mountpoint -q "$binfmt" || mount -t binfmt_misc binfmt_misc "$binfmt"
if ! grep -qs '^interpreter .*qemu-i386' "$binfmt"/*; then
  handler=norq-i386
  [ -f "$binfmt/$handler" ] && echo -1 >"$binfmt/$handler"
  printf '%s' ":$handler:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:/usr/bin/qemu-i386-static:F" \
    >"$binfmt/register"
fi

step "debootstrap --arch=i386 --variant=minbase $suite"
debootstrap --arch=i386 --variant=minbase "$suite" "$root" "$mirror" >"$work/debootstrap.log" 2>&1 \
  || { tail -20 "$work/debootstrap.log" >&2; exit 1; }

mount -t proc proc "$root/proc"
mount -t sysfs sysfs "$root/sys"
# debootstrap made the device nodes the package scripts need.
printf '#!/bin/sh\nexit 101\n' >"$root/usr/sbin/policy-rc.d"
chmod +x "$root/usr/sbin/policy-rc.d"
install_packages() {
  step "apt-get install $*"
  chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive LC_ALL=C \
    apt-get install -y -q --no-install-recommends -o Dpkg::Options::=--force-confold \
    "$@" >>"$work/apt.log" 2>&1 \
    || { tail -30 "$work/apt.log" >&2; exit 1; }
}
install_packages "${packages[@]}"
# The root file system is a virtio disk, ext4: the initramfs holds just what mounts it (every
# module of the default set costs minutes under user-mode qemu). The kernel comes last, so that
# the initramfs is made once.
mkdir -p "$root/etc/initramfs-tools/conf.d"
echo MODULES=list >"$root/etc/initramfs-tools/conf.d/norq-guest"
printf 'virtio_pci\nvirtio_blk\next4\ncrc32c_generic\n' >>"$root/etc/initramfs-tools/modules"
install_packages "$kernel"
chroot "$root" apt-get clean
rm -f "$root/usr/sbin/policy-rc.d"
umount "$root/proc" "$root/sys"

step "system files"
install -m 755 "$here/init.sh" "$root/sbin/norq-init"
echo norq-guest >"$root/etc/hostname"
printf '127.0.0.1\tlocalhost\n127.0.1.1\tnorq-guest\n' >"$root/etc/hosts"
rm -rf "$root"/usr/share/doc/* "$root"/usr/share/man/* "$root"/var/lib/apt/lists/*
mkdir -p "$work/out"
cp "$(ls "$root"/boot/vmlinuz-* | sort -V | tail -1)" "$work/out/vmlinuz"
cp "$(ls "$root"/boot/initrd.img-* | sort -V | tail -1)" "$work/out/initrd.img"

# Room for the prefixes and the tests' files; the file is sparse, and each run writes to a
# throw-away overlay, so the cached image never changes.
step "mkfs.ext4 -d"
truncate -s 8G "$work/out/root.ext4"
mkfs.ext4 -q -F -L norq-root -E root_owner=0:0 -d "$root" "$work/out/root.ext4"
rm -rf "$root"
date -u +%FT%TZ >"$work/out/ready"
mv "$work/out" "$image"
step "ready: $image"
echo "$image"
