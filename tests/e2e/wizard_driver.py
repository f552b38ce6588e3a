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

# The product's files, in payload order.
MANIFEST = ["Veneer-REZ.dll", "Skyferry.dll", "Fault_Courier.exe", "Scorebook.dll", "Portage.dll",
            r"Language\en_us.txt", r"Language\es_es.txt", r"Language\it_it.txt",
            r"Language\ko_kr.txt", r"Language\pt_br.txt", r"Language\ru_ru.txt",
            r"Language\tr_tr.txt", "Dockyard.dll", "Norq.exe", "norqrep.dll", "norqReplayer.exe",
            "DazerUdar.exe", "Norq_REZ.dll", "Tiller.dll", r"hotshim\4_4\Portage.dll", "Sqlite.dll",
            "Updater.exe", "Version.ini"]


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
            if (h.geometry(w) or ())[2:] == WIZARD_SIZE:  # None: gone meanwhile
                time.sleep(0.5)
                return w
        time.sleep(0.1)
    raise AssertionError("the wizard did not appear")


def box_button(h, box, which):
    """Client point of a message box's close button ("close"), or of the left ("yes", "ok") or
    right ("no") button of two."""
    _, _, w, height = h.geometry(box)
    if which == "close":
        return (w - 18, 14)
    start = (w - 2 * 100 - 10) // 2
    return (start + (160 if which == "no" else 50), height - 35)


def file_question_button(h, box, which):
    """Client point of a button of the question about a file that cannot be placed: "retry",
    "skip" or "stop", 100 x 30 each, 10 apart, centred, 20 above the bottom edge."""
    _, _, w, height = h.geometry(box)
    start = (w - 3 * 100 - 2 * 10) // 2
    return (start + 50 + 110 * ["retry", "skip", "stop"].index(which), height - 35)


def stop_installation(h, timeout=30):
    """"The file cannot be installed": closing it asks whether to stop; yes stops."""
    box = h.wait_window("MessageBoxWnd", timeout=timeout)
    h.click(box, *box_button(h, box, "close"))
    h.wait_gone(box)
    question = h.wait_window("MessageBoxWnd", timeout=30)
    h.click(question, *box_button(h, question, "yes"))
    h.wait_gone(question)


def click_until_gone(h, window, point, timeout=120):
    """Clicks a button that ends the window until it has: the page that holds it comes after
    work whose length varies (a rollback of large files takes minutes on an emulated machine).
    Only for a spot where no other page has a control."""
    end = time.time() + timeout
    while True:
        h.click(window, *point)
        try:
            h.wait_gone(window, timeout=5)
            return
        except AssertionError:
            if time.time() > end:
                shot(h, window, "still-there.png")
                raise


def choose_path(h, wizard, path):
    """Options page, then the path field's text replaced by path."""
    h.click(wizard, *CUSTOM_INSTALL)
    h.click(wizard, *PATH_FIELD)
    h.key("End")
    h.key(*(["BackSpace"] * 60))
    h.type(path)


def finish_and_close_product(h, wizard, proc):
    """Finish on the success page, which starts the product; the product is closed again."""
    click_until_gone(h, wizard, FINISH)
    assert wait_exit(proc) == 0
    product = h.wait_window("NorqREZ", timeout=30)
    h.move(product, 20, 20)
    h.key("alt+F4")
    h.wait_gone(product)


def finish_when_installed(h, wizard, proc, timeout=150):
    """Presses Finish until the success page takes it (on the progress page nothing is there to
    press), however long the installation takes under load; then closes the started product."""
    end = time.time() + timeout
    # Until the setup has ended: the product it starts may be given the wizard's old X window.
    while proc.poll() is None and time.time() < end:
        h.click(wizard, *FINISH)
        time.sleep(2)
    if proc.poll() is None:
        h.screenshot(os.path.join(h.build, "e2e-not-finished.png"))
        raise AssertionError("the wizard did not reach its success page (see e2e-not-finished.png)")
    assert wait_exit(proc) == 0
    product = h.wait_window("NorqREZ", timeout=30)
    h.move(product, 20, 20)
    h.key("alt+F4")
    h.wait_gone(product)


def assert_installed(h, target):
    """Every payload file as built, and no backup, trial or working copy left behind."""
    payload = os.path.join(h.build, "sample-payload")
    for name in MANIFEST:
        rel = name.replace("\\", "/")
        with open(os.path.join(target, rel), "rb") as got, open(os.path.join(payload, rel), "rb") as want:
            assert got.read() == want.read(), "%s differs from the payload" % name
    leftovers = [f for _, _, files in os.walk(target) for f in files if "tempFileNorq" in f]
    assert not leftovers, leftovers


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
