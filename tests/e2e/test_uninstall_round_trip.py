"""Install, then remove, as a user would, and the machine is as it was: a snapshot of the
prefix (every file and folder under drive_c, the user's whole registry) before the
installation is compared with the one after the product's uninstaller has run.

Round 1: quick install by clicks; Finish starts the product; the user puts a file of their own
into the installation folder; the registered UninstallString is started, the question is
confirmed with Return; the product is still running, so its file is named and nothing goes;
the user closes the product and presses Return (Retry); then OK. Everything of the product is
gone; the user's file and its folders stay.
Round 2: the same installation, removed through QuietUninstallString: no window, exit code 0,
and not even the folders are left."""

import hashlib
import os
import re
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

PRODUCT_FOLDER = r"Norqworks\NorqREZ"  # under the 32-bit program folder
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ"
USER_FILE = r"Replays\my first game.rep"
WINE_CACHE = r"[HKEY_CURRENT_USER\Software\Wine\Temporary System Parameters"
STARTED = []  # every program this test starts, ended at the end should one still run


def files_snapshot(h):
    """Every folder and file under drive_c: {relative path: content digest or 'dir'}."""
    root = os.path.join(h.prefix, "drive_c")
    seen = {}
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        for d in dirs:
            seen[os.path.normpath(os.path.join(rel, d))] = "dir"
        for f in files:
            path = os.path.join(folder, f)
            if os.path.islink(path):
                seen[os.path.normpath(os.path.join(rel, f))] = "link"
                continue
            with open(path, "rb") as data:
                seen[os.path.normpath(os.path.join(rel, f))] = hashlib.sha1(data.read()).hexdigest()
    return seen


def registry_snapshot(h):
    """The user's registry as a set of (key, value line), read through the running server."""
    out = os.path.join(h.build, "e2e-hkcu.reg")
    if os.path.exists(out):
        os.remove(out)
    h.wine("reg", "export", "HKCU", out, "/y")
    text = open(out, "rb").read().decode("utf-16").replace("\\\r\n  ", "")
    entries, key = set(), None
    for line in text.splitlines():
        if line.startswith("["):
            key = line
            entries.add((key, None))
        elif line and key:
            entries.add((key, line))
    # Wine's own cache of system metrics, written whenever a program starts.
    return {e for e in entries if not e[0].startswith(WINE_CACHE)}


def differences(before, after):
    added = {k: after[k] for k in after if before.get(k) != after[k]}
    removed = {k: before[k] for k in before if k not in after}
    return added, removed


def install_by_clicks(h):
    """Quick install; Finish starts the product. Returns the product's window."""
    proc, wizard = wd.start_setup(h)
    STARTED.append(proc)
    h.click(wizard, *wd.QUICK_INSTALL)
    end = time.time() + 120
    while h.reg_export(UNINSTALL_KEY) is None:
        assert time.time() < end, "the installation did not register its uninstaller"
        time.sleep(1)
    time.sleep(3)  # the success page follows two seconds after the registration
    h.click(wizard, *wd.FINISH)
    h.wait_gone(wizard)
    assert wd.wait_exit(proc) == 0
    return h.wait_window("NorqREZ", timeout=30)


def close_product(h, product):
    """A click into the product's window makes it the one the keyboard goes to; then Alt+F4."""
    h.click(product, 180, 60)
    h.key("alt+F4")
    h.wait_gone(product)


def clear_earlier_installation(h, target):
    """What an interrupted earlier run may have left: the test starts from no installation."""
    shutil.rmtree(os.path.dirname(target), ignore_errors=True)
    users = os.path.join(h.prefix, "drive_c", "users", h.user)
    shutil.rmtree(os.path.join(users, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                               "Norqworks"), ignore_errors=True)
    link = os.path.join(users, "Desktop", "Norq REZ.lnk")
    if os.path.exists(link):
        os.remove(link)
    h.wine("reg", "delete", UNINSTALL_KEY, "/f", check=False)
    # As on a machine where no program ever registered an uninstaller for this user.
    parent = UNINSTALL_KEY.rsplit("\\", 1)[0]
    listing = h.wine("reg", "query", parent, "/s", check=False).stdout.decode("utf-8", "replace")
    if not listing.strip():  # an empty key lists nothing at all
        h.wine("reg", "delete", parent, "/f", check=False)
    h.wine("reg", "delete", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run", "/v", "NorqREZ", "/f",
           check=False)


def wait_gone_path(path, timeout=15):
    end = time.time() + timeout
    while os.path.exists(path):
        assert time.time() < end, "%s is still there" % path
        time.sleep(0.1)


def command_parts(command):
    """A registered command line: the quoted program, then its arguments."""
    m = re.fullmatch(r'"([^"]+)"\s*(.*)', command)
    assert m, command
    return m.group(1), m.group(2).split()


