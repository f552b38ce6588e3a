"""A screen-reader user installs the product: our MSAA client, in a process of its own, reads
every window and page as a tree of names, roles and states, and drives the whole quick install
with default actions alone (no pointer, no keys): the language dialog's OK, Quick install, the
success page's Finish. On the way it asks to leave and answers No, follows the focus after Tab
with the focus event the window raises, and keeps the language dialog's object past the
dialog's end, when every call answers "disconnected"."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient, check_tree, child_id  # noqa: E402

PRODUCT_FOLDER = r"Norqworks\NorqREZ"
TITLE = "Norqworks setup for REZ"
AGREEMENT = "I have read and agree to User License Agreement"
LEAVE = "Do you want to exit install program? The program will not be installed into your computer"
DISCONNECTED = {"0x80010108", "0x800401FD"}  # RPC_E_DISCONNECTED, CO_E_OBJNOTCONNECTED

EVENT_SYSTEM_ALERT, EVENT_OBJECT_REORDER, EVENT_OBJECT_FOCUS = "0x0002", "0x8004", "0x8005"
EVENT_OBJECT_STATECHANGE, EVENT_OBJECT_NAMECHANGE = "0x800A", "0x800C"

N = set()  # no states required
DEF, FOC, CHK, UNAV = "DEFAULT", "FOCUSED", "CHECKED", "UNAVAILABLE"

# (role, name, value or None, states present, states absent); the client's row first, then the
# elements in reading order: title, texts, controls, buttons. The client is named by the page's
# headline; a result is an ALERT.
LANGUAGE_DIALOG = [
    ("CLIENT", "Please select your language", None, N, N),
    ("STATICTEXT", "Please select your language", None, {"READONLY"}, {"FOCUSABLE"}),
    ("COMBOBOX", "Please select your language", None, {"COLLAPSED", "FOCUSABLE"}, {FOC}),
    ("LISTITEM", "Portuguese", None, {"SELECTABLE"}, N),
    ("LISTITEM", "\ud55c\uad6d\uc5b4", None, {"SELECTABLE"}, N),
    ("LISTITEM", "Espa\u00f1ol", None, {"SELECTABLE"}, N),
    ("LISTITEM", "English", None, {"SELECTABLE"}, N),
    ("LISTITEM", "T\u00fcrk\u00e7e", None, {"SELECTABLE"}, N),
    ("PUSHBUTTON", "OK", None, {DEF, FOC, "FOCUSABLE"}, {UNAV}),
    ("PUSHBUTTON", "Close", None, {"FOCUSABLE"}, {DEF, FOC, UNAV}),
]
# The agreement box is one element, named by the line beside it; the line's link follows it.
START_PAGE = [
    ("CLIENT", TITLE, None, N, N),
    ("STATICTEXT", TITLE, None, N, N),
    ("CHECKBUTTON", AGREEMENT, None, {CHK}, {FOC}),
    ("LINK", "User License Agreement", None, {"LINKED"}, N),
    ("PUSHBUTTON", "Quick install", None, {DEF, FOC}, {UNAV}),
    ("PUSHBUTTON", "Custom install", None, N, {DEF, FOC, UNAV}),
    ("PUSHBUTTON", "Close", None, N, {DEF, UNAV}),
]
LEAVE_QUESTION = [
    ("ALERT", LEAVE, None, N, N),
    ("STATICTEXT", LEAVE, None, N, N),
    ("PUSHBUTTON", "Yes", None, {DEF, FOC}, N),
    ("PUSHBUTTON", "No", None, N, {DEF, FOC}),
    ("PUSHBUTTON", "Close", None, N, {DEF}),
]
OPTIONS_PAGE = [
    ("CLIENT", "Custom install", None, N, N),
    ("STATICTEXT", TITLE, None, N, N),
    ("STATICTEXT", "Select install directory", None, N, N),
    ("TEXT", "Select install directory", None, {"FOCUSABLE"}, N),
    ("CHECKBUTTON", 'Creat "Start Menu" folder', None, {CHK}, N),
    ("CHECKBUTTON", "Auto start with system", None, {CHK}, N),
    ("CHECKBUTTON", "Creat a desktop icon", None, {CHK}, N),
    ("PUSHBUTTON", "Browse...", None, N, {DEF}),
    ("PUSHBUTTON", "Back", None, N, {DEF}),
    ("PUSHBUTTON", "Install", None, {DEF, FOC}, N),
    ("PUSHBUTTON", "Close", None, N, {DEF}),
]
SUCCESS = "The program has been succesfully installed into the computer"
SUCCESS_PAGE = [
    ("CLIENT", SUCCESS, None, N, N),
    ("STATICTEXT", TITLE, None, N, N),
    ("ALERT", SUCCESS, None, N, N),
    ("STATICTEXT", "You also can:", None, N, N),
    ("CHECKBUTTON", "Start NORQWORKS", None, {CHK}, N),
    ("PUSHBUTTON", "Finish", None, {DEF, FOC}, N),
    ("PUSHBUTTON", "Close", None, N, {DEF, UNAV}),
]


def wait_tree(c, hwnd, has, timeout=120):
    """The window's tree once it shows an element (role, name): a page that follows work."""
    end = time.time() + timeout
    while True:
        rows = c.tree(hwnd)
        if any((r["role"], r["name"]) == has for r in rows):
            return rows
        assert time.time() < end, "%s %r never showed; the tree is %s" % (has + ([r["name"] for r in rows],))
        time.sleep(1)


