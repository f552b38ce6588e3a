"""Steps of the setup program's two dialogs, as a user takes them with the mouse."""

import os
import time

# Client coordinates of the controls a user presses.
LANGUAGE_OK = (177, 77)
QUICK_INSTALL = (240, 165)
CUSTOM_INSTALL = (240, 225)
PATH_FIELD = (200, 127)
INSTALL = (425, 305)
FINISH = (425, 305)
EXIT = (425, 305)

WIZARD_SIZE = (480, 330)


def start_setup(h):
    """Starts the program and passes the language dialog with its preselected language."""
    # NORQ_SETUP_PROGRAM: another copy of the program, for example a signed one.
    program = os.environ.get("NORQ_SETUP_PROGRAM") or os.path.join(h.build, "NorqSetup.exe")
    proc = h.start(program)
    language = h.wait_window("CDlgSetup", timeout=60)
    h.click(language, *LANGUAGE_OK)
    h.wait_gone(language)
    wizard = wait_wizard(h)
    return proc, wizard


def wait_wizard(h, timeout=30):
    end = time.time() + timeout
    while time.time() < end:
        for w in h.find_windows("CDlgSetup"):
            if h.geometry(w)[2:] == WIZARD_SIZE:
                time.sleep(0.5)
                return w
        time.sleep(0.1)
    raise AssertionError("the wizard did not appear")


def shot(h, window, name):
    """Saves a picture of the window into NORQ_SCREENSHOT_DIR when the caller asks for it."""
    folder = os.environ.get("NORQ_SCREENSHOT_DIR")
    if folder:
        os.makedirs(folder, exist_ok=True)
        h.screenshot(os.path.join(folder, name), window)


def wait_exit(proc, timeout=30):
    try:
        return proc.wait(timeout=timeout)
    except Exception:
        proc.kill()
        raise AssertionError("the setup program did not end")
