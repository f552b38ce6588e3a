"""Command lines as deployment tools and administrators write them, run against the real program,
with their exit codes and logs:

  1. lines that cannot be carried out end with 1, within seconds, and show no window when the line
     holds any unattended spelling (/S, /PASSIVE, /S=1, /SILENT, /QUIET, /Q, /QN, ...), with the
     reason in the log;
  2. the same mistakes made by a person show a box with the reason and the switches; /? shows the
     switches and ends with 0;
  3. a second copy started with arguments ends with 3 and adds its lines to the running copy's log
     without touching them; the first copy, closed in its language dialog, ends with 2;
  4. a run killed in the wizard has left its log up to that moment; /LANG skips the language dialog;
  5. silent lines that install, and how they end: /D= with spaces installs (0); a file held by
     another program is waited for, then the installation rolls back (4), and a second copy
     started meanwhile ends with 3; a disk that fills up rolls it back too (5)."""

import os
import re
import resource
import shutil
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from deploy_common import RUN, STAMP, UNINSTALL  # noqa: E402

LOGS = r"C:\deploy-logs"
REFUSED = "Exit code 1: invalid argument or installation folder."

# Arguments, then the lines the log must hold after the one naming the version and arguments.
UNATTENDED = [
    (r"-S /QUIET", ['Unknown switch: "/QUIET".', REFUSED]),
    (r"/QUIET -s", ['Unknown switch: "/QUIET".', REFUSED]),  # /S after the mistake: still no window
    (r"/S /PASSIVE", ["/S and /PASSIVE exclude each other.", REFUSED]),
    (r"/S /LANG=9", ['Unknown language: "/LANG=9".', REFUSED]),
    (r"/S /S", ["/S is given twice.", REFUSED]),
    (r"/S /D=C:\windows\Norq",
     [r'The installation folder "C:\windows\Norq" cannot be used: it is a system or protected folder.', REFUSED]),
    (r"/S /D=Q:\Norq", [r'The installation folder "Q:\Norq" cannot be used: its drive cannot be read.', REFUSED]),
    (r"/S /D=Norq\REZ", [r'The installation folder "Norq\REZ" cannot be used: nothing may be installed there.',
                         REFUSED]),
    (r"/S /D=", ['The installation folder "" cannot be used: it is too short.', REFUSED]),
    (r"/passive /D=C:\windows\Norq",
     [r'The installation folder "C:\windows\Norq" cannot be used: it is a system or protected folder.', REFUSED]),
    # Every common unattended spelling, known or not: refused without a window, within seconds.
    (r"/S=1", ['/S takes no value: "/S=1".', REFUSED]),
    (r"/SILENT", ['Unknown switch: "/SILENT".', REFUSED]),
    (r"/verysilent /NOSTARTMENU", ['Unknown switch: "/verysilent".', REFUSED]),
    (r"-Quiet", ['Unknown switch: "-Quiet".', REFUSED]),
    (r"/q", ['Unknown switch: "/q".', REFUSED]),
    (r"-QN", ['Unknown switch: "-QN".', REFUSED]),
    (r"/PASSIVE=1", ['/PASSIVE takes no value: "/PASSIVE=1".', REFUSED]),
    (r"/SuppressMsgBoxes", ['Unknown switch: "/SuppressMsgBoxes".', REFUSED]),
    (r"/S /?", ["/? shows a window: it cannot go with an unattended switch.", REFUSED]),
]


STARTED = []  # every copy of the program the test started, ended at the test's end if still running


def start(h, program, *arguments):
    proc = h.start(program, *arguments)
    STARTED.append(proc)
    return proc


def log_path(name):
    return LOGS + "\\" + name


def read_log(h, name):
    """The log's lines, each checked for its time and stripped of it."""
    data = open(h.unix_path(log_path(name)), "rb").read()
    text = data.decode("utf-8")
    assert text.endswith("\r\n"), repr(text[-80:])
    lines = text[:-2].split("\r\n")
    for line in lines:
        assert re.match(STAMP, line), line
    return [line[30:] for line in lines]


def run_unattended(h, program, arguments, timeout=30):
    """Runs a line to its end, failing if any window of the program shows meanwhile. Wine joins
    the words with one blank each, unquoted: the program gets the line as written."""
    proc = start(h, program, *arguments.split(" "))
    end = time.time() + timeout  # a refused line ends within seconds
    while proc.poll() is None:
        shown = h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd")
        assert not shown, "%s showed a window" % arguments
        assert time.time() < end, "%s did not end within %d s" % (arguments, timeout)
        time.sleep(0.05)
    return proc.returncode


