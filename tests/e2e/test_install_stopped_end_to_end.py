"""A user installs into a path that names a file, so the first file cannot be written; the
user stops the installation, sees the failure page and leaves it with its exit button."""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

TARGET = r"C:\norq-e2e-blocker"


def main():
    h = Harness(sys.argv[1])
    blocker = h.unix_path(TARGET)
    with open(blocker, "w") as f:
        f.write("a file where the product would go")
    try:
        proc, wizard = wd.start_setup(h)
        h.click(wizard, *wd.CUSTOM_INSTALL)
        wd.shot(h, wizard, "wizard-options.png")
        h.click(wizard, *wd.PATH_FIELD)
        h.key("End")
        h.key(*(["BackSpace"] * 60))
        h.type(TARGET)
        h.click(wizard, *wd.INSTALL)

        wd.stop_installation(h)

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
