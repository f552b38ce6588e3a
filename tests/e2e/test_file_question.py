#!/usr/bin/env python3
"""A file that cannot be placed, as a user meets it: a folder stands where one of the product's
files goes. The question names the file and offers Retry (the default, so Return is safe), Skip
and Stop, read as a screen reader reads them:
  1. Return retries while the folder is there (the question comes again); once the folder is
     gone, a click on Retry places the file and the installation ends on the success page;
  2. a click on Skip ends on the page of an installation with files missing, which names the
     file; started with arguments, the run ends with exit code 6 and its log names the file;
  3. Tab, Tab and Return press Stop: the installation rolls back, the earlier installation's
     files are back as they were, nothing new stays, and the failure page shows.
usage: test_file_question.py BUILD_DIR
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient  # noqa: E402

STARTED = []  # the setup programs this script started

TARGET = r"C:\norq-e2e-question"
BLOCKED = "Skyferry.dll"  # the second payload file: a folder stands at its place
LOG = r"C:\norq-e2e-question-log\setup.log"
EARLIER = {"Veneer-REZ.dll": b"earlier library", "Norq.exe": b"earlier program"}


def prepare(h, earlier=None):
    folder = h.unix_path(TARGET)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, BLOCKED))
    for name, data in (earlier or {}).items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
    return folder


def press_over(h, window, *keys):
    h.move(window, 10, 40)  # on the box, on no control
    h.key(*keys)


def overwrite(h):
    question = h.wait_window("MessageBoxWnd", timeout=60)  # the folder exists: install over it?
    h.click(question, *wd.box_button(h, question, "yes"))
    h.wait_gone(question)


def file_question(h, c, seen=()):
    """The question about the blocked file: its words and buttons as a screen reader reads them."""
    box = h.wait_window("MessageBoxWnd", timeout=60, exclude=seen)
    hwnd = c.wait_window("MessageBoxWnd", timeout=30)
    rows = c.tree(hwnd)
    assert rows[0]["role"] == "ALERT", rows[0]
    assert rows[0]["name"].startswith("The file cannot be installed"), rows[0]["name"]
    assert (TARGET + "\\" + BLOCKED) in rows[0]["name"], rows[0]["name"]
    buttons = [(r["name"], "DEFAULT" in r["states"]) for r in rows if r["role"] == "PUSHBUTTON"]
    assert buttons == [("Retry", True), ("Skip", False), ("Stop", False), ("Close", False)], buttons
    return box


def page_names(c, wizard):
    return [r["name"] for r in c.tree(wizard)]


def wait_page(c, wizard, name, timeout=120):
    end = time.time() + timeout
    while True:
        names = page_names(c, wizard)
        if name in names:
            return names
        assert time.time() < end, "no %r on the page: %s" % (name, names)
        time.sleep(1)


def retry(h, c):
    prepare(h)
    proc, wizard = wd.start_setup(h)
    STARTED.append(proc)
    wd.choose_path(h, wizard, TARGET)
    h.click(wizard, *wd.INSTALL)
    overwrite(h)
    box = file_question(h, c)
    wd.shot(h, box, "wizard-file-question.png")
    press_over(h, box, "Return")  # Retry: the folder is still there
    h.wait_gone(box)
    box = file_question(h, c, seen=(box,))
    shutil.rmtree(os.path.join(h.unix_path(TARGET), BLOCKED))
    h.click(box, *wd.file_question_button(h, box, "retry"))
    h.wait_gone(box)
    wd.finish_when_installed(h, wizard, proc)
    wd.assert_installed(h, h.unix_path(TARGET))


def skip(h, c):
    folder = prepare(h)
    log = h.unix_path(LOG)
    shutil.rmtree(os.path.dirname(log), ignore_errors=True)
    os.makedirs(os.path.dirname(log))
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"), "/LANG=1024", "/LOG=" + LOG, "/D=" + TARGET)
    STARTED.append(proc)
    wizard = wd.wait_wizard(h, timeout=60)
    h.click(wizard, *wd.QUICK_INSTALL)
    overwrite(h)
    box = file_question(h, c)
    h.click(box, *wd.file_question_button(h, box, "skip"))
    h.wait_gone(box)
    hwnd = c.wait_window("CDlgSetup", wd.WIZARD_SIZE)
    names = wait_page(c, hwnd, "The program has been installed, but these files are missing:")
    assert BLOCKED in names, names
    assert "The program has been succesfully installed into the computer" not in names, names
    h.move(wizard, 470, 320)
    time.sleep(0.5)
    wd.shot(h, wizard, "wizard-files-missing.png")
    # The page is up: one click. (Not waiting for its X window to go: the product that Finish
    # starts may be handed the same window id once this program has gone.)
    h.click(wizard, *wd.FINISH)
    assert wd.wait_exit(proc) == 6, "an installation with a file missing is no success"
    product = h.wait_window("NorqREZ", timeout=30)  # its program was placed: Finish starts it
    h.move(product, 20, 20)
    h.key("alt+F4")
    h.wait_gone(product)
    assert os.path.isdir(os.path.join(folder, BLOCKED))
    assert os.path.exists(os.path.join(folder, "Norq.exe"))
    text = open(log, "rb").read().decode("utf-8")
    for line in ("Skipped: %s\\%s" % (TARGET, BLOCKED), "Installed with files missing.", "Exit code 6:"):
        assert line in text, "the log lacks %r:\n%s" % (line, text)
    config = open(os.path.join(folder, "norqconfig.ini"), "rb").read().decode("ascii")
    assert config == "[NORQCONFIG]\r\nLanguage=3\r\n", repr(config)
    shutil.rmtree(os.path.dirname(log), ignore_errors=True)


def stop(h, c):
    folder = prepare(h, EARLIER)
    proc, wizard = wd.start_setup(h)
    STARTED.append(proc)
    wd.choose_path(h, wizard, TARGET)
    h.click(wizard, *wd.INSTALL)
    overwrite(h)
    box = file_question(h, c)
    press_over(h, box, "Tab", "Tab", "Return")  # Retry, Skip, Stop
    h.wait_gone(box)
    hwnd = c.wait_window("CDlgSetup", wd.WIZARD_SIZE)
    wait_page(c, hwnd, "Exit")
    h.click(wizard, *wd.EXIT)
    h.wait_gone(wizard)
    assert wd.wait_exit(proc) == 0
    left = {}
    for d, _, files in os.walk(folder):
        for name in files:
            left[os.path.relpath(os.path.join(d, name), folder)] = open(os.path.join(d, name), "rb").read()
    left.pop("uninstall.ini", None)  # the record of what was written stays, as after any stop
    assert left == EARLIER, sorted(left)


def main():
    h = Harness(sys.argv[1])
    c = AccessClient(h)
    try:
        retry(h, c)
        skip(h, c)
        stop(h, c)
    finally:
        for proc in STARTED:  # a failed step: the next run must not find this one running
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(h.unix_path(TARGET), ignore_errors=True)
    print("3 passed, 0 failed")


if __name__ == "__main__":
    main()
