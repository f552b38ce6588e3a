#!/usr/bin/env python3
"""A person who started the installation into the wrong folder cancels it, at about 10 %, 50 %
and 90 % of its files, each time another way (the close button, Escape, Alt+F4): the question
"stop the installation?" comes first (No goes on), Yes rolls back and the failure page shows.
The folder held an earlier installation: afterwards every earlier file is back byte for byte,
nothing the run wrote stays, and no backup or working copy is left.
usage: test_cancel_installation.py BUILD_DIR
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

STARTED = []  # the setup programs this script started

TARGET = r"C:\norq-e2e-cancel"
CLOSE_BUTTON = (463, 14)
# How many of the 23 files are new when the user cancels, and how.
RUNS = [(2, "close button"), (11, "Escape"), (20, "alt+F4")]


def earlier_installation(folder):
    """An earlier version of every file, and the record it left."""
    earlier = {}
    for name in wd.MANIFEST:
        path = os.path.join(folder, name.replace("\\", "/"))
        os.makedirs(os.path.dirname(path), exist_ok=True)
        earlier[name.replace("\\", "/")] = ("earlier " + name).encode()
    earlier["uninstall.ini"] = b"[File]\r\nFile_0=Veneer-REZ.dll\r\nFileCount=23\r\n"
    earlier["norqconfig.ini"] = b"[NORQCONFIG]\r\nLanguage=4\r\n"
    for name, data in earlier.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return earlier


def contents(folder):
    found = {}
    for d, _, files in os.walk(folder):
        for name in files:
            path = os.path.join(d, name)
            found[os.path.relpath(path, folder).replace(os.sep, "/")] = open(path, "rb").read()
    return found


def new_files(h, folder):
    payload = os.path.join(h.build, "sample-payload")
    count = 0
    for name in wd.MANIFEST:
        rel = name.replace("\\", "/")
        try:
            with open(os.path.join(folder, rel), "rb") as got, open(os.path.join(payload, rel), "rb") as want:
                count += got.read() == want.read()
        except OSError:
            pass
    return count


def ask_to_stop(h, wizard, way):
    if way == "close button":
        h.click(wizard, *CLOSE_BUTTON)
    else:
        h.move(wizard, 470, 320)
        h.key(way)
    return h.wait_window("MessageBoxWnd", timeout=15)


def cancel_at(h, files, way):
    folder = h.unix_path(TARGET)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    earlier = earlier_installation(folder)
    proc, wizard = wd.start_setup(h)
    STARTED.append(proc)
    wd.choose_path(h, wizard, TARGET)
    h.click(wizard, *wd.INSTALL)
    question = h.wait_window("MessageBoxWnd", timeout=60)  # the folder exists: install over it?
    h.click(question, *wd.box_button(h, question, "yes"))
    h.wait_gone(question)

    end = time.time() + 120
    while new_files(h, folder) < files:
        assert time.time() < end, "the installation did not reach %d files" % files
        time.sleep(0.05)
    box = ask_to_stop(h, wizard, way)
    if files == RUNS[0][0]:  # No goes on, the first time
        h.click(box, *wd.box_button(h, box, "no"))
        h.wait_gone(box)
        time.sleep(1)
        assert new_files(h, folder) > files, "No stopped the installation"
        box = ask_to_stop(h, wizard, way)
        wd.shot(h, box, "wizard-cancel-question.png")
    h.move(box, 10, 40)
    h.key("Return")  # Yes, the default: the installation still has a few seconds at 90 %
    h.wait_gone(box)
    written = new_files(h, folder)
    assert written < len(wd.MANIFEST), "%s: the installation ran to its end" % way

    wd.click_until_gone(h, wizard, wd.EXIT)  # the failure page's exit
    assert wd.wait_exit(proc) == 0
    after = contents(folder)
    leftovers = [name for name in after if "tempFileNorq" in name]
    assert not leftovers, leftovers
    record = after.pop("uninstall.ini")
    earlier_record = earlier.pop("uninstall.ini")
    assert record.startswith(earlier_record.split(b"FileCount")[0]), record  # the earlier entries stay
    assert after == earlier, "%s at %d files: %s differ" % (
        way, files, sorted(n for n in set(after) | set(earlier) if after.get(n) != earlier.get(n)))


def main():
    h = Harness(sys.argv[1])
    try:
        for files, way in RUNS:
            cancel_at(h, files, way)
    finally:
        for proc in STARTED:  # a failed step: the next run must not find this one running
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(h.unix_path(TARGET), ignore_errors=True)
    print("%d passed, 0 failed" % len(RUNS))


if __name__ == "__main__":
    main()
