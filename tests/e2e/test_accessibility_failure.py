"""A screen-reader user's installation fails: a folder stands where the first file goes. Our
MSAA client reads the overwrite question, the progress page behind the file question (the bar's
value a percentage, the close button there to cancel), the file question with its Retry, Skip
and Stop, the stop question and the failure page with its two help links read as sentences,
and answers each through default actions alone."""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient, check_tree  # noqa: E402

TARGET = r"C:\norq-access-blocker"
BLOCKER = "Veneer-REZ.dll"  # the first payload file: a folder stands at its place
TITLE = "Norqworks setup for REZ"
OVERWRITE = "The installation path is already exist, do you want to overwrite it?"
LEAVE = "Do you want to exit install program? The program will not be installed into your computer"
# The words as drawn: one colon after the lead-in, a space before each link.
HELP = ("You also can: *Looking for help on our official website http://forum.norqworks.example/ "
        "*Submite feedback to Facebook Fan's website FB\\Norqworks")
FAILED_EXIT_CODE = 6  # a run with arguments: "any other failure, rolled back"

N = set()
DEF, FOC, UNAV = "DEFAULT", "FOCUSED", "UNAVAILABLE"

OVERWRITE_QUESTION = [
    ("ALERT", OVERWRITE, None, N, N),
    ("STATICTEXT", OVERWRITE, None, N, N),
    ("PUSHBUTTON", "Yes", None, {DEF, FOC}, N),
    ("PUSHBUTTON", "No", None, N, {DEF}),
    ("PUSHBUTTON", "Close", None, N, {DEF}),
]
FAILED = "The program will not be installed into your computer"
PROGRESS_PAGE = [
    ("CLIENT", "Install", None, {UNAV}, N),  # a question is up
    ("STATICTEXT", TITLE, None, N, N),
    ("PROGRESSBAR", TITLE, None, {"READONLY"}, {"FOCUSABLE"}),
    ("PUSHBUTTON", "Close", None, N, {UNAV}),
]
LEAVE_QUESTION = [
    ("ALERT", LEAVE, None, N, N),
    ("STATICTEXT", LEAVE, None, N, N),
    ("PUSHBUTTON", "Yes", None, {DEF, FOC}, N),
    ("PUSHBUTTON", "No", None, N, {DEF}),
    ("PUSHBUTTON", "Close", None, N, {DEF}),
]
FAILURE_PAGE = [
    ("CLIENT", FAILED, None, N, {UNAV}),
    ("STATICTEXT", TITLE, None, N, N),
    ("ALERT", FAILED, None, N, N),
    ("STATICTEXT", HELP, None, {"READONLY"}, N),
    ("LINK", "http://forum.norqworks.example/", None, {"LINKED", "FOCUSABLE"}, N),
    ("LINK", "FB\\Norqworks", None, {"LINKED", "FOCUSABLE"}, N),
    ("PUSHBUTTON", "Exit", None, {DEF, FOC}, {UNAV}),
    ("PUSHBUTTON", "Close", None, N, {DEF, UNAV}),
]


def answer(c, box, button):
    c.do(box, "PUSHBUTTON", button)
    end = time.time() + 30
    while box in [w[0] for w in c.windows()]:
        assert time.time() < end, "%s did not close the question" % button
        time.sleep(0.5)


def main():
    h = Harness(sys.argv[1])
    c = AccessClient(h)
    folder = h.unix_path(TARGET)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, BLOCKER))
    proc = None
    try:
        proc = h.start(os.path.join(h.build, "NorqSetup.exe"), "/D=" + TARGET)
        language = c.wait_window("CDlgSetup", (220, 95))
        c.do(language, "PUSHBUTTON", "OK")
        wizard = c.wait_window("CDlgSetup", wd.WIZARD_SIZE, exclude=(language,))
        time.sleep(1)
        c.do(wizard, "PUSHBUTTON", "Quick install")

        question = c.wait_window("MessageBoxWnd", timeout=60)  # the folder exists: overwrite?
        check_tree(c.tree(question), OVERWRITE_QUESTION, "overwrite question")
        answer(c, question, "Yes")

        # The file question stands over the progress page.
        box = c.wait_window("MessageBoxWnd", timeout=60)
        rows = c.tree(box)
        assert rows[0]["role"] == "ALERT" and rows[0]["name"].startswith("The file cannot be"), rows[0]
        check_tree(rows, [(r["role"], r["name"], None, N, N) for r in rows[:2]] + [
            ("PUSHBUTTON", "Retry", None, {DEF, FOC}, N),
            ("PUSHBUTTON", "Skip", None, N, {DEF}),
            ("PUSHBUTTON", "Stop", None, N, {DEF}),
            ("PUSHBUTTON", "Close", None, N, {DEF}),
        ], "file question")
        progress = check_tree(c.tree(wizard), PROGRESS_PAGE, "progress page")
        assert re.fullmatch(r"\d{1,3}%", progress[2]["value"]), progress[2]["value"]

        # Closing the file question asks whether to stop; Yes stops and rolls back.
        c.do(box, "PUSHBUTTON", "Close")
        leave = c.wait_window("MessageBoxWnd", timeout=30, exclude=(box,))
        check_tree(c.tree(leave), LEAVE_QUESTION, "stop question")
        answer(c, leave, "Yes")

        end = time.time() + 120
        while True:
            rows = c.tree(wizard)
            if any(r["name"] == "Exit" for r in rows):
                break
            assert time.time() < end, "the failure page did not show: %s" % [r["name"] for r in rows]
            time.sleep(1)
        check_tree(rows, FAILURE_PAGE, "failure page")
        c.do(wizard, "PUSHBUTTON", "Exit")
        assert wd.wait_exit(proc, timeout=60) == FAILED_EXIT_CODE
        left = sorted(os.path.relpath(os.path.join(d, x), folder) for d, ds, fs in os.walk(folder) for x in fs + ds)
        assert left == [BLOCKER], left
    finally:
        if proc and proc.poll() is None:  # a failed step: the next run must not find this one running
            proc.kill()
        shutil.rmtree(folder, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