def refuse_with_box(h, program, arguments):
    """A person's mistaken line: a box says what is wrong; OK ends the program with 1."""
    proc = start(h, program, *arguments)
    box = h.wait_window("MessageBoxWnd", timeout=60)
    assert not h.find_windows("CDlgSetup"), "the wizard or the language dialog opened"
    wd.shot(h, box, "command-line-box.png")
    _, _, width, height = h.geometry(box)
    h.click(box, width // 2, height - 35)  # the box's one button
    h.wait_gone(box)
    return wd.wait_exit(proc)


def forget_installation(h, folder):
    shutil.rmtree(h.unix_path(folder), ignore_errors=True)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)


def files_below(h, folder):
    root = h.unix_path(folder)
    found = {}
    for directory, _, names in os.walk(root):
        for name in names:
            found[os.path.relpath(os.path.join(directory, name), root)] = open(os.path.join(directory, name), "rb").read()
    return found


def installs(h, program):
    """5. Silent lines that install, each with its exit code and log."""
    # /D= with spaces and a "..": installed where the canonical folder is, and logged so.
    spaced = r"C:\Norq Games\Norq REZ"
    forget_installation(h, r"C:\Norq Games")
    line = r"/S /NOSTARTMENU /LOG=%s /D=C:\Norq Games\..\Norq Games\Norq REZ" % log_path("spaces.log")
    assert run_unattended(h, program, line, timeout=120) == 0
    wd.assert_installed(h, h.unix_path(spaced))
    lines = read_log(h, "spaces.log")
    assert lines[1] == "Folder (from /D): %s\\" % spaced, lines
    assert lines[-1] == "Exit code 0: installed.", lines
    assert h.reg_export(UNINSTALL).get("InstallLocation") == spaced + "\\"
    forget_installation(h, r"C:\Norq Games")

    # An earlier product whose program is running (held by a test program): waited for, then
    # rolled back with 4; a second copy meanwhile ends with 3 and touches nothing.
    locked = r"C:\Norq Locked"
    forget_installation(h, locked)
    earlier = {"Norq.exe": b"earlier program, running", "Skyferry.dll": b"earlier library"}
    os.makedirs(h.unix_path(locked))
    for name, data in earlier.items():
        with open(os.path.join(h.unix_path(locked), name), "wb") as f:
            f.write(data)
    holder = start(h, os.path.join(h.build, "holder", "FileHolder.exe"), locked + r"\Norq.exe", "120")
    assert holder.stdout.readline().strip() == b"held", "the test program could not hold the file"
    began = time.time()
    first = start(h, program, "/S", "/LOG=" + log_path("locked.log"), "/D=" + locked)
    while "In use: %s\\Norq.exe; tried again for up to 30 s." % locked not in \
            (read_log(h, "locked.log") if os.path.exists(h.unix_path(log_path("locked.log"))) else []):
        assert first.poll() is None and time.time() < began + 60, "the run did not wait for the file"
        time.sleep(0.2)
    second = start(h, program, "/S", "/LOG=" + log_path("second.log"), "/D=" + locked)
    assert wd.wait_exit(second) == 3
    assert read_log(h, "second.log")[1:] == ["Another setup is running.", "Exit code 3: another setup is running."]
    assert wd.wait_exit(first, timeout=90) == 4
    assert time.time() - began >= 30, "stopped before 30 s had passed"
    holder.kill()
    holder.wait()
    left = files_below(h, locked)
    assert left == earlier, sorted(left)  # the record this run made went with the rollback
    lines = read_log(h, "locked.log")
    for want in ["Backed up: %s\\Skyferry.dll as %s\\Skyferry.dlltempFileNorqinst" % (locked, locked),
                 "Still in use after 30 s: %s\\Norq.exe" % locked, "Stopped at %s\\Norq.exe" % locked,
                 "Restored: %s\\Skyferry.dll" % locked, "Removed: %s\\Veneer-REZ.dll" % locked]:
        assert want in lines, (want, lines)
    assert any(re.fullmatch(r"Failed: %s: .*\(32\)" % re.escape(locked + r"\Norq.exe"), line) for line in lines), lines
    assert lines[-2].startswith("The installation into %s\\ stopped at %s\\Norq.exe and was rolled back: "
                                % (locked, locked)), lines[-2]
    assert lines[-1] == "Exit code 4: a file is in use.", lines
    assert h.reg_export(UNINSTALL) is None, "the stopped installation was registered"
    forget_installation(h, locked)

    # A disk that fills up: the program may write files of a few kilobytes only (the kernel's
    # file size limit, as a full medium), less than the first payload file.
    full = r"C:\Norq Full"
    forget_installation(h, full)
    limit = 16 * 1024
    first_file = os.path.getsize(os.path.join(h.build, "sample-payload", wd.MANIFEST[0]))
    assert first_file > limit, "the first payload file (%d bytes) fits under the limit" % first_file

    def small_disk():
        signal.signal(signal.SIGXFSZ, signal.SIG_IGN)  # a write past the limit comes up short
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    proc = subprocess.Popen(["wine", program, "/S", "/LOG=" + log_path("full.log"), "/D=" + full], env=h.env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=small_disk)
    STARTED.append(proc)
    assert wd.wait_exit(proc, timeout=90) == 5
    assert not os.path.exists(h.unix_path(full)), "the folder this run made is left"
    lines = read_log(h, "full.log")
    assert any(re.fullmatch(r"Failed: %s: .*\(112\)" % re.escape(full + "\\" + wd.MANIFEST[0]), line)
               for line in lines), lines
    assert lines[-1] == "Exit code 5: the disk is full.", lines
    forget_installation(h, full)


