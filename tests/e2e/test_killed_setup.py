"""The setup program is killed (kill -9 of the Wine process) at points of the environment check
and of the extraction over an earlier installation. A kill in the check must leave every file
whole under its own name at once, without a rerun; after kills in the extraction a rerun that is
stopped must bring every file of the earlier installation back byte for byte, with no backup or
working copy beside it. A last run to the end must leave the new installation complete, with no
copy of any kind behind.

A file named "hotshim" where the payload needs a folder makes entry 19 impossible to place, so
each run ends at that entry's question, where the user stops it (or the test kills it)."""

import os
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

INSTALL_DIR = r"C:\norq-e2e-killed\NorqREZ"
BIG = "Norq_REZ.dll"                 # entry 17: large, so its copies take a while
BIG_SIZE = 160 * 1024 * 1024
BLOCKER = "hotshim"                  # a file where entry 19 needs a folder


def earlier_installation(target):
    """Writes the earlier installation; returns {relative path: bytes}."""
    shutil.rmtree(target, ignore_errors=True)
    files = {}
    for name in wd.MANIFEST:
        if name.startswith(BLOCKER):
            continue
        if name == BIG:
            block = bytes(range(256)) * 4096
            data = b"earlier big file\n" + block * (BIG_SIZE // len(block))
        else:
            data = ("earlier %s\n" % name).encode() * 50
        files[name.replace("\\", "/")] = data
    files[BLOCKER] = b"a file where a folder should be"
    files["uninstall.ini"] = b"[File]\r\nFileCount=23\r\n"
    for rel, data in files.items():
        path = os.path.join(target, rel)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
    return files


def start_install(h):
    """Starts the setup, chooses the folder and agrees to overwrite it."""
    proc, wizard = wd.start_setup(h)
    wd.choose_path(h, wizard, INSTALL_DIR)
    h.click(wizard, *wd.INSTALL)
    question = h.wait_window("MessageBoxWnd", timeout=30)
    h.click(question, *wd.box_button(h, question, "yes"))
    return proc, wizard


def kill(proc, label, state):
    os.kill(proc.pid, signal.SIGKILL)
    proc.wait(timeout=30)
    print("killed %s: %s" % (label, state))
    time.sleep(1)  # the server lets go of the process's windows and handles


def kill_when(h, proc, target, condition, label, timeout=90):
    """Kills the setup process the moment condition(target) holds."""
    end = time.time() + timeout
    while time.time() < end:
        state = condition(target)
        if state:
            kill(proc, label, state)
            return
        time.sleep(0.005)
    proc.kill()
    h.screenshot(os.path.join(h.build, "e2e-killed-setup.png"))
    raise AssertionError("never reached: %s; folder: %s" % (label, sorted(os.listdir(target))))


def size(path):
    try:
        return os.path.getsize(path)
    except OSError:
        return None


def big_file_touched(target):
    """The big file is missing, shorter than it was, or has a second name beside it."""
    n = size(os.path.join(target, BIG))
    if n is None or n < BIG_SIZE:
        return "big file %s bytes" % n
    if any(name.startswith(BIG + "tempFileNorqcheck") for name in os.listdir(target)):
        return "big file moved aside"
    return None


def kill_in_check(h, target, earlier, after):
    """Kills the setup `after` seconds into the check, or sooner should the big file ever be
    touched; then, with no rerun, the big file must be whole under its own name."""
    proc, _ = start_install(h)
    end = time.time() + after
    state = None
    while time.time() < end and not state:
        state = big_file_touched(target)
        time.sleep(0.002)
    kill(proc, "%.2f s into the check" % after, state or "nothing touched")
    path = os.path.join(target, BIG)
    got = open(path, "rb").read() if os.path.exists(path) else None
    assert got == earlier[BIG], "killed in the check, %s is %s" % (
        BIG, "missing" if got is None else "%d bytes, not the original %d" % (len(got), len(earlier[BIG])))
    moved = [n for n in os.listdir(target) if "tempFileNorqcheck" in n]
    assert not moved, moved


def big_backup_being_copied(target):
    """The extraction is saving the big file: a copy of it has appeared beside it."""
    for name in os.listdir(target):
        if name.startswith(BIG) and name != BIG and not name.endswith("check"):
            return "%s at %s bytes" % (name, size(os.path.join(target, name)))
    return None


def question_up(h):
    return lambda target: "question shown" if h.find_windows("MessageBoxWnd") else None


def stop_at_blocker(h, proc, wizard):
    """The installation reaches entry 19; the user closes the box and says yes to stopping."""
    wd.stop_installation(h, timeout=120)
    time.sleep(4)  # rollback, then two seconds to the failure page
    h.click(wizard, *wd.EXIT)
    h.wait_gone(wizard)
    assert wd.wait_exit(proc) == 0


def compare(target, earlier, label):
    for rel, data in earlier.items():
        if rel == "uninstall.ini":
            continue  # the record keeps the keys a run wrote
        path = os.path.join(target, rel)
        got = open(path, "rb").read() if os.path.exists(path) else None
        assert got == data, "%s: %s is %s" % (label, rel, "missing" if got is None else "%d bytes, not the original %d" % (len(got), len(data)))
    # A backup left beside its original would be taken for the original by a later run.
    copies = [f for _, _, files in os.walk(target) for f in files if "tempFileNorq" in f]
    assert not copies, "%s: copies left: %s" % (label, copies)
    print("%s: every original is back, and nothing else" % label)


def main():
    h = Harness(sys.argv[1])
    target = h.unix_path(INSTALL_DIR)
    earlier = earlier_installation(target)
    try:
        # 1. Killed in the check, at several moments: the big file is never touched.
        for after in (0.05, 0.2, 0.6, 1.5):
            kill_in_check(h, target, earlier, after)
        proc, wizard = start_install(h)
        stop_at_blocker(h, proc, wizard)
        compare(target, earlier, "after kills during the check")

        # 2. Killed while the extraction saves the big file (entries 0 to 16 are new by then),
        #    then killed again at entry 19's question; then stopped.
        proc, _ = start_install(h)
        kill_when(h, proc, target, big_backup_being_copied, "during the backup of entry 17")
        proc, _ = start_install(h)
        kill_when(h, proc, target, question_up(h), "at entry 19's question", timeout=120)
        proc, wizard = start_install(h)
        stop_at_blocker(h, proc, wizard)
        compare(target, earlier, "after kills during the extraction")

        # 3. With the obstacle gone a run goes to the end: the new installation, no copies.
        os.remove(os.path.join(target, BLOCKER))
        proc, wizard = start_install(h)
        end = time.time() + 120
        while not _finished(target):
            assert time.time() < end, "the last run did not finish"
            assert not h.find_windows("MessageBoxWnd"), "the last run asked a question"
            time.sleep(0.5)
        time.sleep(5)  # options, then two seconds to the success page
        wd.finish_and_close_product(h, wizard, proc)
        wd.assert_installed(h, target)
    finally:
        shutil.rmtree(os.path.dirname(target), ignore_errors=True)
    print("1 passed, 0 failed")


def _finished(target):
    """The last entry is in place and no backup remains: the run is done with its files."""
    record = os.path.join(target, "uninstall.ini")
    try:
        text = open(record, "rb").read()
    except OSError:
        return False
    return b"File_22=" in text and not any("tempFileNorqinst" in f for _, _, fs in os.walk(target) for f in fs)


if __name__ == "__main__":
    main()
