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


def time_to_window(h, exe, name, size=None):
    """Seconds from start to the window on screen; ends the program afterwards."""
    t0 = time.monotonic()
    proc = h.start(exe)
    while True:
        wins = h.find_windows(name)
        if wins and (size is None or any(h.geometry(w)[2:] == size for w in wins)):
            elapsed = time.monotonic() - t0
            break
        if time.monotonic() - t0 > 60:
            raise AssertionError("%s did not show %s" % (exe, name))
        time.sleep(0.005)
    proc.kill()  # ours, by its id
    proc.wait()
    time.sleep(0.5)
    return elapsed


def load(h, proc, seconds):
    """CPU per second of wall time of a running program and of the prefix's wineserver."""
    server = wineserver_pid(h)
    c0, s0, t0 = cpu_seconds(proc.pid), cpu_seconds(server) if server else 0, time.monotonic()
    time.sleep(seconds)
    c1, s1, t1 = cpu_seconds(proc.pid), cpu_seconds(server) if server else 0, time.monotonic()
    proc.kill()
    proc.wait()
    time.sleep(0.5)
    return (c1 - c0) / (t1 - t0), (s1 - s0) / (t1 - t0)


def progress_page_load(h, seconds=12.0):
    shutil.rmtree(h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER), ignore_errors=True)
    proc, wizard = wd.start_setup(h)
    h.click(wizard, *wd.QUICK_INSTALL)
    h.move(wizard, 470, 320)  # pointer off the controls
    time.sleep(2.0)
    return load(h, proc, seconds)


def timers_load(h, timers, seconds=12.0):
    """The yardstick: a bare window running only the progress page's specified timers."""
    proc = h.start(timers)
    h.wait_window("TimersWindow")
    time.sleep(2.0)
    return load(h, proc, seconds)


def median(values):
    return statistics.median(values)


def compare(h, other, minimal, timers, rounds):
    """This build's program and another copy in turn, in one harness: the progress page's CPU
    against the bare timers window, and the start-up against the minimal window."""
    programs = {"this build": os.path.join(h.build, "NorqSetup.exe"), "other": other}
    pages = {name: [] for name in programs}
    starts = {name: [] for name in programs}
    bare, minimal_times = [], []
    h.wine("cmd", "/c", "exit", "0", check=False)  # warm the server and the file cache
    time_to_window(h, minimal, "MinimalWindow")
    for _ in range(rounds):
        own, server = timers_load(h, timers, seconds=8.0)
        bare.append(own + server)
        minimal_times.append(time_to_window(h, minimal, "MinimalWindow"))
        for name, program in programs.items():
            os.environ["NORQ_SETUP_PROGRAM"] = program
            starts[name].append(time_to_window(h, program, "CDlgSetup"))
            own, server = progress_page_load(h, seconds=8.0)
            pages[name].append((own, server))
    os.environ.pop("NORQ_SETUP_PROGRAM")
    print("bare timers window: %.2f%% of one core with its wineserver; minimal window start-up %.3f s "
          "(medians of %d)" % (median(bare) * 100, median(minimal_times), rounds))
    for name in programs:
        together = [a + b for a, b in pages[name]]
        print("%-10s progress page: setup process %.2f%%, wineserver %.2f%%, together %.2f%% = %.2fx the bare "
              "window; start-up %.3f s = %.2fx the minimal window"
              % (name + ":", median(a for a, _ in pages[name]) * 100, median(b for _, b in pages[name]) * 100,
                 median(together) * 100, median(together) / median(bare), median(starts[name]),
                 median(starts[name]) / median(minimal_times)))


def main():
    h = Harness(sys.argv[1])
    minimal, timers, rounds = sys.argv[2], sys.argv[3], int(sys.argv[4])
    if os.environ.get("NORQ_BENCH_COMPARE"):
        compare(h, os.path.abspath(os.environ["NORQ_BENCH_COMPARE"]), minimal, timers, rounds)
        return
    setup = os.path.join(h.build, "NorqSetup.exe")
    h.wine("cmd", "/c", "exit", "0", check=False)  # warm the server and the file cache
    time_to_window(h, minimal, "MinimalWindow")

    setup_times, minimal_times = [], []
    for _ in range(rounds):
        minimal_times.append(time_to_window(h, minimal, "MinimalWindow"))
        setup_times.append(time_to_window(h, setup, "CDlgSetup"))
    ratio = median(setup_times) / median(minimal_times)
    print("start-up to the language dialog: median %.3f s (runs %s)"
          % (median(setup_times), ", ".join("%.3f" % t for t in setup_times)))
    print("start-up of a minimal window:    median %.3f s (runs %s)"
          % (median(minimal_times), ", ".join("%.3f" % t for t in minimal_times)))
    print("ratio: %.2f (aim: at most 1.25)" % ratio)

    own, server = progress_page_load(h)
    bare_own, bare_server = timers_load(h, timers)
    print("progress page, setup process: %.2f%% of one core" % (own * 100))
    print("progress page, wineserver:    %.2f%% of one core" % (server * 100))
    print("bare timers window with its wineserver: %.2f%%; the page costs %.2fx that (aim: at most 1.15)"
          % ((bare_own + bare_server) * 100, (own + server) / (bare_own + bare_server)))


if __name__ == "__main__":
    main()
