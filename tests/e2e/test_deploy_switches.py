"""Command lines as deployment tools and administrators write them, run against the real program,
with their exit codes and logs:

  1. lines that cannot be carried out end with 1 and show no window when the line is unattended
     (/S, /PASSIVE), with the reason in the log; silent and passive runs are refused alike for now;
  2. the same mistakes made by a person show a box with the reason and the switches; /? shows the
     switches and ends with 0;
  3. a second copy started with arguments ends with 3 and adds its lines to the running copy's log
     without touching them; the first copy, closed in its language dialog, ends with 2;
  4. a run killed in the wizard has left its log up to that moment; /LANG skips the language dialog."""

import os
import re
import shutil
import signal
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

LOGS = r"C:\deploy-logs"
STAMP = r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} "
REFUSED = "Exit code 1: invalid argument or installation folder."
NOT_YET = "Silent and passive installations are not available in this version."

# Arguments, then the lines the log must hold after the one naming the version and arguments.
UNATTENDED = [
    (r"/S", ["Folder: ", NOT_YET, REFUSED]),
    (r"/passive", ["Folder: ", NOT_YET, REFUSED]),
    (r"-S /QUIET", ['Unknown switch: "/QUIET".', REFUSED]),
    (r"/QUIET -s", ['Unknown switch: "/QUIET".', REFUSED]),  # /S after the mistake: still no window
    (r"/S /PASSIVE", ["/S and /PASSIVE exclude each other.", REFUSED]),
    (r"/S /LANG=9", ['Unknown language: "/LANG=9".', REFUSED]),
    (r"/S /S", ["/S is given twice.", REFUSED]),
    (r"/S /D=C:\windows\Norq",
     [r'The installation folder "C:\windows\Norq" cannot be used: nothing may be installed there.', REFUSED]),
    (r"/S /D=Q:\Norq", [r'The installation folder "Q:\Norq" cannot be used: its drive cannot be read.', REFUSED]),
    (r"/S /D=Norq\REZ", [r'The installation folder "Norq\REZ" cannot be used: nothing may be installed there.',
                         REFUSED]),
    (r"/S /D=", ['The installation folder "" cannot be used: it is too short.', REFUSED]),
    # The folder is the rest of the line, spaces and all, and is logged as it will be used.
    (r"/S /NOSTARTMENU /D=C:\Norq Games\..\Norq Games\Norq REZ",
     [r"Folder (from /D): C:\Norq Games\Norq REZ" + "\\", NOT_YET, REFUSED]),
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


def run_unattended(h, program, arguments):
    """Runs a line to its end, failing if any window of the program shows meanwhile. Wine joins
    the words with one blank each, unquoted: the program gets the line as written."""
    proc = start(h, program, *arguments.split(" "))
    while proc.poll() is None:
        shown = h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd")
        assert not shown, "%s showed a window" % arguments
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
    finally:
        for proc in STARTED:  # a failed run leaves nothing behind for the next test
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
