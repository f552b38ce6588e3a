"""An elevated silent run (/S) and the current user's Uninstall entry, which any program of the
user's can write: the entry's folder is taken only when it is a real installation of ours that
the gate lets through. The real upgrade still goes where the product is; for every entry of the
table (entry_gate.py) the run says in its log why it ignores it, goes to the default folder and
writes nothing in the folder the entry names, and no autostart value points there."""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from deploy_common import RUN, STAMP, UNINSTALL  # noqa: E402
from entry_gate import ROOT, Fixture  # noqa: E402

LOGS = r"C:\norq-gate-logs"
NO_EXTRAS = ["/NOSTARTMENU", "/NODESKTOPICON", "/NOAUTOSTART"]


def run_silent(h, program, *arguments):
    """Runs a silent line to its end, failing if any window of the program shows meanwhile."""
    proc = h.start(program, "/S", *arguments)
    try:
        end = time.time() + 120
        while proc.poll() is None:
            assert not (h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd")), "%s showed a window" % (arguments,)
            assert time.time() < end, "%s did not end" % (arguments,)
            time.sleep(0.05)
        return proc.returncode
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def log_lines(h, log):
    lines = open(h.unix_path(log), "rb").read().decode("utf-8").splitlines()
    assert all(re.match(STAMP, line) for line in lines), lines
    return [line[30:] for line in lines]


def main():
    h = Harness(sys.argv[1])
    program = os.path.join(h.build, "NorqSetup.exe")
    fixture = Fixture(h)
    log = LOGS + r"\gate.log"
    fixture.clean()
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    os.makedirs(h.unix_path(LOGS))
    try:
        # The real upgrade: the product in a folder of the user's choice, then a newer setup
        # without /D goes there.
        real = ROOT + r"\Real\NorqREZ"
        assert run_silent(h, program, *NO_EXTRAS, "/LOG=" + log, "/D=" + real) == 0
        assert run_silent(h, program, *NO_EXTRAS, "/LOG=" + log) == 0
        lines = log_lines(h, log)
        assert lines[1:4] == ["Folder: %s\\" % real, "Scope: for the current user (the default).",
                              "The product is installed in %s\\" % real], lines
        assert lines[-1] == "Exit code 0: installed.", lines
        wd.assert_installed(h, h.unix_path(real))
        assert not os.path.exists(h.unix_path(fixture.default)), "a second copy went into the default folder"
        assert h.reg_export(UNINSTALL).get("InstallLocation") == real + "\\"

        fixture.lay_out()
        for case in fixture.cases:
            what, location, uninstall, _ = case
            fixture.write_entry(location, uninstall)
            before = fixture.state(location)
            began = time.time()
            code = run_silent(h, program, "/LOG=" + log)
            lines = log_lines(h, log)
            assert code == 6, (what, code, lines)
            fixture.assert_went_to_default(lines, case)
            assert fixture.state(location) == before, "%s: the named folder changed" % what
            assert "NorqREZ" not in (h.reg_export(RUN) or {}), what
            print("%s: ignored, default folder taken, %.1f s" % (what, time.time() - began))
    finally:
        fixture.clean()
        shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
