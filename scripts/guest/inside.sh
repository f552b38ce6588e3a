#!/usr/bin/env bash
# Runs inside the test guest as root (started by its first process, scripts/guest/init.sh),
# with the source tree mounted read-only at its host path and the job in /mnt/out/job
# (scripts/guest/run.sh). Uses the project's own harness: here Debian's wine32 runs the
# 32-bit build, in a 32-bit prefix as on 32-bit Windows.
set -u
. /mnt/out/job
out=/mnt/out
# Every step with its time, for a run that hangs or is slow: the host can read it meanwhile.
exec 8>"$out/trace.log"
BASH_XTRACEFD=8
PS4='+ $(date +%T) '
set -x
echo "guest: $(uname -srm), $(nproc) CPUs, $(free -m | awk '/^Mem:/ {print $2}') MB, $(wine --version 2>/dev/null)"

# A program started from the 9p share crashes at its first instruction: the 32-bit build is
# copied to the guest's disk and mounted where the host has it, so that its paths hold here.
mkdir -p /mnt/build /var/norq/x86
mount -t 9p -o trans=virtio,version=9p2000.L,msize=262144,ro build /mnt/build || exit 1
copy=(--exclude='./wine-*' --exclude='./guest32' --exclude='./e2e-*' --exclude='./planting-run'
      --exclude='*.obj' --exclude='*.o' --exclude='*.a' --exclude='CMakeFiles')
[ "$NORQ_MODE" = all ] || copy+=(--exclude='./tests' --exclude='./googletest' --exclude='./bench')
tar -C /mnt/build "${copy[@]}" -cf - . | tar -C /var/norq/x86 -xf - || exit 1
umount /mnt/build
mkdir -p "$NORQ_BUILD_ROOT/x86"
mount --bind /var/norq/x86 "$NORQ_BUILD_ROOT/x86" || exit 1
echo "guest: $(du -sm /var/norq/x86 | cut -f1) MB of the 32-bit build copied to the guest's disk"

export BUILD=$NORQ_BUILD_ROOT HOME=/root PYTHONDONTWRITEBYTECODE=1
# The pictures the scripts take come back with the results.
export NORQ_SCREENSHOT_DIR=$out/pictures
cd "$NORQ_SRC" || exit 1
. scripts/wine-choice.sh
. scripts/harness.sh
started=$(date +%s)
harness_start wine-test
echo "guest: harness ready in $(( $(date +%s) - started )) s: $NORQ_WINE_KIND, $WINEARCH prefix, $BUILD"
if [ "$NORQ_ARCH" != x86 ]; then
  echo "guest: the harness did not take the 32-bit program"
  exit 1
fi

if [ "$NORQ_MODE" = all ]; then
  # shellcheck disable=SC2086 # further ctest arguments, given to run.sh
  ctest --test-dir "$BUILD" -E '^release\.' --output-on-failure --timeout 900 --repeat until-pass:2 $NORQ_TESTS
  exit $?
fi

# Each script runs as ctest runs it on the host (a failure once more: under load Wine now and
# then fails to start a process), and its output and exit code go back to the host.
for name in $NORQ_TESTS; do
  for attempt in 1 2; do
    started=$(date +%s)
    timeout 1500 python3 "$NORQ_SRC/tests/e2e/$name.py" "$BUILD" >"$out/$name.log" 2>&1
    rc=$?
    echo "guest: $name: exit $rc in $(( $(date +%s) - started )) s (attempt $attempt)"
    [ $rc = 0 ] && break
    cp "$out/$name.log" "$out/$name.attempt$attempt.log"
    # Nothing a failed attempt left running may meet the next one (one setup at a time).
    "$WINESERVER" -k >/dev/null 2>&1
    "$WINESERVER" -p
    wine cmd /c exit 0 >/dev/null 2>&1
  done
  echo "$rc" >"$out/$name.rc"
done
exit 0
