"""Uninstall entries that any program of the user's could have written, as a table, with the
folders they name laid out in the prefix: what test_entry_gate_silent.py and
test_entry_gate_wizard.py run the setup against.

Every entry names a folder that is no real installation of ours, or one the gate refuses, so a
run must ignore it, say why in its log and go to the default folder, writing nothing in the
folder the entry names. Where a folder can hold what an installation holds, it does (our
uninstaller and an uninstall record of ours), so that only the rule under test refuses it.

A folder stands at the place of the first payload file in the default folder: a run that goes
there stops at once and rolls back (exit code 6, "Stopped at <default>\\Veneer-REZ.dll"), which
shows where it went in a second or two instead of a whole installation per case."""

import os
import shutil
import subprocess

from deploy_common import RUN, UNINSTALL

ROOT = r"C:\norq-gate"
# What this setup's record holds: the files it placed, the uninstaller among them.
OUR_RECORD = b"[File]\r\nFile_0=Veneer-REZ.dll\r\nFile_16=DazerUdar.exe\r\nFileCount=23\r\n"
UNINSTALLER = b"MZ an uninstaller"
FIRST_FILE = "Veneer-REZ.dll"


def quoted(path):
    return '"%s"' % path


class Fixture:
    """The folders, files and links the table's entries name; removed again by clean()."""

    def __init__(self, h):
        self.h = h
        self.default = h.program_files_x86 + r"\Norqworks\NorqREZ"
        self.other = h.program_files_x86 + r"\Norq Other Product"
        self.profile = r"C:\users" + "\\" + h.user
        self.long = ROOT + "\\" + "L" * (238 - len(ROOT) - 1)
        self.planted = []  # files put into folders that are not ours to remove
        self.cases = [
            # (what, InstallLocation, UninstallString, the reason the log gives)
            ("system32", r"C:\windows\system32" + "\\", r"C:\windows\system32\notepad.exe",
             "cannot be used: it is a system or protected folder"),
            ("windows", r"C:\windows" + "\\", quoted(r"C:\windows\DazerUdar.exe"),
             "cannot be used: it is a system or protected folder"),
            ("a link to windows", ROOT + r"\to-windows" + "\\", quoted(ROOT + r"\to-windows\DazerUdar.exe"),
             "cannot be used: it is a system or protected folder"),
            ("another product's folder", self.other + "\\", quoted(self.other + r"\DazerUdar.exe"),
             "holds no uninstall record of this product"),
            ("the profile", self.profile + "\\", quoted(self.profile + r"\DazerUdar.exe"),
             "cannot be used: it is a system or protected folder"),
            ("a long path", self.long + "\\", quoted(self.long + r"\DazerUdar.exe"),
             "cannot be used: nothing may be installed there"),
            ("markup", ROOT + r"\<b>Norq</b>" + "\\", quoted(ROOT + r"\<b>Norq</b>\DazerUdar.exe"),
             "cannot be used: nothing may be installed there"),
            ("a relative path", r"norq-gate\Relative" + "\\", quoted(r"norq-gate\Relative\DazerUdar.exe"),
             "cannot be used: nothing may be installed there"),
            ("an uninstaller outside the folder", ROOT + r"\Outside" + "\\", quoted(ROOT + r"\Elsewhere\DazerUdar.exe"),
             "its UninstallString does not start"),
            ("a folder without our record", ROOT + r"\NoRecord" + "\\", quoted(ROOT + r"\NoRecord\DazerUdar.exe"),
             "holds no uninstall record of this product"),
        ]

    def path(self, windows_path):
        return self.h.unix_path(windows_path)

    def write(self, windows_path, data, planted=False):
        path = self.path(windows_path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "wb") as f:
            f.write(data)
        if planted:
            self.planted.append(path)

    def lay_out(self):
        self.clean()
        for folder in (ROOT + r"\Outside", self.long):
            self.write(folder + r"\DazerUdar.exe", UNINSTALLER)
            self.write(folder + r"\uninstall.ini", OUR_RECORD)
        self.write(ROOT + r"\Elsewhere\DazerUdar.exe", UNINSTALLER)
        self.write(ROOT + r"\NoRecord\DazerUdar.exe", UNINSTALLER)
        for name, data in [("Sqlite.dll", b"the other product's library"), ("Updater.exe", b"its updater"),
                           ("Version.ini", b"[Other]\r\nVersion=7\r\n"), ("DazerUdar.exe", b"its own uninstaller"),
                           ("uninstall.ini", b"[Setup]\r\nProduct=Other\r\n")]:
            self.write(self.other + "\\" + name, data)
        # The profile and the Windows folder hold what an installation holds: only the gate refuses them.
        for folder in (self.profile, r"C:\windows"):
            self.write(folder + r"\DazerUdar.exe", UNINSTALLER, planted=True)
            self.write(folder + r"\uninstall.ini", OUR_RECORD, planted=True)
        os.symlink(self.path(r"C:\windows"), self.path(ROOT + r"\to-windows"))
        # The default folder, with a folder where its first file goes.
        os.makedirs(os.path.join(self.path(self.default), FIRST_FILE))

    def clean(self):
        link = self.path(ROOT + r"\to-windows")
        if os.path.islink(link):
            os.remove(link)  # before the tree goes, so that nothing is removed through it
        for folder in (ROOT, self.other, self.default):
            shutil.rmtree(self.path(folder), ignore_errors=True)
        for path in self.planted:
            if os.path.exists(path):
                os.remove(path)
        self.planted = []
        self.h.wine("reg", "delete", UNINSTALL, "/f", check=False)
        self.h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)

    def write_entry(self, location, uninstall):
        """The entry with just these two values, as any program could write it."""
        def reg(text):
            return text.replace("\\", "\\\\").replace('"', '\\"')
        key = UNINSTALL.replace("HKCU", "HKEY_CURRENT_USER")
        text = ('Windows Registry Editor Version 5.00\r\n\r\n[-%s]\r\n\r\n[%s]\r\n"InstallLocation"="%s"\r\n'
                '"UninstallString"="%s"\r\n' % (key, key, reg(location), reg(uninstall)))
        out = os.path.join(self.h.build, "e2e-entry.reg")
        with open(out, "wb") as f:
            f.write(b"\xff\xfe" + text.encode("utf-16-le"))
        for _ in range(3):  # Wine now and then fails to start reg.exe under load
            if subprocess.run(["wine", "reg", "import", out], env=self.h.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0:
                break
        assert self.h.reg_export(UNINSTALL) == {"InstallLocation": location, "UninstallString": uninstall}

    def state(self, location):
        """What the folder an entry names holds, by where it really leads: each entry in it with
        its size and time (a folder's time changes when anything is made or removed in it)."""
        if not (len(location) > 2 and location[1] == ":"):
            return None  # relative: names no folder
        root = os.path.realpath(self.path(location))
        if not os.path.isdir(root):
            return None
        return sorted((name, os.lstat(os.path.join(root, name)).st_size, os.lstat(os.path.join(root, name)).st_mtime_ns)
                      for name in os.listdir(root))

    def assert_went_to_default(self, lines, case):
        """The log of a run against the case's entry: ignored for its reason, the default taken."""
        what, location, _, reason = case
        ignored = [line for line in lines if line.startswith("The Uninstall entry is ignored: ")]
        assert len(ignored) == 1 and reason in ignored[0], (what, ignored, lines)
        assert "Folder: %s\\" % self.default in lines, (what, lines)
        assert "Stopped at %s\\%s" % (self.default, FIRST_FILE) in lines, (what, lines)
        assert not any(location.rstrip("\\") in line for line in lines if line.startswith(("Written", "Backed up"))), \
            (what, lines)
