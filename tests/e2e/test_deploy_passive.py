"""Passive installations (/PASSIVE): only the progress page shows, nothing is asked, and the
wizard goes by itself at the end (no finish page, no product started), exit code 0. Its close
button asks nothing: it cancels, the installation rolls back (an earlier file is put back, new
ones go, nothing is registered) and the run ends with exit code 2. A cancelled run leaves what
was there: in a new folder nothing, not even the folders and the record it made."""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from deploy_common import RUN, UNINSTALL  # noqa: E402

FOLDER = r"C:\Norq Passive\NorqREZ"
LOGS = r"C:\deploy-passive"
CLOSE = (463, 14)


def clean(h):
    shutil.rmtree(h.unix_path(r"C:\Norq Passive"), ignore_errors=True)
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)


def log_lines(h, name):
    text = open(h.unix_path(LOGS + "\\" + name), "rb").read().decode("utf-8")
    return [line[30:] for line in text.splitlines()]


def watch(h, proc, until):
    """Follows a passive run: its only window is the wizard (no language dialog, no box);
    returns the wizard once until(wizard) holds, or None if the run ended first."""
    wizard = None
    end = time.time() + 120
    while proc.poll() is None and time.time() < end:
        assert not h.find_windows("MessageBoxWnd"), "a passive run asked something"
        for w in h.find_windows("CDlgSetup"):
            shape = h.geometry(w)
            if shape is None:
                continue  # gone since it was found: the run is ending
            assert shape[2:] == wd.WIZARD_SIZE, "a window other than the wizard showed"
            wizard = w
        if wizard and until(wizard):
            return wizard
        time.sleep(0.1)
    return None


def main():
    h = Harness(sys.argv[1])
    program = os.path.join(h.build, "NorqSetup.exe")
    target = h.unix_path(FOLDER)
    clean(h)
    os.makedirs(h.unix_path(LOGS))
    started = []
    try:
        # 1. To the end: the wizard shows, installs and goes without a click.
        proc = h.start(program, "/PASSIVE", "/NODESKTOPICON", "/LOG=%s\\whole.log" % LOGS, "/D=" + FOLDER)
        started.append(proc)
        seen = []

        def progress_shown(wizard):
            if not seen:
                wd.shot(h, wizard, "passive-progress.png")
            seen.append(wizard)
            return False

        assert watch(h, proc, progress_shown) is None
        assert wd.wait_exit(proc, timeout=60) == 0
        assert seen, "the progress page never showed"
        assert not h.find_windows("NorqREZ"), "the product was started"
        wd.assert_installed(h, target)
        record = open(os.path.join(target, "uninstall.ini"), "rb").read().decode("ascii")
        assert "ExecLink" not in record and "Group=" in record and "Inst=1" in record, record
        assert h.reg_export(UNINSTALL).get("InstallLocation") == FOLDER + "\\"
        lines = log_lines(h, "whole.log")
        assert "Passive installation; language 3." in lines, lines
        assert lines[-2:] == ["Installed into %s\\; language 3; Start-menu folder yes, autostart yes, desktop "
                              "shortcut no." % FOLDER, "Exit code 0: installed."], lines[-2:]
        clean(h)
        os.makedirs(h.unix_path(LOGS))

        # 2. Cancelled from the close button once a few files are in, one of them over an earlier one.
        os.makedirs(target)
        earlier = {"Skyferry.dll": b"earlier version", "mine.txt": b"a user's file"}
        for name, data in earlier.items():
            with open(os.path.join(target, name), "wb") as f:
                f.write(data)
        proc = h.start(program, "/passive", "/LOG=%s\\cancel.log" % LOGS, "/D=" + FOLDER)
        started.append(proc)
        wizard = watch(h, proc, lambda w: os.path.exists(os.path.join(target, wd.MANIFEST[2])))
        assert wizard, "the run ended before its third file"
        h.click(wizard, *CLOSE)
        watch(h, proc, lambda w: False)  # to its end: still no question
        assert wd.wait_exit(proc, timeout=60) == 2

        left = {}
        for directory, _, names in os.walk(target):
            for name in names:
                left[os.path.relpath(os.path.join(directory, name), target)] = \
                    open(os.path.join(directory, name), "rb").read()
        assert left == earlier, sorted(left)  # the record this run made went with the rollback
        assert h.reg_export(UNINSTALL) is None, "the cancelled installation was registered"
        assert "NorqREZ" not in (h.reg_export(RUN) or {})
        lines = log_lines(h, "cancel.log")
        base = FOLDER + "\\"
        for line in ["The progress window was closed: cancelling the installation.", "Cancelled: rolling back.",
                     "Restored: %sSkyferry.dll" % base, "Removed: %sVeneer-REZ.dll" % base]:
            assert line in lines, (line, lines)
        assert lines[-2:] == ["The installation into %s was cancelled and rolled back." % base,
                              "Exit code 2: cancelled by the user."], lines[-2:]
        assert not any(re.match(r"Registry value|Shortcut", line) for line in lines), lines

        # 3. Cancelled in a new folder: nothing is left, not the folders it made, not its record.
        fresh = r"C:\Norq Passive\Cancelled\NorqREZ"
        proc = h.start(program, "/PASSIVE", "/LOG=%s\\fresh.log" % LOGS, "/D=" + fresh)
        started.append(proc)
        wizard = watch(h, proc, lambda w: os.path.exists(os.path.join(h.unix_path(fresh), wd.MANIFEST[5].replace("\\", "/"))))
        assert wizard, "the run ended before its sixth file"
        h.click(wizard, *CLOSE)
        watch(h, proc, lambda w: False)
        assert wd.wait_exit(proc, timeout=60) == 2
        assert not os.path.exists(h.unix_path(r"C:\Norq Passive\Cancelled")), "the folders this run made are left"
        assert "Folder removed: %s\\Language" % fresh in log_lines(h, "fresh.log")
    finally:
        for proc in started:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        clean(h)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
