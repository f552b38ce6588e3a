#!/bin/sh
# First process of the test guest (baked into the image as /sbin/norq-init). It mounts the
# shares the host gives (scripts/guest/run.sh), runs the job left in the results share with the
# project's own scripts, and powers the guest off whatever happens.
PATH=/usr/sbin:/usr/bin:/sbin:/bin
export PATH
mount -t proc proc /proc
mount -t sysfs sysfs /sys
mount -t devtmpfs devtmpfs /dev 2>/dev/null
mkdir -p /dev/pts /dev/shm
mount -t devpts devpts /dev/pts
mount -t tmpfs tmpfs /dev/shm
mount -t tmpfs tmpfs /tmp
mount -t tmpfs tmpfs /run
mount -o remount,rw /
ip link set lo up
modprobe 9pnet_virtio
modprobe 9p
opts=trans=virtio,version=9p2000.L,msize=262144
mkdir -p /mnt/out
if mount -t 9p -o "$opts" out /mnt/out && [ -f /mnt/out/job ]; then
  . /mnt/out/job
  mkdir -p "$NORQ_SRC"
  if mount -t 9p -o "$opts,ro" tree "$NORQ_SRC"; then
    /bin/bash "$NORQ_SRC/scripts/guest/inside.sh" >/mnt/out/guest.log 2>&1
    echo "$?" >/mnt/out/guest.rc
  fi
else
  echo "norq-init: no job in the results share" >/dev/console
fi
sync
umount /mnt/out 2>/dev/null
echo o >/proc/sysrq-trigger
sleep 60