def registry_picture(h):
    """Wine's registry editor opened on the Uninstall entry, for the README."""
    applets = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Applets"
    had_applets = h.wine("reg", "query", applets, check=False).returncode == 0
    h.wine("reg", "add", r"HKCU\Software\Microsoft\Windows\CurrentVersion\Applets\Regedit", "/v", "LastKey",
           "/t", "REG_SZ", "/d", "HKEY_CURRENT_USER" + UNINSTALL_KEY[4:], "/f")
    editor = h.start("regedit")
    STARTED.append(editor)
    try:
        window = h.wait_window("Registry Editor", timeout=30)
        # Room for the values' data: the tree pane narrower, the Name and Type columns too.
        for start, end, y in ((254, 150, 300), (354, 290, 51), (465, 372, 51)):
            h.xdotool("mousemove", "--window", window, start, y, "mousedown", "1", "sleep", "0.3",
                      "mousemove", "--window", window, end, y, "sleep", "0.3", "mouseup", "1")
            time.sleep(0.5)
        time.sleep(0.5)
        wd.shot(h, window, "uninstall-entry-regedit.png")
    finally:
        editor.kill()
        h.wine("reg", "delete", applets if not had_applets else applets + r"\Regedit", "/f", check=False)


def round_one(h, target):
    files0, registry0 = files_snapshot(h), registry_snapshot(h)
    product = install_by_clicks(h)
    wd.assert_installed(h, target)
    entry = h.reg_export(UNINSTALL_KEY)
    assert entry["QuietUninstallString"] == entry["UninstallString"] + " /S", entry
    if os.environ.get("NORQ_SCREENSHOT_DIR"):
        registry_picture(h)

    user_file = os.path.join(target, USER_FILE.replace("\\", "/"))
    os.makedirs(os.path.dirname(user_file))
    with open(user_file, "wb") as f:
        f.write(b"a replay the user keeps")

    program, args = command_parts(entry["UninstallString"])
    assert args == [], args
    uninstaller = h.start(program)
    STARTED.append(uninstaller)
    question = h.wait_window("NorqREZ", exclude=[product])
    wd.shot(h, question, "uninstaller-question.png")
    h.move(question, 20, 20)
    h.key("Return")

    # The product still runs: its file is named, and nothing is gone yet.
    held = h.wait_window("NorqREZ", exclude=[product, question])
    wd.shot(h, held, "uninstaller-in-use.png")
    assert os.path.exists(os.path.join(target, "Norq.exe"))
    assert os.path.exists(os.path.join(target, "uninstall.ini"))
    close_product(h, product)
    h.click(held, 20, 12)  # on its title: the keyboard is the box's again
    h.key("Return")  # Retry

    report = h.wait_window("NorqREZ", exclude=[product, question, held])
    wd.shot(h, report, "uninstaller-removed.png")
    h.move(report, 20, 20)
    h.key("Return")
    assert wd.wait_exit(uninstaller) == 0
    wait_gone_path(os.path.join(target, "DazerUdar.exe"))

    added, removed = differences(files0, files_snapshot(h))
    base = os.path.relpath(target, os.path.join(h.prefix, "drive_c"))
    kept = {os.path.dirname(base), base, os.path.join(base, "Replays"),
            os.path.join(base, USER_FILE.replace("\\", "/"))}
    assert set(added) == kept, sorted(set(added) ^ kept)
    assert not removed, removed
    registry1 = registry_snapshot(h)
    assert registry1 == registry0, (sorted(registry1 - registry0), sorted(registry0 - registry1))


def round_two(h, target):
    files0, registry0 = files_snapshot(h), registry_snapshot(h)
    close_product(h, install_by_clicks(h))

    program, args = command_parts(h.reg_export(UNINSTALL_KEY)["QuietUninstallString"])
    assert args == ["/S"], args
    before = set(h.find_windows("NorqREZ"))
    uninstaller = h.start(program, *args)
    STARTED.append(uninstaller)
    assert wd.wait_exit(uninstaller) == 0
    assert set(h.find_windows("NorqREZ")) <= before, "the silent uninstaller showed a window"
    wait_gone_path(os.path.dirname(target))

    added, removed = differences(files0, files_snapshot(h))
    assert not added and not removed, (added, removed)
    registry1 = registry_snapshot(h)
    assert registry1 == registry0, (sorted(registry1 - registry0), sorted(registry0 - registry1))


def main():
    h = Harness(sys.argv[1])
    target = h.unix_path(h.program_files_x86 + "\\" + PRODUCT_FOLDER)
    clear_earlier_installation(h, target)
    try:
        round_one(h, target)
        shutil.rmtree(os.path.dirname(target))  # the user clears their own files away
        round_two(h, target)
    finally:
        for proc in STARTED:
            if proc.poll() is None:
                proc.kill()
    print("2 passed, 0 failed")


if __name__ == "__main__":
    main()
