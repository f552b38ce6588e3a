#!/usr/bin/env python3
"""The setup program at three display scales (96, 144 and 192 DPI, the prefix's LogPixels):
  1. the language dialog is 220x95, 330x143 and 440x190, the wizard 480x330, 720x495 and
     960x660 (within a pixel); the close question at 192 DPI is twice as tall as at 96 and,
     being as wide as its text, twice as wide within a few percent;
  2. text is drawn with scaled fonts: the prompt's ink is 1.5 and 2 times as tall and as wide;
  3. at 96 DPI the wizard's start page is pixel for pixel the reference picture
     tests/e2e/reference/wizard-start-96dpi.png;
  4. at 192 DPI a user installs by clicks at the scaled places: the close question's No, the
     language dialog's OK, quick install, the run-product box (unticked) and Finish.

The reference is the start page drawn by the program before it knew display scales. Another
commit changes fonts or images? Make the reference again from that commit:
    bash scripts/make-scale-reference.sh [COMMIT]      (default: main)
which builds COMMIT's program in build/scale-reference and runs this script with
--make-reference there.

usage: test_display_scale.py BUILD_DIR [--make-reference PNG]
"""
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

REFERENCE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "reference", "wizard-start-96dpi.png")
DIALOG = "CDlgSetup"
BOX = "MessageBoxWnd"
PRODUCT_FOLDER = r"Norqworks\NorqREZ"  # under the 32-bit program folder
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ"

# Design places (96-DPI client pixels) of what the user presses or what is measured.
LANGUAGE_SIZE = (220, 95)
WIZARD_SIZE = (480, 330)
LANGUAGE_CLOSE = (203, 14)
LANGUAGE_OK = (177, 77)
PROMPT = (8, 5, 180, 20)        # "Please select your language"
QUICK_INSTALL = (240, 165)
RUN_PRODUCT_BOX = (132, 255)
FINISH = (425, 305)
BOX_BUTTON = (100, 30)          # width and height of a message box button
BOX_BUTTON_GAP = 10
BOX_BUTTON_BOTTOM = 20


def set_dpi(h, dpi):
    """The prefix's display scale; a program reads it when it starts."""
    for key in (r"HKCU\Control Panel\Desktop",
                r"HKLM\System\CurrentControlSet\Hardware Profiles\Current\Software\Fonts"):
        h.wine("reg", "add", key, "/v", "LogPixels", "/t", "REG_DWORD", "/d", str(dpi), "/f")


def scaled(value, dpi):
    return value * dpi // 96


