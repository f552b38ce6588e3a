"""The measurements of scripts/bench-setup-file.sh; runs inside its harness."""

import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from norq_e2e import Harness  # noqa: E402

FOLDER = r"C:\norq-bench\NorqREZ"
UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ"
RUN = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"


def payload_bytes(build):
    folder = os.path.join(build, "sample-payload")
    return sum(os.path.getsize(os.path.join(d, f)) for d, _, files in os.walk(folder) for f in files)


def sizes(label, build):
    program = os.path.join(build, "NorqSetup.exe")
    size, raw = os.path.getsize(program), payload_bytes(build)
    print("%-8s %s: %d bytes, payload %d bytes: %.2fx" % (label, program, size, raw, size / raw))


def silent_install(h, program):
    shutil.rmtree(h.unix_path(FOLDER), ignore_errors=True)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)
    t0 = time.monotonic()
    r = subprocess.run(["wine", program, "/S", "/NODESKTOPICON", "/NOSTARTMENU", "/D=" + FOLDER], env=h.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    elapsed = time.monotonic() - t0
    assert r.returncode == 0, (program, r.returncode)
    return elapsed


def main():
    release_root, build, compare, rounds = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4])
    h = Harness(build)
    compared = [root for root in compare.split(":") if root]
    sizes("release", os.path.join(release_root, "x86"))
    for root in compared:
        if os.path.isdir(os.path.join(root, "x86")):
            sizes("compare", os.path.join(root, "x86"))

    programs = [("this build", os.path.join(build, "NorqSetup.exe"))]
    programs += [(root, os.path.join(root, os.path.basename(build), "NorqSetup.exe")) for root in compared]
    times = {label: [] for label, _ in programs}
    silent_install(h, programs[0][1])  # a first run warms Wine's caches
    for _ in range(rounds):
        for label, program in programs:
            times[label].append(silent_install(h, program))
    for label, program in programs:
        ordered = sorted(times[label])
        print("silent installation, %s (%s): median %.3f s, lower quartile %.3f s, fastest %.3f s" %
              (label, program, statistics.median(ordered), ordered[len(ordered) // 4], ordered[0]))
    for label, _ in programs[1:]:
        print("ratio this build / %s: %.3f" % (label, statistics.median(times["this build"]) /
                                              statistics.median(times[label])))
    shutil.rmtree(h.unix_path(FOLDER.rsplit("\\", 1)[0]), ignore_errors=True)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)

    program = os.path.join(build, "NorqSetup.exe")
    windows = "Z:" + os.path.abspath(program).replace("/", "\\")
    r = subprocess.run(["wine", os.path.join(build, "bench", "bench_integrity.exe"), windows, "50"], env=h.env,
                       stdout=subprocess.PIPE, text=True)
    print(r.stdout.strip())


if __name__ == "__main__":
    main()
