"""Takes the README's pictures of the wizard in English, in Korean (chosen on an English system)
and in Portuguese (on a Portuguese one): start page, custom page, the exit question, the
question about a file that cannot be placed, the page of an installation with files missing,
the question that stops an installation, and the failure page after it.
Run by hand inside a harness (see README, Pictures):

    BUILD=build/x64 bash -c '. scripts/harness.sh && harness_start pictures &&
                             python3 tests/e2e/language_pictures.py build/x64 docs'
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

BLOCKED = r"C:\norq-pictures-blocked"  # a folder stands where one of its files goes
FRESH = r"C:\norq-pictures-fresh"
BLOCKER = "Skyferry.dll"
BACK = (325, 305)
# System locale, picture prefix, and the list item to choose (None: the one preselected).
LOCALES = [("en_US.UTF-8", "en", None), ("en_US.UTF-8", "ko", 1), ("pt_BR.UTF-8", "pt", None)]


def key_over(h, window, *keys):
    h.move(window, 60, 20)
    h.key(*keys)


def picture(h, window, folder, name, point=(470, 320)):
    h.move(window, *point)  # out of the way of every control
    time.sleep(0.4)
    h.screenshot(os.path.join(folder, name), window)


def start(h, locale, item):
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"), extra_env={"LC_ALL": locale})
    language = h.wait_window("CDlgSetup", timeout=60)
    if item is not None:
        key_over(h, language, "Tab", "Home", *(["Down"] * item))  # the list, then the item
    key_over(h, language, "Return")  # OK
    h.wait_gone(language)
    return proc, wd.wait_wizard(h)


def overwrite(h):
    question = h.wait_window("MessageBoxWnd", timeout=60)
    key_over(h, question, "Return")  # Yes
    h.wait_gone(question)


def pages_and_files_missing(h, locale, tag, item, folder):
    proc, wizard = start(h, locale, item)
    picture(h, wizard, folder, "%s-start.png" % tag)

    key_over(h, wizard, "Escape")
    box = h.wait_window("MessageBoxWnd", timeout=15)
    picture(h, box, folder, "%s-message-box.png" % tag, (10, 40))
    key_over(h, box, "Escape")
    h.wait_gone(box)

    h.click(wizard, *wd.CUSTOM_INSTALL)
    picture(h, wizard, folder, "%s-custom.png" % tag)
    h.click(wizard, *BACK)

    wd.choose_path(h, wizard, BLOCKED)
    h.click(wizard, *wd.INSTALL)
    overwrite(h)
    box = h.wait_window("MessageBoxWnd", timeout=60)
    picture(h, box, folder, "%s-file-question.png" % tag, (10, 40))
    h.click(box, *wd.file_question_button(h, box, "skip"))
    h.wait_gone(box)
    time.sleep(25)  # the other files, then the page
    picture(h, wizard, folder, "%s-files-missing.png" % tag)
    h.click(wizard, 463, 14)  # the close button: the language is recorded
    h.wait_gone(wizard)
    wd.wait_exit(proc)


def cancelled(h, locale, tag, item, folder):
    proc, wizard = start(h, locale, item)
    wd.choose_path(h, wizard, FRESH)
    h.click(wizard, *wd.INSTALL)
    time.sleep(5)
    key_over(h, wizard, "Escape")
    box = h.wait_window("MessageBoxWnd", timeout=15)
    picture(h, box, folder, "%s-cancel-question.png" % tag, (10, 40))
    key_over(h, box, "Return")  # Yes
    h.wait_gone(box)
    time.sleep(4)  # rollback, then two seconds to the failure page
    picture(h, wizard, folder, "%s-failure.png" % tag)
    key_over(h, wizard, "Return")  # exit
    h.wait_gone(wizard)
    wd.wait_exit(proc)


def main():
    h = Harness(sys.argv[1])
    folder = os.path.abspath(sys.argv[2])
    os.makedirs(folder, exist_ok=True)
    blocked, fresh = h.unix_path(BLOCKED), h.unix_path(FRESH)
    try:
        for locale, tag, item in LOCALES:
            for path in (blocked, fresh):
                shutil.rmtree(path, ignore_errors=True)
            os.makedirs(os.path.join(blocked, BLOCKER))
            pages_and_files_missing(h, locale, tag, item, folder)
            cancelled(h, locale, tag, item, folder)
    finally:
        for path in (blocked, fresh):
            shutil.rmtree(path, ignore_errors=True)


if __name__ == "__main__":
    main()