def at(point, dpi):
    """A design point's device place: the middle of the pixels the design pixel covers."""
    return tuple(scaled(v, dpi) + dpi // 192 for v in point)


def assert_size(h, window, design, dpi, what, slack=1):
    w, hh = h.geometry(window)[2:]
    want = (round(design[0] * dpi / 96), round(design[1] * dpi / 96))
    assert abs(w - want[0]) <= slack and abs(hh - want[1]) <= slack, \
        "%s at %d DPI is %dx%d, not %dx%d" % (what, dpi, w, hh, want[0], want[1])
    return w, hh


def crop_pixels(h, window, rect):
    """RGB rows of a client rectangle of a window, read from a screenshot."""
    x, y, _, _ = h.geometry(window)
    left, top, right, bottom = rect
    out = subprocess.run(["import", "-window", "root", "-crop",
                          "%dx%d+%d+%d" % (right - left, bottom - top, x + left, y + top),
                          "+repage", "-depth", "8", "ppm:-"], env=h.env, check=True, stdout=subprocess.PIPE).stdout
    m = re.match(rb"P6\s+(\d+)\s+(\d+)\s+255\s", out)
    width, height = int(m.group(1)), int(m.group(2))
    data = out[m.end():]
    return [[data[(r * width + c) * 3:(r * width + c) * 3 + 3] for c in range(width)] for r in range(height)]


def ink_box(h, window, rect, timeout=10.0):
    """Width and height of the dark pixels (text) inside a client rectangle, once the window
    has painted them (the same twice in a row)."""
    end, last = time.time() + timeout, None
    while True:
        rows = crop_pixels(h, window, rect)
        dark = [(c, r) for r, row in enumerate(rows) for c, px in enumerate(row) if sum(px) < 3 * 110]
        xs, ys = [c for c, _ in dark], [r for _, r in dark]
        box = (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1) if dark else None
        if box and box == last:
            return box
        assert time.time() < end, "no settled text inside %r (last: %r)" % (rect, box)
        last = box
        time.sleep(0.2)


def box_buttons(h, box, dpi):
    """Device places of the Yes and No buttons of a two-button message box."""
    w, hh = h.geometry(box)[2:]
    bw, bh = (scaled(v, dpi) for v in BOX_BUTTON)
    left = (w - 2 * bw - scaled(BOX_BUTTON_GAP, dpi)) // 2
    y = hh - scaled(BOX_BUTTON_BOTTOM, dpi) - bh // 2
    return (left + bw // 2, y), (left + bw + scaled(BOX_BUTTON_GAP, dpi) + bw // 2, y)


def pointer_away(h):
    h.xdotool("mousemove", 1, 1)
    time.sleep(0.2)


def wait_wizard(h, dpi, timeout=30):
    want = (round(WIZARD_SIZE[0] * dpi / 96), round(WIZARD_SIZE[1] * dpi / 96))
    end = time.time() + timeout
    while time.time() < end:
        for w in h.find_windows(DIALOG):
            shape = h.geometry(w)
            if shape is None:
                continue  # gone since it was found (the language dialog closing)
            size = shape[2:]
            if abs(size[0] - want[0]) <= 1 and abs(size[1] - want[1]) <= 1:
                time.sleep(0.8)  # the first paint
                return w
        time.sleep(0.1)
    sizes = [h.geometry(w) for w in h.find_windows(DIALOG)]
    raise AssertionError("no wizard of %dx%d at %d DPI (windows: %r)" % (want + (dpi, sizes)))


def start_page_picture(h, dpi, path, program=None):
    """Starts the program, passes the language dialog and saves the wizard's start page."""
    proc = h.start(program or os.path.join(h.build, "NorqSetup.exe"))
    dialog = h.wait_window(DIALOG, timeout=60)
    h.click(dialog, *at(LANGUAGE_OK, dpi))
    pointer_away(h)  # no control of the wizard is hot
    h.wait_gone(dialog)
    wizard = wait_wizard(h, dpi)
    # Taken again until two pictures in a row are the same: the page has finished painting.
    end = time.time() + 10
    h.screenshot(path, wizard)
    while time.time() < end:
        time.sleep(0.3)
        h.screenshot(path + ".again.png", wizard)
        same = differing_pixels(path, path + ".again.png") == 0
        os.replace(path + ".again.png", path)
        if same:
            break
    return proc, wizard


def close_program(h, proc, wizard):
    h.move(wizard, 5, 5)
    h.key("alt+F4")  # the close button: the exit question, answered Yes
    box = h.wait_window(BOX)
    h.move(box, 5, 5)
    h.key("Return")
    h.wait_gone(wizard)
    wd.wait_exit(proc)


def differing_pixels(a, b):
    r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], stdout=subprocess.DEVNULL,
                       stderr=subprocess.PIPE, text=True)
    try:
        return int(float(r.stderr.split()[0]))
    except (ValueError, IndexError):
        raise AssertionError("cannot compare %s with %s: %s" % (a, b, r.stderr.strip()))


def language_dialog_and_question(h, dpi):
    """Sizes of the language dialog and its close question, and the prompt's ink; the
    question is answered No by a click at its scaled place."""
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"))
    dialog = h.wait_window(DIALOG, timeout=60)
    assert_size(h, dialog, LANGUAGE_SIZE, dpi, "language dialog")
    ink = ink_box(h, dialog, tuple(scaled(v, dpi) for v in PROMPT))
    h.click(dialog, *at(LANGUAGE_CLOSE, dpi))
    box = h.wait_window(BOX)
    box_size = h.geometry(box)[2:]
    h.click(box, *box_buttons(h, box, dpi)[1])
    h.wait_gone(box)
    assert dialog in h.find_windows(DIALOG), "No closed the language dialog at %d DPI" % dpi
    return proc, dialog, ink, box_size


