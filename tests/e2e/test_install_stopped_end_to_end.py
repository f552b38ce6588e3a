"""A user installs into a path that names a file, so the first file cannot be written; the
user stops the installation, sees the failure page and leaves it with its exit button."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

TARGET = r"C:\norq-e2e-blocker"


def box_button(h, box, which):
    """Client point of a message box's close button or of the left button of two."""
    _, _, w, height = h.geometry(box)
    if which == "close":
        return (w - 18, 14)
    start = (w - 2 * 100 - 10) // 2
    return (start + 50, height - 35)


def main():
    h = Harness(sys.argv[1])
    blocker = h.unix_path(TARGET)
    with open(blocker, "w") as f:
        f.write("a file where the product would go")
    try:
        proc, wizard = wd.start_setup(h)
        h.click(wizard, *wd.CUSTOM_INSTALL)
        wd.shot(h, wizard, "wizard-options.png")
        wd.enter_path(h, wizard, TARGET)
        h.click(wizard, *wd.INSTALL)

        # "The file cannot be installed": closing it asks whether to stop; yes stops.
        box = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(box, *box_button(h, box, "close"))
        h.wait_gone(box)
        question = h.wait_window("MessageBoxWnd", timeout=30)
        h.click(question, *box_button(h, question, "yes"))
        h.wait_gone(question)

        time.sleep(3.5)  # rollback, then two seconds to the failure page
        wd.shot(h, wizard, "wizard-failure.png")
        h.click(wizard, *wd.EXIT)
        h.wait_gone(wizard)
        assert wd.wait_exit(proc) == 0
        assert open(blocker).read() == "a file where the product would go"
    finally:
        os.remove(blocker)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
