"""No silent downgrade. Over an installation whose Uninstall entry and Version.ini say 99.0.0.0,
an older setup run unattended (/S, /PASSIVE) is refused with exit code 8 before it writes
anything, and its log names both versions; a person who starts it is asked in the chosen
language (Korean here), through the screen reader's eyes, and answering No writes nothing
either. With /ALLOWDOWNGRADE the older version goes in; the same version again is a repair."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient  # noqa: E402
from deploy_common import RUN, UNINSTALL, links, log_lines, reg_values, run_setup  # noqa: E402

LOGS = r"C:\deploy-downgrade"
NEWER = "99.0.0.0"


def clean(h, folder):
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)
    for link in links(h):
        if os.path.exists(link):
            os.remove(link)
    shutil.rmtree(h.unix_path(folder), ignore_errors=True)
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)


def snapshot(h, folder):
    """Every file of the installation with its bytes, and its Uninstall entry."""
    target = h.unix_path(folder)
    files = {}
    for directory, _, names in os.walk(target):
        for name in names:
            path = os.path.join(directory, name)
            files[os.path.relpath(path, target)] = open(path, "rb").read()
    return files, reg_values(h, UNINSTALL)


def main():
    h = Harness(sys.argv[1])
    folder = h.program_files_x86 + r"\Norqworks\NorqREZ"
    base = folder + "\\"
    clean(h, folder)
    os.makedirs(h.unix_path(LOGS))
    started = []
    try:
        assert run_setup(h, "/S") == 0
        ours = reg_values(h, UNINSTALL)["DisplayVersion"][1]
        # A newer version stands there: its Version.ini and its entry say so.
        with open(h.unix_path(base + "Version.ini"), "wb") as f:
            f.write(b"[Norq-REZ]\r\nVersion=" + NEWER.encode() + b"\r\n")
        h.wine("reg", "add", UNINSTALL, "/v", "DisplayVersion", "/t", "REG_SZ", "/d", NEWER, "/f")
        newer = snapshot(h, folder)

        # Unattended: refused with 8, nothing written, both versions in the log.
        refusal = ("Version %s is installed; this setup installs %s: a newer version is installed; an older one "
                   "replaces it only with /ALLOWDOWNGRADE." % (NEWER, ours))
        for mode in ("/S", "/PASSIVE"):
            log = LOGS + "\\refused%s.log" % mode.replace("/", "-")
            assert run_setup(h, mode, "/LOG=" + log) == 8, mode
            lines = log_lines(h, log)
            assert refusal in lines, lines
            assert lines[-1] == "Exit code 8: a newer version is installed.", lines
            assert snapshot(h, folder) == newer, mode

        # A person, in Korean: asked before anything is written; No leaves the newer version.
        client = AccessClient(h)
        proc = h.start(os.path.join(h.build, "NorqSetup.exe"), "/LANG=1022")
        started.append(proc)
        wizard = wd.wait_wizard(h, timeout=60)
        h.click(wizard, *wd.QUICK_INSTALL)
        box = client.wait_window("MessageBoxWnd", timeout=30)
        rows = client.tree(box)
        question = "NorqREZ의 더 새로운 버전(%s)이 이미 설치되어 있습니다. 이전 버전(%s)으로 교체하시겠습니까?" % (NEWER, ours)
        assert [(r["role"], r["name"]) for r in rows[:2]] == [("ALERT", question), ("STATICTEXT", question)], rows
        client.do(box, "PUSHBUTTON", "아니요")
        end = time.time() + 30
        while box in [w[0] for w in client.windows()]:
            assert time.time() < end, "No did not close the question"
            time.sleep(0.5)
        assert snapshot(h, folder) == newer
        h.click(wizard, 463, 14)  # close, then Yes to leave
        leave = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(leave, *wd.box_button(h, leave, "yes"))
        assert wd.wait_exit(proc) == 2
        assert snapshot(h, folder) == newer

        # Allowed: the older version goes in, over the same folder, and the log says so.
        log = LOGS + r"\allowed.log"
        assert run_setup(h, "/S", "/ALLOWDOWNGRADE", "/LOG=" + log) == 0
        assert "Version %s is installed; this setup installs %s: a downgrade, allowed by /ALLOWDOWNGRADE." % (
            NEWER, ours) in log_lines(h, log)
        wd.assert_installed(h, h.unix_path(folder))
        assert reg_values(h, UNINSTALL)["DisplayVersion"] == ("REG_SZ", ours)

        # The same version again: a repair, as ever.
        log = LOGS + r"\repair.log"
        assert run_setup(h, "/S", "/LOG=" + log) == 0
        assert "Version %s is installed; this setup installs %s: a repair over the same version." % (
            ours, ours) in log_lines(h, log)
        wd.assert_installed(h, h.unix_path(folder))
    finally:
        for proc in started:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        clean(h, folder)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
