"""/LOG is outside input to an elevated program, so the log is a file of ours. A hard link and a
link to a file at the log's name, both leading to the Windows folder's win.ini, are each replaced
by a new file, for a line that is refused and for one that installs: win.ini keeps its bytes,
nothing changes in the Windows folder, and the log holds the run's lines. A junction (under Wine
a link to a folder) to the Windows folder, at the log's name or on the way to it, and a log in a
system folder, are refused (exit code 1) before anything is written: nothing is made anywhere."""

import os
import re
import shutil
import stat
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
from deploy_common import RUN, STAMP, UNINSTALL  # noqa: E402

LOGS = r"C:\norq-log-links"
CANARY = r"C:\windows\win.ini"
INSTALLED = LOGS + r"\Installed"
NO_EXTRAS = ["/NOSTARTMENU", "/NODESKTOPICON", "/NOAUTOSTART"]


def run_silent(h, program, arguments, timeout):
    proc = h.start(program, *arguments)
    try:
        end = time.time() + timeout
        while proc.poll() is None:
            assert not (h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd")), "%s showed a window" % arguments
            assert time.time() < end, "%s did not end within %d s" % (arguments, timeout)
            time.sleep(0.05)
        return proc.returncode
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()


def windows_folder(h):
    """The Windows folder's own entries with their sizes and times."""
    root = h.unix_path(r"C:\windows")
    return sorted((n, os.lstat(os.path.join(root, n)).st_size, os.lstat(os.path.join(root, n)).st_mtime_ns)
                  for n in os.listdir(root))


def plant(h, kind, path):
    if kind == "hard link":
        os.link(h.unix_path(CANARY), path)
    elif kind == "link to a file":
        os.symlink(h.unix_path(CANARY), path)
    else:  # a junction, as Wine has one: a link to a folder
        os.symlink(h.unix_path(r"C:\windows"), path)


def forget_installation(h):
    shutil.rmtree(h.unix_path(INSTALLED), ignore_errors=True)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)


def remove_logs(h):
    folder = h.unix_path(LOGS)
    for name in os.listdir(folder) if os.path.isdir(folder) else []:
        if os.path.islink(os.path.join(folder, name)):
            os.remove(os.path.join(folder, name))  # the links first: nothing is removed through them
    shutil.rmtree(folder, ignore_errors=True)


def main():
    h = Harness(sys.argv[1])
    program = os.path.join(h.build, "NorqSetup.exe")
    canary = open(h.unix_path(CANARY), "rb").read()
    windows = windows_folder(h)
    remove_logs(h)
    os.makedirs(h.unix_path(LOGS))
    forget_installation(h)
    try:
        for kind in ("hard link", "link to a file", "junction"):
            for refused in (True, False):
                name = "%s-%s.log" % (kind.replace(" ", "-"), "refused" if refused else "install")
                log = LOGS + "\\" + name
                path = h.unix_path(log)
                plant(h, kind, path)
                if refused:
                    code = run_silent(h, program, ["/S", "/LOG=" + log, "/LANG=xx"], 30)
                else:
                    code = run_silent(h, program, ["/S", *NO_EXTRAS, "/LOG=" + log, "/D=" + INSTALLED], 120)
                    forget_installation(h)
                assert open(h.unix_path(CANARY), "rb").read() == canary, "%s: win.ini lost its bytes" % name
                assert windows_folder(h) == windows, "%s: the Windows folder changed" % name
                if kind == "junction":
                    assert code == 1, (name, code)
                    assert os.path.islink(path), "%s: the junction was taken away" % name
                    continue
                assert code == (1 if refused else 0), (name, code)
                info = os.lstat(path)
                assert stat.S_ISREG(info.st_mode) and info.st_nlink == 1, "%s: the log is no file of its own" % name
                lines = open(path, "rb").read().decode("utf-8").splitlines()
                assert all(re.match(STAMP, line) for line in lines), lines
                assert lines[-1][30:] == ("Exit code 1: invalid argument or installation folder." if refused
                                          else "Exit code 0: installed."), (name, lines)

        # Refused before anything is written: a log in a system folder, or behind a junction.
        os.symlink(h.unix_path(r"C:\windows"), h.unix_path(LOGS + r"\to-windows"))
        for log in (r"C:\windows\norq-setup.log", CANARY, r"C:\windows\system32\norq-setup.log",
                    LOGS + r"\to-windows\norq-setup.log", LOGS + r"\to-windows\win.ini"):
            assert run_silent(h, program, ["/S", "/LOG=" + log], 30) == 1, log
            assert open(h.unix_path(CANARY), "rb").read() == canary, log
            assert windows_folder(h) == windows, log
            assert not os.path.exists(h.unix_path(r"C:\windows\system32\norq-setup.log")), log
    finally:
        remove_logs(h)
        forget_installation(h)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