def main():
    h = Harness(sys.argv[1])
    program = os.path.join(h.build, "NorqSetup.exe")
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    os.makedirs(h.unix_path(LOGS))
    version = None
    try:
        # 1. Unattended lines that cannot be carried out.
        for i, (arguments, expected) in enumerate(UNATTENDED):
            name = "unattended-%d.log" % i
            line = arguments.replace(" /D=", " /LOG=%s /D=" % log_path(name), 1) if " /D=" in arguments \
                else arguments + " /LOG=" + log_path(name)
            code = run_unattended(h, program, line)
            assert code == 1, "%s: exit code %d" % (line, code)
            lines = read_log(h, name)
            m = re.fullmatch(r"NorqREZ Setup (\d+(?:\.\d+){0,3}) started with: (.*)", lines[0])
            assert m and m.group(2) == line, lines[0]
            version = m.group(1)
            assert len(lines) == 1 + len(expected), (line, lines)
            for got, want in zip(lines[1:], expected):
                assert got.startswith(want) if want.endswith(": ") else got == want, (line, got, want)
        # A log that cannot be written is a wrong line too, and leaves no file.
        code = run_unattended(h, program, r"/S /LOG=C:\no-such-folder\setup.log")
        assert code == 1, code
        assert not os.path.exists(h.unix_path(r"C:\no-such-folder")), "a folder was made for the log"

        # 2. A person's mistakes, and the help.
        assert refuse_with_box(h, program, ["/BOGUS"]) == 1
        assert refuse_with_box(h, program, [r"/D=C:\windows\system32\Norq"]) == 1
        assert refuse_with_box(h, program, ["/?"]) == 0

        # 3. A second copy while one runs.
        shared = "shared.log"
        first = start(h, program, "/LOG=" + log_path(shared))
        dialog = h.wait_window("CDlgSetup", timeout=60)  # the language dialog: no /LANG given
        before = read_log(h, shared)
        assert before[0] == "NorqREZ Setup %s started with: /LOG=%s" % (version, log_path(shared)), before
        assert before[1].startswith("Folder: "), before
        second = start(h, program, "/S", "/LOG=" + log_path(shared))
        assert wd.wait_exit(second) == 3
        third = start(h, program, "/LANG=1024")
        assert wd.wait_exit(third) == 3
        assert first.poll() is None, "the first copy must keep running"
        after = read_log(h, shared)
        assert after[:len(before)] == before, after
        assert after[len(before):] == ["NorqREZ Setup %s started with: /S /LOG=%s" % (version, log_path(shared)),
                                       "Another setup is running.",
                                       "Exit code 3: another setup is running."], after
        # Closed in its language dialog (close button, then Yes): cancelled.
        h.click(dialog, 203, 14)
        question = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(question, *wd.box_button(h, question, "yes"))
        assert wd.wait_exit(first) == 2
        assert read_log(h, shared)[-2:] == ["The language dialog was closed.", "Exit code 2: cancelled by the user."]

        # 4. Killed in the wizard, which /LANG opens at once: the log holds what happened so far.
        killed = "killed.log"
        proc = start(h, program, "/LANG=1024", "/NOSTARTMENU", "/LOG=" + log_path(killed))
        wizard = wd.wait_wizard(h, timeout=60)
        assert len(h.find_windows("CDlgSetup")) == 1, "the language dialog showed"
        os.kill(proc.pid, signal.SIGKILL)
        proc.wait(timeout=30)
        h.wait_gone(wizard)
        lines = read_log(h, killed)
        assert lines[0].endswith("started with: /LANG=1024 /NOSTARTMENU /LOG=" + log_path(killed)), lines
        assert lines[1].startswith("Folder: ") and lines[1].endswith("\\"), lines
        assert not any(line.startswith("Exit code") for line in lines), lines

        installs(h, program)
    finally:
        for proc in STARTED:  # a failed run leaves nothing behind for the next test
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