def events_of(proc):
    proc.terminate()
    out = proc.communicate(timeout=30)[0].decode("utf-8")
    return [l.rstrip("\r").split("\t") for l in out.splitlines() if l.startswith("event")]


def main():
    h = Harness(sys.argv[1])
    c = AccessClient(h)
    target = h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER)
    shutil.rmtree(target, ignore_errors=True)
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"))
    try:
        install_by_default_actions(h, c, proc, target)
    finally:
        if proc.poll() is None:  # a failed step: the next run must not find this one running
            proc.kill()
    print("1 passed, 0 failed")


def install_by_default_actions(h, c, proc, target):
    # The language dialog: its tree, the chosen language as the list's value.
    language = c.wait_window("CDlgSetup", (220, 95))
    rows = check_tree(c.tree(language), LANGUAGE_DIALOG, "language dialog")
    chosen = [r["name"] for r in rows if r["role"] == "LISTITEM" and "SELECTED" in r["states"]]
    assert len(chosen) == 1 and rows[2]["value"] == chosen[0], (chosen, rows[2]["value"])

    # A screen reader holds the dialog's object while OK ends the dialog.
    holder = c.start("hold", language, 60)
    assert c.wait_ready(holder) == "ready\t4", "OK, the prompt, the list and Close"
    c.do(language, "PUSHBUTTON", "OK")
    held = holder.communicate(timeout=90)[0].decode("utf-8").replace("\r", "").splitlines()
    assert held[0] == "window\tgone", held
    for line in held[1:]:
        call, hr = line.split("\t")
        assert hr in DISCONNECTED, "%s after the window's end answered %s" % (call, hr)
    assert len(held) == 7 and holder.returncode == 0, held

    wizard = c.wait_window("CDlgSetup", wd.WIZARD_SIZE)
    start = check_tree(wait_tree(c, wizard, ("PUSHBUTTON", "Quick install")), START_PAGE, "start page")
    custom_id = child_id(start, "PUSHBUTTON", "Custom install")

    watcher = c.start("events", wizard, 90)
    c.wait_ready(watcher)

    # Tab moves the focus to Custom install: get_accFocus says so, and a focus event names it.
    h.move(wd.wait_wizard(h), 60, 20)
    h.key("Tab")
    assert c.focus(wizard)[:2] == ("PUSHBUTTON", "Custom install"), c.focus(wizard)

    # Close asks whether to leave: an alert, read in full; No keeps the wizard.
    c.do(wizard, "PUSHBUTTON", "Close")
    box = c.wait_window("MessageBoxWnd", timeout=30)
    check_tree(c.tree(box), LEAVE_QUESTION, "leave question")
    c.do(box, "PUSHBUTTON", "No")
    end = time.time() + 30
    while box in [w[0] for w in c.windows()]:
        assert time.time() < end, "No did not close the question"
        time.sleep(0.5)
    assert wizard in [w[0] for w in c.windows()], "No closed the wizard"

    # The custom page, a box untied and tied again, and back.
    c.do(wizard, "PUSHBUTTON", "Custom install")
    options = check_tree(wait_tree(c, wizard, ("PUSHBUTTON", "Install")), OPTIONS_PAGE, "custom page")
    assert options[3]["value"].endswith(PRODUCT_FOLDER), options[3]["value"]
    autostart_id = child_id(options, "CHECKBUTTON", "Auto start with system")
    c.do(wizard, "CHECKBUTTON", "Auto start with system")
    time.sleep(0.5)
    box_row = [r for r in c.tree(wizard) if r["name"] == "Auto start with system"][0]
    assert CHK not in box_row["states"] and box_row["action"] == "Check", box_row
    c.do(wizard, "CHECKBUTTON", "Auto start with system")
    c.do(wizard, "PUSHBUTTON", "Back")
    check_tree(wait_tree(c, wizard, ("PUSHBUTTON", "Quick install")), START_PAGE, "start page again")

    events = events_of(watcher)
    focus = [e for e in events if e[1] == EVENT_OBJECT_FOCUS and e[2] == wizard and e[4] == str(custom_id)]
    assert focus and focus[0][5:7] == ["PUSHBUTTON", "Custom install"], \
        "no focus event for Custom install (child %d): %s" % (custom_id, events)
    alerts = [e for e in events if e[1] == EVENT_SYSTEM_ALERT and e[2] == box]
    assert alerts, "the question raised no alert: %s" % events
    ticks = [e for e in events if e[1] == EVENT_OBJECT_STATECHANGE and e[2] == wizard and e[4] == str(autostart_id)]
    assert len(ticks) >= 2 and ticks[-1][5:7] == ["CHECKBUTTON", "Auto start with system"], ticks
    assert "CHECKED" not in ticks[0][8] and "CHECKED" in ticks[-1][8], ticks
    reorders = [e for e in events if e[1] == EVENT_OBJECT_REORDER and e[2] == wizard]
    assert len(reorders) >= 2, "page changes raised no reorder: %s" % events

    # The whole install through default actions.
    c.do(wizard, "PUSHBUTTON", "Quick install")
    success = wait_tree(c, wizard, ("PUSHBUTTON", "Finish"), timeout=180)
    check_tree(success, SUCCESS_PAGE, "success page")
    c.do(wizard, "PUSHBUTTON", "Finish")
    assert wd.wait_exit(proc, timeout=60) == 0
    wd.assert_installed(h, target)

    product = h.wait_window("NorqREZ", timeout=30)  # Finish started it: closed again
    h.move(product, 20, 20)
    h.key("alt+F4")
    h.wait_gone(product)


if __name__ == "__main__":
    main()
