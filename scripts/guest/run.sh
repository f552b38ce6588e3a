#!/usr/bin/env bash
# Tests the shipped 32-bit program where it can run: in a 32-bit Debian guest (scripts/guest/
# image.sh) booted with qemu-system-i386. The guest sees the source tree read-only at its host
# path, copies the 32-bit build to its own disk, runs the project's own harness and scripts
# there (scripts/guest/inside.sh), writes the results to a share and powers off.
#   run.sh e2e BUILD_ROOT NAME...  the end-to-end scripts tests/e2e/NAME.py against
#                                  BUILD_ROOT/x86/NorqSetup.exe; each one's output and exit code
#                                  land in BUILD_ROOT/guest32/results
#   run.sh all BUILD_ROOT [ARG...] every test of BUILD_ROOT/x86 with ctest (make test-32), but
#                                  the release.* checks, which need the host's tools; ARGs go
#                                  to ctest (for example -R Payload)
#   run.sh result BUILD_ROOT NAME  prints one end-to-end script's result and exits with its code
# Where this machine cannot run the guest, it says why in one line and exits 77 (ctest: skipped).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
src=$(cd "$here/../.." && pwd)
mode=${1:?usage: run.sh e2e|all|result BUILD_ROOT [NAME...]}
root=$(cd "${2:?the build root}" && pwd)
shift 2
out=$root/guest32/results

if [ "$mode" = result ]; then
  name=${1:?the name of the test}
  if [ -f "$out/skipped" ]; then
    cat "$out/skipped"
    exit 77
  fi
  if [ ! -f "$out/$name.rc" ]; then
    echo "guest32: no result for $name: the guest did not run it (see guest32.boot)"
    exit 1
  fi
  cat "$out/$name.log"
  exit "$(cat "$out/$name.rc")"
fi

rm -rf "$out"
mkdir -p "$out"
skip() {
  echo "guest32: $*; the 32-bit program's tests in the guest do not run" | tee "$out/skipped"
  exit 77
}
[ -f "$root/x86/NorqSetup.exe" ] || { echo "guest32: $root/x86/NorqSetup.exe is not built" >&2; exit 1; }
command -v qemu-system-i386 >/dev/null 2>&1 || skip "qemu-system-i386 is not installed (scripts/setup.sh installs it)"
if ! image=$(bash "$here/image.sh" --cached); then
  why=$(bash "$here/image.sh" --why) || skip "no guest image, and this machine cannot build one: $why"
  started=$(date +%s)
  image=$(nice -n 10 bash "$here/image.sh" | tail -1)
  echo "guest32: image built in $(( $(date +%s) - started )) s: $image"
fi

{
  printf 'NORQ_SRC=%q\nNORQ_BUILD_ROOT=%q\nNORQ_MODE=%q\nNORQ_TESTS=%q\n' "$src" "$root" "$mode" "$*"
} >"$out/job"

# TCG unless asked otherwise (NORQ_GUEST_ACCEL=kvm where the host has it). qemu 7.2's TCG with
# SMAP kills every Wine process at its first return to user mode, so the CPU has no SMAP.
accel=${NORQ_GUEST_ACCEL:-tcg,thread=multi}
console=$root/guest32/console.log
started=$(date +%s)
rc=0
timeout "${NORQ_GUEST_TIMEOUT:-5400}" nice -n 10 qemu-system-i386 \
  -accel "$accel" -machine pc -cpu max,-smap -smp 2 -m 1G \
  -nodefaults -display none -vga none -no-reboot -nic none \
  -serial "file:$console" -monitor none \
  -kernel "$image/vmlinuz" -initrd "$image/initrd.img" \
  -append "root=/dev/vda rw rootfstype=ext4 console=ttyS0 init=/sbin/norq-init panic=-1 quiet" \
  -drive "file=$image/root.ext4,format=raw,if=virtio,snapshot=on" \
  -virtfs "local,path=$src,mount_tag=tree,security_model=none,readonly=on" \
  -virtfs "local,path=$root/x86,mount_tag=build,security_model=none,readonly=on" \
  -virtfs "local,path=$out,mount_tag=out,security_model=none" || rc=$?
echo "guest32: the guest ran $(( $(date +%s) - started )) s"
[ -f "$out/guest.log" ] && cat "$out/guest.log"
if [ ! -f "$out/guest.rc" ]; then
  echo "guest32: the guest did not finish its job (qemu exit $rc); its console:"
  tail -40 "$console"
  exit 1
fi
if [ "$mode" = all ]; then
  exit "$(cat "$out/guest.rc")"
fi
missing=0
for name in "$@"; do
  [ -f "$out/$name.rc" ] || { echo "guest32: no result for $name"; missing=1; }
done
exit $missing
