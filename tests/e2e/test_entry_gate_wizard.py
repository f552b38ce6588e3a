"""The same hostile Uninstall entries (entry_gate.py) against the wizard: a passive run (/PASSIVE)
ignores each, says why in its log and goes to the default folder, writing nothing in the folder
the entry names; and a person's run, started without arguments, offers the default folder in its
path field (read as a screen reader reads it), never the folder an entry like the reported ones
names."""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient  # noqa: E402
from deploy_common import RUN, STAMP  # noqa: E402
from entry_gate import Fixture  # noqa: E402

LOGS = r"C:\norq-gate-logs"
# A person's runs: the reported entry, the Windows folder through a link, another product's folder.
CLICKED = ("system32", "a link to windows", "another product's folder")


def run_passive(h, program, log):
    """A passive run to its end: its only window is the wizard, and it asks nothing."""
    proc = h.start(program, "/PASSIVE", "/LOG=" + log)
    try:
        end = time.time() + 120
        while proc.poll() is None:
            assert not h.find_windows("MessageBoxWnd"), "a passive run asked something"
            assert time.time() < end, "the passive run did not end"
            time.sleep(0.1)
        return proc.returncode
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def offered_folder(h, client, program):
    """Starts the program as a person does and reads the path field of its options page."""
    proc = h.start(program)
    try:
        language = h.wait_window("CDlgSetup", timeout=60)
        h.click(language, *wd.LANGUAGE_OK)
        h.wait_gone(language)
        wizard = wd.wait_wizard(h)
        h.click(wizard, *wd.CUSTOM_INSTALL)
        hwnd = client.wait_window("CDlgSetup", size=wd.WIZARD_SIZE)
        fields = [row["value"] for row in client.tree(hwnd) if row["role"] == "TEXT"]
        h.click(wizard, 463, 14)  # close, then Yes
        question = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(question, *wd.box_button(h, question, "yes"))
        assert wd.wait_exit(proc) == 0
        assert len(fields) == 1, fields
        return fields[0]
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def main():
    h = Harness(sys.argv[1])
    program = os.path.join(h.build, "NorqSetup.exe")
    client = AccessClient(h)
    fixture = Fixture(h)
    log = LOGS + r"\gate.log"
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    os.makedirs(h.unix_path(LOGS))
    try:
        fixture.lay_out()
        for case in fixture.cases:
            what, location, uninstall, _ = case
            fixture.write_entry(location, uninstall)
            before = fixture.state(location)
            code = run_passive(h, program, log)
            lines = [line[30:] for line in open(h.unix_path(log), "rb").read().decode("utf-8").splitlines()
                     if re.match(STAMP, line)]
            assert code == 6, (what, code, lines)
            fixture.assert_went_to_default(lines, case)
            assert any(line.startswith("Passive installation; language ") for line in lines), lines
            if what in CLICKED:
                assert offered_folder(h, client, program) == fixture.default, what
            assert fixture.state(location) == before, "%s: the named folder changed" % what
            assert "NorqREZ" not in (h.reg_export(RUN) or {}), what
    finally:
        fixture.clean()
        shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
