#!/usr/bin/env python3
"""The success page left without Finish still records what the installation is: three
installations, in three languages chosen in the language dialog, each closed another way (the
close button, Escape, Alt+F4), each leave the product's language in norqconfig.ini and the
finished mark in its record, and start nothing. The Turkish wizard's success page is read as a
screen reader reads it: every name in Turkish.
usage: test_success_page_closed.py BUILD_DIR
"""

import os
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from access_client import AccessClient  # noqa: E402

STARTED = []  # the setup programs this script started

TARGET = r"C:\norq-e2e-closed"
CLOSE_BUTTON = (463, 14)
# The list's item, how the success page is left, the code recorded for the language, and its
# Finish button's name.
RUNS = [(0, "close button", 0, "Concluído"), (4, "Escape", 6, "Bitir"), (2, "alt+F4", 5, "Finalizar")]
# The Turkish success page below the window's own name: title band, text, box, buttons.
TURKISH_SUCCESS_PAGE = ["REZ için Norqworks kurulumu", "Program bilgisayarınıza başarıyla kuruldu",
                        "Ayrıca şunları yapabilirsiniz:", "NORQWORKS'ü aç", "Bitir", "Kapat"]


def choose_language(h, index):
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"))
    STARTED.append(proc)
    language = h.wait_window("CDlgSetup", timeout=60)
    h.move(language, 60, 20)
    h.key("Tab", "Home", *(["Down"] * index), "Return")  # the list, its item, then OK
    h.wait_gone(language)
    return proc, wd.wait_wizard(h)


def install(h, c, index, way, code, finish):
    target = h.unix_path(TARGET)
    shutil.rmtree(target, ignore_errors=True)
    proc, wizard = choose_language(h, index)
    wd.choose_path(h, wizard, TARGET)
    h.click(wizard, *wd.INSTALL)
    hwnd = c.wait_window("CDlgSetup", wd.WIZARD_SIZE)
    end = time.time() + 150
    while True:
        names = [r["name"] for r in c.tree(hwnd)]
        if finish in names:
            break
        assert time.time() < end, "no success page: %s" % names
        time.sleep(1.5)
    if code == 6:
        assert names[1:] == TURKISH_SUCCESS_PAGE, names
    if way == "close button":
        h.click(wizard, *CLOSE_BUTTON)
    else:
        h.move(wizard, 470, 320)
        h.key(way)
    h.wait_gone(wizard)
    assert wd.wait_exit(proc) == 0
    config = open(os.path.join(target, "norqconfig.ini"), "rb").read().decode("ascii")
    assert config == "[NORQCONFIG]\r\nLanguage=%d\r\n" % code, "%s: %r" % (way, config)
    record = open(os.path.join(target, "uninstall.ini"), "rb").read().decode("ascii")
    assert record.endswith("[InstFun]\r\nInst=1\r\n"), "%s: %r" % (way, record)
    time.sleep(1)
    assert not h.find_windows("NorqREZ"), "%s started the product" % way


def main():
    h = Harness(sys.argv[1])
    c = AccessClient(h)
    try:
        for index, way, code, finish in RUNS:
            install(h, c, index, way, code, finish)
    finally:
        for proc in STARTED:  # a failed step: the next run must not find this one running
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        shutil.rmtree(h.unix_path(TARGET), ignore_errors=True)
    print("%d passed, 0 failed" % len(RUNS))


if __name__ == "__main__":
    main()
