"""Takes the README's pictures of the wizard in Korean, chosen on an English system, and in
Portuguese on a Portuguese one: start page, custom page, the exit question and the failure page.
Run by hand inside a harness (see README, Pictures):

    BUILD=build/x64 bash -c '. scripts/harness.sh && harness_start pictures &&
                             python3 tests/e2e/language_pictures.py build/x64 docs'
"""

import os
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

BLOCKER = r"C:\norq-pictures-blocker"
BACK = (325, 305)
# System locale, picture prefix, and the list item to choose (None: the one preselected).
LOCALES = [("en_US.UTF-8", "ko", 1), ("pt_BR.UTF-8", "pt", None)]


def key_over(h, window, *keys):
    h.move(window, 60, 20)
    h.key(*keys)


def pictures(h, locale, tag, item, folder):
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"), extra_env={"LC_ALL": locale})
    language = h.wait_window("CDlgSetup", timeout=60)
    if item is not None:
        key_over(h, language, "Tab", "Home", *(["Down"] * item))  # the list, then the item
    key_over(h, language, "Return")  # OK
    h.wait_gone(language)
    wizard = wd.wait_wizard(h)
    h.move(wizard, 470, 320)  # out of the way of every control
    time.sleep(0.3)
    h.screenshot(os.path.join(folder, "%s-start.png" % tag), wizard)

    key_over(h, wizard, "Escape")
    box = h.wait_window("MessageBoxWnd", timeout=15)
    h.move(box, 10, 40)
    time.sleep(0.3)
    h.screenshot(os.path.join(folder, "%s-message-box.png" % tag), box)
    key_over(h, box, "Escape")
    h.wait_gone(box)

    h.click(wizard, *wd.CUSTOM_INSTALL)
    h.move(wizard, 470, 320)
    time.sleep(0.3)
    h.screenshot(os.path.join(folder, "%s-custom.png" % tag), wizard)

    # A path that names a file: the first file cannot be written; stopping shows the failure page.
    h.click(wizard, *BACK)
    wd.choose_path(h, wizard, BLOCKER)
    h.click(wizard, *wd.INSTALL)
    box = h.wait_window("MessageBoxWnd", timeout=30)
    key_over(h, box, "Escape")  # the close button: asks whether to stop
    h.wait_gone(box)
    question = h.wait_window("MessageBoxWnd", timeout=30)
    key_over(h, question, "Return")  # Yes
    h.wait_gone(question)
    time.sleep(3.5)
    h.move(wizard, 470, 320)
    time.sleep(0.3)
    h.screenshot(os.path.join(folder, "%s-failure.png" % tag), wizard)
    key_over(h, wizard, "Return")  # exit
    h.wait_gone(wizard)
    wd.wait_exit(proc)


def main():
    h = Harness(sys.argv[1])
    folder = os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    blocker = h.unix_path(BLOCKER)
    with open(blocker, "w") as f:
        f.write("a file where the product would go")
    try:
        for locale, tag, item in LOCALES:
            pictures(h, locale, tag, item, folder)
    finally:
        os.remove(blocker)


if __name__ == "__main__":
    main()