def quick_install_by_clicks(h, proc, dialog, dpi):
    target = h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER)
    h.click(dialog, *at(LANGUAGE_OK, dpi))
    h.wait_gone(dialog)
    wizard = wait_wizard(h, dpi)
    h.click(wizard, *at(QUICK_INSTALL, dpi))
    # 23 files at 800 ms each, then the registration, then the success page 2 s later.
    end = time.time() + 90
    while time.time() < end and not h.reg_export(UNINSTALL_KEY):
        time.sleep(0.5)
    assert h.reg_export(UNINSTALL_KEY), "the installation did not finish at %d DPI" % dpi
    time.sleep(3)
    h.click(wizard, *at(RUN_PRODUCT_BOX, dpi))
    h.click(wizard, *at(FINISH, dpi))
    h.wait_gone(wizard)
    assert wd.wait_exit(proc) == 0
    record = open(os.path.join(target, "uninstall.ini"), "rb").read().decode("ascii")
    assert "[InstFun]\r\nInst=1\r\n" in record, record
    assert os.path.exists(os.path.join(target, "Norq.exe"))
    time.sleep(1)
    assert not h.find_windows("NorqREZ"), "the run-product box was not unticked by its click"


def make_reference(h, path, program):
    set_dpi(h, 96)
    os.makedirs(os.path.dirname(os.path.abspath(path)), exist_ok=True)
    shot = path + ".tmp.png"
    proc, wizard = start_page_picture(h, 96, shot, program)
    close_program(h, proc, wizard)
    shutil.move(shot, path)
    print("reference saved to %s" % path)


def main():
    h = Harness(sys.argv[1])
    if len(sys.argv) > 2 and sys.argv[2] == "--make-reference":
        make_reference(h, sys.argv[3], sys.argv[4] if len(sys.argv) > 4 else None)
        return
    # What an earlier installation in this prefix left would look like this one finishing.
    shutil.rmtree(h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER), ignore_errors=True)
    h.wine("reg", "delete", UNINSTALL_KEY, "/f", check=False)
    try:
        inks, boxes = {}, {}
        for dpi in (96, 144, 192):
            set_dpi(h, dpi)
            proc, dialog, inks[dpi], boxes[dpi] = language_dialog_and_question(h, dpi)
            if dpi == 192:
                quick_install_by_clicks(h, proc, dialog, dpi)
                continue
            h.click(dialog, *at(LANGUAGE_OK, dpi))  # on to the wizard
            h.wait_gone(dialog)
            wizard = wait_wizard(h, dpi)
            if dpi == 96:
                close_program(h, proc, wizard)
                shot = os.path.join(h.build, "e2e-wizard-start-96dpi.png")
                proc, wizard = start_page_picture(h, 96, shot)
                diff = differing_pixels(shot, REFERENCE)
                assert diff == 0, "the start page at 96 DPI differs from the reference in %d pixels " \
                                  "(%s against %s)" % (diff, shot, REFERENCE)
            close_program(h, proc, wizard)

        for dpi in (144, 192):
            for i, what in enumerate(("width", "height")):
                ratio = inks[dpi][i] / inks[96][i]
                assert abs(ratio - dpi / 96) <= 0.15 * dpi / 96, \
                    "prompt ink %s at %d DPI: %d against %d at 96 DPI" % (what, dpi, inks[dpi][i], inks[96][i])
        # The box is as wide as its text, and a scaled font's text is not exactly twice as
        # wide (glyphs are hinted at their own size): its width may differ by a few percent.
        width, height = boxes[192]
        assert abs(height - 2 * boxes[96][1]) <= 2 and abs(width - 2 * boxes[96][0]) <= 0.03 * width, \
            "close question at 192 DPI is %r, at 96 DPI %r" % (boxes[192], boxes[96])

        set_dpi(h, 192)
        folder = os.environ.get("NORQ_SCREENSHOT_DIR")
        if folder:
            os.makedirs(folder, exist_ok=True)
            proc, wizard = start_page_picture(h, 192, os.path.join(folder, "wizard-start-200.png"))
            close_program(h, proc, wizard)
    finally:
        set_dpi(h, 96)
    print("prompt ink (width, height) by DPI: %r; close question: %r" % (inks, boxes))
    print("display scale: sizes, fonts, clicks at 192 DPI and the 96-DPI picture hold")


if __name__ == "__main__":
    main()
