"""A user installs into a folder where a folder stands in the way of the first file, so that
file cannot be written; the question names it; the user stops the installation, sees the
failure page and leaves it with its exit button. Nothing of the installation stays behind."""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

TARGET = r"C:\norq-e2e-blocker"
BLOCKER = "Veneer-REZ.dll"  # the first payload file: a folder stands at its place


def main():
    h = Harness(sys.argv[1])
    folder = h.unix_path(TARGET)
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(os.path.join(folder, BLOCKER))
    with open(os.path.join(folder, BLOCKER, "mine.txt"), "w") as f:
        f.write("a user's file")
    try:
        proc, wizard = wd.start_setup(h)
        h.click(wizard, *wd.CUSTOM_INSTALL)
        wd.shot(h, wizard, "wizard-options.png")
        h.click(wizard, *wd.PATH_FIELD)
        h.key("End")
        h.key(*(["BackSpace"] * 60))
        h.type(TARGET)
        h.click(wizard, *wd.INSTALL)
        question = h.wait_window("MessageBoxWnd", timeout=30)  # the folder exists: overwrite?
        h.click(question, *wd.box_button(h, question, "yes"))
        h.wait_gone(question)

        box = h.wait_window("MessageBoxWnd", timeout=60)
        wd.shot(h, box, "wizard-file-question.png")
        wd.stop_installation(h)

        time.sleep(3.5)  # rollback, then two seconds to the failure page
        wd.shot(h, wizard, "wizard-failure.png")
        h.click(wizard, *wd.EXIT)
        h.wait_gone(wizard)
        assert wd.wait_exit(proc) == 0
        left = sorted(os.path.relpath(os.path.join(d, f), folder) for d, _, fs in os.walk(folder) for f in fs)
        assert left == [os.path.join(BLOCKER, "mine.txt")], left
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
