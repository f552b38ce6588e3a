#!/usr/bin/env python3
"""The language dialog of the real program, used from outside with the mouse and keyboard:
  1. the close button asks "You want to stop installing Norq?"; No keeps the dialog, Yes ends
     the program (exit code 0) without anything else showing;
  2. choosing an item in the list and pressing OK closes the dialog and the program goes on;
  3. Alt+F4 is the close button: it asks the same question; the question's own Alt+F4 (or
     Escape) keeps the dialog, and Yes ends the program without the wizard;
  4. the dialog, the question and the wizard are titled "NorqREZ Setup", as the task bar and
     Alt+Tab show them, while their classes stay "CDlgSetup" and "MessageBoxWnd".
Screenshots of the dialog and of the question are left in the build folder
(e2e-language-dialog.png, e2e-message-box.png).
usage: test_language_dialog.py BUILD_DIR
"""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from norq_e2e import Harness  # noqa: E402

DIALOG = "CDlgSetup"
BOX = "MessageBoxWnd"
CLOSE_BUTTON = (203, 14)
OK_BUTTON = (177, 77)
LIST = (110, 45)
LIST_ROW = 24          # the list's rows open below it, after a one-pixel border
LIST_BOTTOM = 60
# The close question: Yes and No, each 100 x 30, 10 apart, centred, 20 above the bottom edge.
BOX_HEIGHT = 152
TITLE = "NorqREZ Setup"


def yes_no(h, box):
    width, height = h.geometry(box)[2:]
    assert width >= 260 and height == BOX_HEIGHT, "close question is %dx%d" % (width, height)
    left = (width - 210) // 2
    y = height - 20 - 15
    return (left + 50, y), (left + 160, y)


def program(h):
    return os.path.join(h.build, "NorqSetup.exe")


def wait_exit(proc, timeout=30):
    try:
        return proc.wait(timeout=timeout)
    except subprocess.TimeoutExpired:
        proc.kill()
        raise AssertionError("the program did not end")


def shot_around(h, windows, path, margin=12):
    """A screenshot of the screen area holding the given windows."""
    boxes = [h.geometry(w) for w in windows]
    left = max(0, min(x for x, _, _, _ in boxes) - margin)
    top = max(0, min(y for _, y, _, _ in boxes) - margin)
    right = max(x + w for x, _, w, _ in boxes) + margin
    bottom = max(y + hh for _, y, _, hh in boxes) + margin
    subprocess.run(["import", "-window", "root", "-crop",
                    "%dx%d+%d+%d" % (right - left, bottom - top, left, top), "+repage", path],
                   env=h.env, check=False, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def close_question_no_then_yes(h):
    proc = h.start(program(h))
    dialog = h.wait_window(DIALOG)
    x, y, w, hh = h.geometry(dialog)
    assert (w, hh) == (220, 95), "language dialog is %dx%d" % (w, hh)
    shot_around(h, [dialog], os.path.join(h.build, "e2e-language-dialog.png"))

    h.click(dialog, *CLOSE_BUTTON)
    box = h.wait_window(BOX)
    for window, cls in ((dialog, DIALOG), (box, BOX)):
        assert h.title(window) == TITLE, "the %s is titled %r" % (cls, h.title(window))
        assert h.window_class(window) == cls, "%s has the class %r" % (window, h.window_class(window))
    yes, no = yes_no(h, box)
    shot_around(h, [dialog, box], os.path.join(h.build, "e2e-message-box.png"))
    h.click(box, *no)
    h.wait_gone(box)
    assert dialog in h.find_windows(DIALOG), "No closed the language dialog"
    assert proc.poll() is None, "No ended the program"

    h.click(dialog, *CLOSE_BUTTON)
    box = h.wait_window(BOX)
    h.click(box, *yes_no(h, box)[0])
    code = wait_exit(proc)
    assert code == 0, "exit code %d" % code
    assert not h.find_windows(DIALOG), "a window is left after Yes"


def after_language_dialog(h, proc):
    """The program goes on to the wizard, when there is one: it is closed with Alt+F4, which
    asks the exit question, answered with Return (Yes). Either way the program ends with exit
    code 0."""
    end = time.time() + 30
    while time.time() < end and proc.poll() is None:
        wizard = next(iter(h.find_windows(DIALOG)), None)
        if wizard:
            assert h.title(wizard) == TITLE, "the wizard is titled %r" % h.title(wizard)
            time.sleep(0.5)
            h.move(wizard, 240, 200)
            h.key("alt+F4")
            box = h.wait_window(BOX)
            h.move(box, 10, 40)
            h.key("Return")
            h.wait_gone(wizard)
            break
        time.sleep(0.1)
    code = wait_exit(proc)
    assert code == 0, "exit code %d" % code


def choose_and_ok(h, index):
    proc = h.start(program(h))
    dialog = h.wait_window(DIALOG)
    h.click(dialog, *LIST)
    h.click(dialog, 40, LIST_BOTTOM + 1 + index * LIST_ROW + LIST_ROW // 2)
    h.click(dialog, *OK_BUTTON)
    h.wait_gone(dialog)
    assert not h.find_windows(BOX), "OK asked a question"
    after_language_dialog(h, proc)


def alt_f4(h):
    proc = h.start(program(h))
    dialog = h.wait_window(DIALOG)
    for answer in ("alt+F4", "Escape"):  # the question's close button, either way: the dialog stays
        h.move(dialog, 100, 80)
        h.key("alt+F4")
        box = h.wait_window(BOX)
        h.move(box, 10, 40)
        h.key(answer)
        h.wait_gone(box)
        assert dialog in h.find_windows(DIALOG), "answering %s closed the language dialog" % answer
    h.move(dialog, 100, 80)
    h.key("alt+F4")
    box = h.wait_window(BOX)
    h.move(box, 10, 40)
    h.key("Return")  # Yes
    code = wait_exit(proc)
    assert code == 0, "exit code %d" % code
    assert not h.find_windows(DIALOG), "a window is left after Yes"


def main():
    h = Harness(sys.argv[1])
    close_question_no_then_yes(h)
    choose_and_ok(h, 1)
    alt_f4(h)
    print("language dialog: close question, choice and Alt+F4 behave")


if __name__ == "__main__":
    main()
