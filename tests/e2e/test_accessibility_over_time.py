"""What a screen reader hears while a whole installation happens, in two languages: our MSAA
client records every event of the setup process, with its time, while a keyboard user chooses
the language with the arrows, installs, and reaches the end page.

- The language list: each arrow in the open list is announced with the language it reaches, an
  arrow on the closed list and the choice with Return change its value to the language.
- Progress: while files are written, the longest silence between progress announcements (from
  the progress page's name onwards) is under 3 s.
- The result: the end page's name and an alert carry its result line (success in Portuguese; a
  stopped installation's failure in Korean)."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient  # noqa: E402

PRODUCT_FOLDER = r"Norqworks\NorqREZ"
EVENT_SYSTEM_ALERT, EVENT_OBJECT_FOCUS, EVENT_OBJECT_SELECTION = "0x0002", "0x8005", "0x8006"
EVENT_OBJECT_NAMECHANGE, EVENT_OBJECT_VALUECHANGE = "0x800C", "0x800E"
LARGEST_SILENCE_MS = 3000
FILES_END_PERCENT = 80  # the payload files fill the bar to 400 of 500

ITEMS = ["Portuguese", "\ud55c\uad6d\uc5b4", "Espa\u00f1ol", "English", "T\u00fcrk\u00e7e"]
ENGLISH = 3  # preselected on this English system

# One run per language: the list item chosen, the progress page's name, the end and its line.
RUNS = [
    {"language": "Portuguese", "item": 0, "progress": "Instala\u00e7\u00e3o", "end": "success",
     "line": "O Software foi instalado com sucesso neste computador"},
    {"language": "Korean", "item": 1, "progress": "\uc124\uce58", "end": "failure",
     "line": "\ud504\ub85c\uadf8\ub7a8 \uc124\uce58\uc5d0 \uc2e4\ud328\ud558\uc600\uc2b5\ub2c8\ub2e4. "
             "\ubcf8 \ud504\ub85c\uadf8\ub7a8\uc740 \uadc0\ud558\uc758 \ucef4\ud4e8\ud130\uc5d0 "
             "\uc124\uce58\uac00 \ub418\uc9c0 \uc54a\uc744\uac83\uc785\ub2c8\ub2e4."},
]
LAST_FILE = wd.MANIFEST[-1]  # a folder in its place: the last file cannot be written


class Event:
    def __init__(self, fields):
        self.kind, self.hwnd, self.child = fields[1], fields[2], fields[4]
        self.role, self.name, self.value, self.states = (fields + [""] * 9)[5:9]
        self.time = int(fields[9])

    def __repr__(self):
        return "%s %s %s %r %r @%d" % (self.kind, self.hwnd, self.role, self.name, self.value, self.time)


def recorded(proc):
    proc.terminate()
    out = proc.communicate(timeout=30)[0].decode("utf-8")
    return [Event(l.rstrip("\r").split("\t")) for l in out.splitlines() if l.startswith("event")]


def keys_to(h, window, point, *keys):
    """Keys go to the window under the pointer: a spot of it without a control."""
    h.move(window, *point)
    for k in keys:
        h.key(k)
        time.sleep(0.6)  # the client reads each element while it is still shown


def choose_language(h, language, item):
    """Tab to the list; an arrow each way on the closed list; open it, arrow up to the item, and
    take it with Return; Return again presses OK. Returns the items the open list moved to."""
    keys_to(h, language, (15, 80), "Tab", "Up", "Down", "space")
    moved = list(range(ENGLISH - 1, item - 1, -1))
    keys_to(h, language, (15, 80), *(["Up"] * len(moved)), "Return", "Return")
    return [ITEMS[i] for i in moved]


def check_list(events, moved, item):
    # Each arrow in the open list: the item reached, read by name as it takes the focus.
    focused = [e.name for e in events if e.kind == EVENT_OBJECT_FOCUS and e.role == "LISTITEM"]
    assert focused == [ITEMS[ENGLISH]] + moved, "the open list announced %s, expected %s" % (
        focused, [ITEMS[ENGLISH]] + moved)
    selected = [e.name for e in events if e.kind == EVENT_OBJECT_SELECTION and e.role == "LISTITEM"]
    assert selected == moved, "selections %s, expected %s" % (selected, moved)
    # The closed list's arrows and the choice: the box's value is the language.
    values = [e.value for e in events if e.kind == EVENT_OBJECT_VALUECHANGE and e.role == "COMBOBOX"]
    assert values == [ITEMS[ENGLISH - 1], ITEMS[ENGLISH], ITEMS[item]], "the list's values: %s" % values
    back = [e for e in events if e.kind == EVENT_OBJECT_FOCUS and e.role == "COMBOBOX"]
    assert back and back[-1].value == ITEMS[item], "the chosen language was not read back: %s" % back


def check_progress(events, wizard, run):
    """Progress announcements from the progress page's name until the files are written (the bar
    at 80 %, or the question about a file that cannot be written): no long silence."""
    named = [e for e in events if e.kind == EVENT_OBJECT_NAMECHANGE and e.hwnd == wizard and e.child == "0"
             and e.name == run["progress"]]
    assert named, "the progress page was never named %r: %s" % (run["progress"], events)
    start = named[0].time
    questions = [e.time for e in events if e.kind == EVENT_SYSTEM_ALERT and e.hwnd != wizard and e.time > start]
    end = min(questions) if questions else max(e.time for e in events)
    heard = [(e.time, int(e.value.rstrip("%"))) for e in events
             if e.kind == EVENT_OBJECT_VALUECHANGE and e.role == "PROGRESSBAR" and start <= e.time <= end]
    files = [(t, p) for t, p in heard if p <= FILES_END_PERCENT]
    assert files and files[-1][1] >= FILES_END_PERCENT - 5, "progress heard: %s" % heard
    times = [start] + [t for t, _ in files]
    gaps = [b - a for a, b in zip(times, times[1:])]
    print("%s: %d progress announcements while files were written (%s), largest silence %d ms"
          % (run["language"], len(files), " ".join("%d%%" % p for _, p in files), max(gaps)))
    assert max(gaps) < LARGEST_SILENCE_MS, "silences between announcements (ms): %s" % gaps


def check_result(events, wizard, run):
    names = [e for e in events if e.kind == EVENT_OBJECT_NAMECHANGE and e.hwnd == wizard and e.child == "0"]
    assert names and names[-1].name == run["line"], "the end page is named %r" % (names[-1:],)
    alerts = [e for e in events if e.kind == EVENT_SYSTEM_ALERT and e.hwnd == wizard]
    assert [(e.role, e.name) for e in alerts] == [("ALERT", run["line"])], "alerts: %s" % alerts
    assert alerts[0].time >= names[-1].time


def run_install(h, c, run):
    target = h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER)
    shutil.rmtree(target, ignore_errors=True)
    if run["end"] == "failure":
        os.makedirs(os.path.join(target, LAST_FILE))
    # NORQ_SETUP_PROGRAM: another copy of the program, as wizard_driver takes it.
    proc = h.start(os.environ.get("NORQ_SETUP_PROGRAM") or os.path.join(h.build, "NorqSetup.exe"))
    try:
        language_hwnd = c.wait_window("CDlgSetup", (220, 95))
        listener = c.start("events", language_hwnd, 300)  # the whole process, the wizard too
        c.wait_ready(listener)
        language = h.wait_window("CDlgSetup")
        moved = choose_language(h, language, run["item"])

        wizard = wd.wait_wizard(h)
        wizard_hwnd = c.wait_window("CDlgSetup", wd.WIZARD_SIZE)
        keys_to(h, wizard, (60, 20), "Return")  # quick install
        if run["end"] == "failure":
            keys_to(h, h.wait_window("MessageBoxWnd", timeout=30), (20, 60), "Return")  # overwrite: yes
            question = h.wait_window("MessageBoxWnd", timeout=120)  # the last file cannot be written
            keys_to(h, question, (20, 60), "Escape")
            stop = h.wait_window("MessageBoxWnd", timeout=30, exclude=(question,))
            keys_to(h, stop, (20, 60), "Return")  # stop: yes
        deadline = time.time() + 180
        while all(r["name"] != run["line"] for r in c.tree(wizard_hwnd)):  # the end page, with its result
            if time.time() > deadline:
                h.screenshot(os.path.join(h.build, "e2e-over-time.png"))
                raise AssertionError("the %s page did not show: windows %s, the wizard %s" % (
                    run["end"], c.windows(), [(r["role"], r["name"]) for r in c.tree(wizard_hwnd)]))
            time.sleep(1)
        time.sleep(2)
        events = recorded(listener)
        keys_to(h, wizard, (60, 20), "Escape")  # the end pages close at once
        wd.wait_exit(proc, timeout=60)
    finally:
        if proc.poll() is None:
            proc.kill()
        shutil.rmtree(target, ignore_errors=True)

    if os.environ.get("NORQ_EVENT_LOG"):  # what a listener heard, for the README
        with open(os.environ["NORQ_EVENT_LOG"] + "-" + run["language"] + ".txt", "w") as f:
            start = events[0].time if events else 0
            for e in events:
                f.write("%7.2f\t%s\t%s\t%s\t%s\n" % ((e.time - start) / 1000, e.kind, e.role, e.name, e.value))
    check_list(events, moved, run["item"])
    check_progress(events, wizard_hwnd, run)
    check_result(events, wizard_hwnd, run)


def main():
    h = Harness(sys.argv[1])
    c = AccessClient(h)
    for run in RUNS:
        if os.environ.get("NORQ_ONLY_RUN", run["language"]) == run["language"]:
            run_install(h, c, run)
    print("%d passed, 0 failed" % len(RUNS))


if __name__ == "__main__":
    main()
