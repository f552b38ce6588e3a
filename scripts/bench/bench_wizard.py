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
# Seconds each load is measured (the CPU times tick at 10 ms).
SECONDS = float(os.environ.get("NORQ_BENCH_SECONDS", "16"))
# What a comparison measures: "startup", "page" or both.
PARTS = os.environ.get("NORQ_BENCH_PART", "startup page").split()
PRODUCT_FOLDER = r"Norqworks\NorqREZ"


def cpu_seconds(pid, thread=None):
    """CPU seconds of a process, or of one of its threads (Wine runs a program's first thread,
    its windows' thread here, as the process's first task)."""
    path = "/proc/%d/task/%d/stat" % (pid, thread) if thread else "/proc/%d/stat" % pid
    fields = open(path).read().rsplit(")", 1)[1].split()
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


# The language dialog's title: the product's name, or its class in programs before it had one.
SETUP_TITLES = ("NorqREZ Setup", "CDlgSetup")


def time_to_window(h, exe, title, size=None):
    """Seconds from start to a window of that title on screen; ends the program afterwards.
    By title alone, which X tells at once: asking Windows for a window's class costs a process."""
    titles = (title,) if isinstance(title, str) else title
    t0 = time.monotonic()
    proc = h.start(exe)
    while True:
        wins = [w for t in titles for w in h.find_titled(t)]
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


def load(h, proc, seconds):
    """CPU per second of wall time of a running program, of its windows' thread, and of the
    prefix's wineserver."""
    server = wineserver_pid(h)
    def sample():
        return (cpu_seconds(proc.pid), cpu_seconds(proc.pid, proc.pid), cpu_seconds(server) if server else 0,
                time.monotonic())
    c0, w0, s0, t0 = sample()
    time.sleep(seconds)
    c1, w1, s1, t1 = sample()
    proc.kill()
    proc.wait()
    time.sleep(0.5)
    return (c1 - c0) / (t1 - t0), (w1 - w0) / (t1 - t0), (s1 - s0) / (t1 - t0)


def progress_page_load(h, seconds=SECONDS):
    shutil.rmtree(h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER), ignore_errors=True)
    proc, wizard = wd.start_setup(h)
    h.click(wizard, *wd.QUICK_INSTALL)
    h.move(wizard, 470, 320)  # pointer off the controls
    time.sleep(2.0)
    return load(h, proc, seconds)


def timers_load(h, timers, seconds=SECONDS):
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
    programs = {"this build": os.path.join(h.build, "NorqSetup.exe")}
    for path in other.split(":"):  # several: each named by its folder
        programs[os.path.basename(os.path.dirname(os.path.abspath(path)))] = os.path.abspath(path)
    pages = {name: [] for name in programs}
    starts = {name: [] for name in programs}
    bare, minimal_times = [], []
    h.wine("cmd", "/c", "exit", "0", check=False)  # warm the server and the file cache
    time_to_window(h, minimal, "MinimalWindow")
    for _ in range(rounds):
        if "page" in PARTS:
            own, _, server = timers_load(h, timers, seconds=SECONDS)
            bare.append((own, server))
        if "startup" in PARTS:
            minimal_times.append(time_to_window(h, minimal, "MinimalWindow"))
        for name, program in programs.items():
            os.environ["NORQ_SETUP_PROGRAM"] = program
            if "startup" in PARTS:
                starts[name].append(time_to_window(h, program, SETUP_TITLES))
            if "page" in PARTS:
                pages[name].append(progress_page_load(h, seconds=SECONDS))
    os.environ.pop("NORQ_SETUP_PROGRAM")
    if "page" in PARTS:
        yard = [a + b for a, b in bare]
        print("bare timers window: %.2f%% of one core, with its wineserver %.2f%% (medians of %d)"
              % (median(a for a, _ in bare) * 100, median(yard) * 100, rounds))
        for name in programs:
            # The page: the window's thread and the wineserver; the process adds the install worker.
            page = [w + s for _, w, s in pages[name]]
            whole = [p + s for p, _, s in pages[name]]
            print("%-13s progress page: window thread %.2f%%, whole process %.2f%%, wineserver %.2f%%; "
                  "page %.2fx the bare window (runs %s), with the install worker %.2fx"
                  % (name + ":", median(w for _, w, _ in pages[name]) * 100, median(p for p, _, _ in pages[name]) * 100,
                     median(s for _, _, s in pages[name]) * 100, median(page) / median(yard),
                     " ".join("%.2f" % (p / y) for p, y in zip(page, yard)), median(whole) / median(yard)))
    if "startup" in PARTS:
        print("minimal window start-up: %.3f s (median of %d)" % (median(minimal_times), rounds))
        for name in programs:
            print("%-13s start-up %.3f s = %.2fx the minimal window (runs %s)"
                  % (name + ":", median(starts[name]), median(starts[name]) / median(minimal_times),
                     " ".join("%.2fx" % (t / m) for t, m in zip(starts[name], minimal_times))))


def main():
    h = Harness(sys.argv[1])
    minimal, timers, rounds = sys.argv[2], sys.argv[3], int(sys.argv[4])
    if os.environ.get("NORQ_BENCH_COMPARE"):
        compare(h, os.environ["NORQ_BENCH_COMPARE"], minimal, timers, rounds)
        return
    setup = os.path.join(h.build, "NorqSetup.exe")
    h.wine("cmd", "/c", "exit", "0", check=False)  # warm the server and the file cache
    time_to_window(h, minimal, "MinimalWindow")

    setup_times, minimal_times = [], []
    for _ in range(rounds):
        minimal_times.append(time_to_window(h, minimal, "MinimalWindow"))
        # The language dialog: the program's first window.
        setup_times.append(time_to_window(h, setup, SETUP_TITLES))
    ratio = median(setup_times) / median(minimal_times)
    print("start-up to the language dialog: median %.3f s (runs %s)"
          % (median(setup_times), ", ".join("%.3f" % t for t in setup_times)))
    print("start-up of a minimal window:    median %.3f s (runs %s)"
          % (median(minimal_times), ", ".join("%.3f" % t for t in minimal_times)))
    print("ratio: %.2f (aim: at most 1.25)" % ratio)

    own, window, server = progress_page_load(h)
    bare_own, _, bare_server = timers_load(h, timers)
    print("progress page, setup process: %.2f%% of one core, its window thread %.2f%%" % (own * 100, window * 100))
    print("progress page, wineserver:    %.2f%% of one core" % (server * 100))
    print("bare timers window with its wineserver: %.2f%%; the page (window thread and wineserver) costs %.2fx "
          "that (aim: at most 1.15), the whole process %.2fx"
          % ((bare_own + bare_server) * 100, (window + server) / (bare_own + bare_server),
             (own + server) / (bare_own + bare_server)))


if __name__ == "__main__":
    main()
