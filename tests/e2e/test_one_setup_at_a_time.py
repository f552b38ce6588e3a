"""A second copy of the setup program, started while one runs, shows no window of its own: it
brings the running copy's window to the front (here: from behind another program's window)
and ends with exit code 0. The first copy carries on undisturbed."""

import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402


def stacking(h):
    """Top-level X windows as xwininfo lists them: the topmost first."""
    out = subprocess.run(["xwininfo", "-root", "-children"], env=h.env, text=True,
                         stdout=subprocess.PIPE, stderr=subprocess.DEVNULL).stdout
    return [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")]


def above(h, upper, lower):
    order = stacking(h)
    return order.index(int(upper)) < order.index(int(lower))


def main():
    h = Harness(sys.argv[1])
    program = os.path.join(h.build, "NorqSetup.exe")
    first, wizard = wd.start_setup(h)
    notepad = h.start("notepad")
    done = False
    try:
        cover = h.wait_window("Untitled - Notepad", timeout=30)
        end = time.time() + 10
        while not above(h, cover, wizard) and time.time() < end:
            time.sleep(0.1)
        assert above(h, cover, wizard), "the other program's window should cover the wizard first"

        second = h.start(program)
        assert second.wait(timeout=30) == 0
        assert first.poll() is None, "the first copy must keep running"
        setup_windows = h.find_windows("CDlgSetup")
        assert setup_windows == [wizard], setup_windows
        end = time.time() + 5
        while not above(h, wizard, cover) and time.time() < end:
            time.sleep(0.1)
        assert above(h, wizard, cover), "the running wizard was not brought to the front"
        assert h.xdotool("getwindowfocus") == wizard, "the running wizard did not get the focus"
        notepad.kill()
        notepad.wait()

        # The first copy is still the one in charge: its own close question ends it.
        h.click(wizard, 463, 14)  # close button
        question = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(question, *wd.box_button(h, question, "yes"))
        h.wait_gone(wizard)
        assert wd.wait_exit(first) == 0
        done = True
    finally:
        for proc in (notepad, first):
            if proc.poll() is None:
                proc.kill()
                proc.wait()
    assert done
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
