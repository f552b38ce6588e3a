"""The measurements of scripts/bench-wizard.sh; runs inside its harness."""

import os
import shutil
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "e2e"))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

TICKS = os.sysconf("SC_CLK_TCK")
PRODUCT_FOLDER = r"Norqworks\NorqREZ"


def cpu_seconds(pid):
    fields = open("/proc/%d/stat" % pid).read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS  # utime + stime


def wineserver_pid(h):
    out = subprocess.run(["pgrep", "-f", "-x", h.env["WINESERVER"] + ".*"], stdout=subprocess.PIPE, text=True)
    # Other prefixes have wineservers of their own: ours is the one started for our prefix.
    for pid in (int(p) for p in out.stdout.split()):
        try:
            environ = open("/proc/%d/environ" % pid, "rb").read().split(b"\0")
        except OSError:
            continue
        if ("WINEPREFIX=" + h.prefix).encode() in environ:
            return pid
    return None


def time_to_window(h, exe, title, size=None):
    """Seconds from start to a window of that title on screen; ends the program afterwards.
    By title alone, which X tells at once: asking Windows for a window's class costs a process."""
    t0 = time.monotonic()
    proc = h.start(exe)
    while True:
        wins = h.find_titled(title)
        if wins and (size is None or any(h.geometry(w)[2:] == size for w in wins)):
            elapsed = time.monotonic() - t0
            break
        if time.monotonic() - t0 > 60:
            raise AssertionError("%s did not show %s" % (exe, title))
        time.sleep(0.005)
    proc.kill()  # ours, by its id
    proc.wait()
    time.sleep(0.5)
    return elapsed


def progress_page_load(h, seconds=12.0):
    shutil.rmtree(h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER), ignore_errors=True)
    proc, wizard = wd.start_setup(h)
    h.click(wizard, *wd.QUICK_INSTALL)
    h.move(wizard, 470, 320)  # pointer off the controls
    time.sleep(2.0)
    server = wineserver_pid(h)
    c0, s0, t0 = cpu_seconds(proc.pid), cpu_seconds(server) if server else 0, time.monotonic()
    time.sleep(seconds)
    c1, s1, t1 = cpu_seconds(proc.pid), cpu_seconds(server) if server else 0, time.monotonic()
    proc.kill()
    proc.wait()
    time.sleep(0.5)
    return (c1 - c0) / (t1 - t0), (s1 - s0) / (t1 - t0)


def compare(h, other, rounds):
    """The progress page of this build's program and of another copy, in turn, in one harness."""
    programs = {"this build": os.path.join(h.build, "NorqSetup.exe"), "other": other}
    loads = {name: [] for name in programs}
    for _ in range(rounds):
        for name, program in programs.items():
            os.environ["NORQ_SETUP_PROGRAM"] = program
            own, server = progress_page_load(h, seconds=8.0)
            loads[name].append((own * 100, server * 100))
    os.environ.pop("NORQ_SETUP_PROGRAM")
    for name, runs in loads.items():
        print("progress page, %-10s setup process %.2f%%, wineserver %.2f%%, together %.2f%% (medians of %d)"
              % (name + ":", statistics.median(a for a, _ in runs), statistics.median(b for _, b in runs),
                 statistics.median(a + b for a, b in runs), len(runs)))


def main():
    h = Harness(sys.argv[1])
    minimal, rounds = sys.argv[2], int(sys.argv[3])
    if os.environ.get("NORQ_BENCH_COMPARE"):
        compare(h, os.path.abspath(os.environ["NORQ_BENCH_COMPARE"]), rounds)
        return
    setup = os.path.join(h.build, "NorqSetup.exe")
    h.wine("cmd", "/c", "exit", "0", check=False)  # warm the server and the file cache
    time_to_window(h, minimal, "MinimalWindow")

    setup_times, minimal_times = [], []
    for _ in range(rounds):
        minimal_times.append(time_to_window(h, minimal, "MinimalWindow"))
        # The language dialog: the program's first window.
        setup_times.append(time_to_window(h, setup, "NorqREZ Setup"))
    ratio = statistics.median(setup_times) / statistics.median(minimal_times)
    print("start-up to the language dialog: median %.3f s (runs %s)"
          % (statistics.median(setup_times), ", ".join("%.3f" % t for t in setup_times)))
    print("start-up of a minimal window:    median %.3f s (runs %s)"
          % (statistics.median(minimal_times), ", ".join("%.3f" % t for t in minimal_times)))
    print("ratio: %.2f (aim: at most 1.30)" % ratio)

    own, server = progress_page_load(h)
    print("progress page, setup process: %.2f%% of one core (aim: well under 5%%)" % (own * 100))
    print("progress page, wineserver:    %.2f%% of one core" % (server * 100))


if __name__ == "__main__":
    main()
