"""A user installed the product into a folder of their own. A newer setup, started without
arguments, proposes that folder and a quick install goes there: one installation and one
Uninstall entry afterwards, none in the program folder. Started with switches but without /D,
the setup starts from that folder too and says so in its log."""

import os
import re
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

CUSTOM = r"C:\Games\NorqREZ"
LOG = r"C:\deploy-upgrade.log"
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"


def clean(h, default):
    shutil.rmtree(h.unix_path(r"C:\Games"), ignore_errors=True)
    shutil.rmtree(h.unix_path(default), ignore_errors=True)
    if os.path.exists(h.unix_path(LOG)):
        os.remove(h.unix_path(LOG))
    h.wine("reg", "delete", UNINSTALL_KEY + r"\NorqREZ", "/f", check=False)
    h.wine("reg", "delete", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "/v", "NorqREZ", "/f", check=False)


def product_entries(h):
    """Every Uninstall entry whose DisplayName is the product's."""
    out = subprocess.run(["wine", "reg", "query", UNINSTALL_KEY, "/s"], env=h.env, stdout=subprocess.PIPE,
                         stderr=subprocess.DEVNULL).stdout.decode("latin-1")
    return re.findall(r"^\s*DisplayName\s+REG_SZ\s+NorqREZ\s*$", out, re.M)


def agree_to_overwrite(h):
    question = h.wait_window("MessageBoxWnd", timeout=30)  # the folder exists: install over it?
    h.click(question, *wd.box_button(h, question, "yes"))
    h.wait_gone(question)


def main():
    h = Harness(sys.argv[1])
    default = h.program_files_x86 + r"\Norqworks\NorqREZ"
    clean(h, default)
    started = []
    try:
        # The first installation, into a folder of the user's choice.
        proc, wizard = wd.start_setup(h)
        started.append(proc)
        wd.choose_path(h, wizard, CUSTOM)
        h.click(wizard, *wd.INSTALL)
        wd.finish_when_installed(h, wizard, proc)

        # The newer setup: nothing typed, quick install.
        proc, wizard = wd.start_setup(h)
        started.append(proc)
        h.click(wizard, *wd.QUICK_INSTALL)
        agree_to_overwrite(h)
        wd.finish_when_installed(h, wizard, proc)

        wd.assert_installed(h, h.unix_path(CUSTOM))
        assert not os.path.exists(h.unix_path(default)), "a second copy went into the program folder"
        entry = h.reg_export(UNINSTALL_KEY + r"\NorqREZ")
        assert entry.get("UninstallString") == '"%s\\DazerUdar.exe"' % CUSTOM, entry
        assert entry.get("InstallLocation") == CUSTOM + "\\", entry
        assert len(product_entries(h)) == 1, product_entries(h)

        # With switches but no /D: the same folder, named in the log; closed before installing.
        proc = h.start(os.path.join(h.build, "NorqSetup.exe"), "/LANG=1024", "/LOG=" + LOG)
        started.append(proc)
        wizard = wd.wait_wizard(h, timeout=60)
        h.click(wizard, 463, 14)  # close button, then Yes
        question = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(question, *wd.box_button(h, question, "yes"))
        assert wd.wait_exit(proc) == 2
        lines = [line[30:] for line in open(h.unix_path(LOG), "rb").read().decode("utf-8").splitlines()]
        version = entry["DisplayVersion"]
        assert lines[1:] == ["Folder: %s\\" % CUSTOM, "Scope: for the current user (the default).",
                             "The product is installed in %s\\" % CUSTOM,
                             "Version %s is installed; this setup installs %s: a repair over the same version."
                             % (version, version),
                             "The wizard was closed before anything was installed.",
                             "Exit code 2: cancelled by the user."], lines
    finally:
        for proc in started:  # a failed run leaves nothing behind for the next test
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        clean(h, default)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
