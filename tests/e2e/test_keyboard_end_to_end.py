"""A user installs the product with the keyboard alone: Escape on each kind of window (language
dialog, its close question, the wizard, its exit question) leaves everything open, and Return
takes the language, starts the quick install and finishes it."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

PRODUCT_FOLDER = r"Norqworks\NorqREZ"  # under the 32-bit program folder


def press_over(h, window, key):
    """Keys go to the window under the pointer (no window manager here)."""
    h.move(window, 60, 20)
    h.key(key)


def escape_asks_and_escape_answers(h, window, exclude=()):
    """Escape on window shows its close question; Escape on the question closes it as its close
    button does, and window stays."""
    press_over(h, window, "Escape")
    box = h.wait_window("MessageBoxWnd", timeout=15, exclude=exclude)
    press_over(h, box, "Escape")
    h.wait_gone(box, timeout=15)
    assert window in h.find_windows("CDlgSetup"), "the window closed on Escape"


def main():
    h = Harness(sys.argv[1])
    target = h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER)
    shutil.rmtree(target, ignore_errors=True)
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"))

    language = h.wait_window("CDlgSetup", timeout=60)
    escape_asks_and_escape_answers(h, language)
    press_over(h, language, "Return")  # OK is focused: the preselected language
    h.wait_gone(language)

    wizard = wd.wait_wizard(h)
    escape_asks_and_escape_answers(h, wizard)
    press_over(h, wizard, "Return")  # quick install is focused

    # The progress page has nothing to press; Finish is focused once the success page shows.
    end = time.time() + 120
    while wizard in h.find_windows("CDlgSetup") and time.time() < end:
        time.sleep(1.5)
        press_over(h, wizard, "Return")
    assert wizard not in h.find_windows("CDlgSetup"), "Return did not finish the installation"
    assert wd.wait_exit(proc) == 0

    # Finish started the product and recorded the language.
    product = h.wait_window("NorqREZ", timeout=30)
    h.move(product, 20, 20)
    h.key("alt+F4")
    h.wait_gone(product)
    assert os.path.exists(os.path.join(target, "Norq.exe"))
    config = open(os.path.join(target, "norqconfig.ini"), "rb").read().decode("ascii")
    assert config == "[NORQCONFIG]\r\nLanguage=3\r\n", repr(config)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
