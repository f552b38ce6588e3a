"""An installation for every user of the machine, as deployment tools run it: /S /ALLUSERS writes
the Uninstall entry (every value) and the autostart value below HKLM, in the program's own
registry view, and the shortcuts to the public desktop and the common Start menu; nothing goes
into the current user's hive or profile, and the log names each part. The same setup again,
with no /D and no scope switch, upgrades that installation in place: one entry, one folder. Its
QuietUninstallString removes it, leaving nothing of it in either scope. Then a per-user
installation, and an all-users run over it: refused with exit code 1 and a log line that says
why, nothing changed."""

import os
import re
import shutil
import sys
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from deploy_common import (COMMON_LINKS, RUN, UNINSTALL, link_target_in, links, log_lines,  # noqa: E402
                           machine_run, machine_uninstall, names_in_registry, reg_values, run_setup)

LOGS = r"C:\deploy-all-users"


def parts(h):
    """Where an installation leaves something outside its folder, in both scopes."""
    return {"machine entry": reg_values(h, machine_uninstall(h)),
            "machine autostart": (reg_values(h, machine_run(h)) or {}).get("NorqREZ"),
            "machine links": [os.path.exists(h.unix_path(link)) for link in COMMON_LINKS],
            "user entry": reg_values(h, UNINSTALL),
            "user autostart": (reg_values(h, RUN) or {}).get("NorqREZ"),
            "user links": [os.path.exists(link) for link in links(h)]}


def clean(h, folder):
    for key in (machine_uninstall(h), UNINSTALL):
        h.wine("reg", "delete", key, "/f", check=False)
    for key in (machine_run(h), RUN):
        h.wine("reg", "delete", key, "/v", "NorqREZ", "/f", check=False)
    for link in links(h) + [h.unix_path(link) for link in COMMON_LINKS]:
        if os.path.exists(link):
            os.remove(link)
    shutil.rmtree(h.unix_path(r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Norqworks"), ignore_errors=True)
    shutil.rmtree(h.unix_path(folder), ignore_errors=True)
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)


def quiet_uninstall(h, entry_key, folder):
    command = (reg_values(h, entry_key) or {}).get("QuietUninstallString", ("", ""))[1]
    m = re.fullmatch(r'"([^"]+)" /S', command)
    assert m, command
    uninstaller = h.start(m.group(1), "/S")
    assert wd.wait_exit(uninstaller, timeout=120) == 0
    end = time.time() + 30
    while os.path.exists(h.unix_path(folder)):  # its copy removes the uninstaller, then the folder
        assert time.time() < end, "the installation folder stays after the removal"
        time.sleep(0.2)


def main():
    h = Harness(sys.argv[1])
    folder = h.program_files_x86 + r"\Norqworks\NorqREZ"
    base = folder + "\\"
    program = base + "Norq.exe"
    uninstaller = '"%sDazerUdar.exe"' % base
    clean(h, folder)
    os.makedirs(h.unix_path(LOGS))
    named_before = names_in_registry(h, "NorqREZ")  # what other tests in this prefix left
    try:
        # For all users, silently, as a device-management tool runs it.
        log = LOGS + r"\install.log"
        assert run_setup(h, "/S", "/ALLUSERS", "/LOG=" + log) == 0
        wd.assert_installed(h, h.unix_path(folder))
        now = parts(h)
        entry = now["machine entry"]
        assert entry is not None, "no Uninstall entry below " + machine_uninstall(h)
        version = entry["DisplayVersion"][1]
        assert re.fullmatch(r"\d+(\.\d+){0,3}", version), version
        assert entry == {"DisplayName": ("REG_SZ", "NorqREZ"), "UninstallString": ("REG_SZ", uninstaller),
                         "QuietUninstallString": ("REG_SZ", uninstaller + " /S"),
                         "URLInfoAbout": ("REG_SZ", "http://www.norqworks.example/"),
                         "DisplayIcon": ("REG_SZ", program + ",0"), "DisplayVersion": ("REG_SZ", version),
                         "Publisher": ("REG_SZ", "Norqworks"), "InstallLocation": ("REG_SZ", base),
                         "EstimatedSize": entry["EstimatedSize"], "NoModify": ("REG_DWORD", "0x1"),
                         "NoRepair": ("REG_DWORD", "0x1")}, entry
        assert entry["EstimatedSize"][0] == "REG_DWORD" and int(entry["EstimatedSize"][1], 16) > 0, entry
        assert now["machine autostart"] == ("REG_SZ", '"%s" -auto' % program), now
        assert now["machine links"] == [True, True], now
        for link in COMMON_LINKS:
            assert link_target_in(h.unix_path(link), program), link
        assert now["user entry"] is None and now["user autostart"] is None and now["user links"] == [False, False], now
        record = open(h.unix_path(base + "uninstall.ini"), "rb").read().decode("ascii")
        assert "[Registration]\r\nScope=AllUsers\r\n" in record, record

        lines = log_lines(h, log)
        logged_key = r"HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ"
        assert lines[1:3] == ["Folder: " + base, "Scope: for all users (/ALLUSERS)."], lines[:3]
        expected = ["Registry value: %s\\%s = %s" % (logged_key, name, data if kind == "REG_SZ" else int(data, 16))
                    for name, (kind, data) in entry.items()]
        expected += [r"Registry value: HKLM\Software\Microsoft\Windows\CurrentVersion\Run\NorqREZ = "
                     '"%s" -auto' % program]
        expected += ["Shortcut: %s -> %s" % (link, program) for link in COMMON_LINKS]
        expected += ["Written: %suninstall.ini [InstFun] Inst=1" % base, "Exit code 0: installed."]
        for line in expected:
            assert line in lines, (line, lines)
        assert not [line for line in lines if "HKCU" in line or "\\users\\%s\\" % h.user in line], lines

        # Again, with no folder and no scope: the installation is found and upgraded where it is.
        log = LOGS + r"\again.log"
        assert run_setup(h, "/S", "/LOG=" + log) == 0
        lines = log_lines(h, log)
        for line in ["Scope: for all users (the installation found).", "Folder: " + base,
                     "The product is installed in " + base,
                     "Version %s is installed; this setup installs %s: a repair over the same version." % (version, version),
                     "Exit code 0: installed."]:
            assert line in lines, (line, lines)
        again = parts(h)
        assert again == now, (again, now)
        assert [line for line in names_in_registry(h, "DisplayName") if "NorqREZ" in line] == ['"DisplayName"="NorqREZ"']

        # Its quiet removal: nothing of it is left, in either scope.
        quiet_uninstall(h, machine_uninstall(h), folder)
        gone = parts(h)
        assert gone == {"machine entry": None, "machine autostart": None, "machine links": [False, False],
                        "user entry": None, "user autostart": None, "user links": [False, False]}, gone
        assert not os.path.exists(h.unix_path(r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Norqworks"))
        assert not os.path.exists(h.unix_path(h.program_files_x86 + r"\Norqworks"))
        assert names_in_registry(h, "NorqREZ") == named_before, names_in_registry(h, "NorqREZ")

        # A per-user installation, then a run for all users over it: refused by the folder's record,
        # nothing changed.
        assert run_setup(h, "/S") == 0
        per_user = parts(h)
        assert per_user["user entry"] is not None and per_user["machine entry"] is None, per_user
        record = open(h.unix_path(base + "uninstall.ini"), "rb").read()
        log = LOGS + r"\refused.log"
        assert run_setup(h, "/S", "/ALLUSERS", "/LOG=" + log) == 1
        lines = log_lines(h, log)
        assert lines[1:] == [
            "Folder: " + base, "Scope: for all users (/ALLUSERS).",
            "%s holds an installation for one user only; this setup installs for all users. Remove that "
            "installation first, or choose another folder with /D." % base,
            "Exit code 1: invalid argument or installation folder."], lines
        assert parts(h) == per_user, parts(h)
        assert open(h.unix_path(base + "uninstall.ini"), "rb").read() == record
        # As the system account sees another person's installation: not in its own hive, only
        # in the folder's record. Refused as well.
        entry = h.reg_export(UNINSTALL)
        h.wine("reg", "delete", UNINSTALL, "/f")
        log = LOGS + r"\unseen.log"
        assert run_setup(h, "/S", "/ALLUSERS", "/LOG=" + log) == 1
        assert log_lines(h, log)[3:] == [
            "%s holds an installation for one user only; this setup installs for all users. Remove that "
            "installation first, or choose another folder with /D." % base,
            "Exit code 1: invalid argument or installation folder."], log_lines(h, log)
        assert parts(h)["machine entry"] is None and open(h.unix_path(base + "uninstall.ini"), "rb").read() == record
        for name, data in entry.items():
            h.wine("reg", "add", UNINSTALL, "/v", name, "/t", "REG_SZ", "/d", data, "/f")
        quiet_uninstall(h, UNINSTALL, folder)
    finally:
        clean(h, folder)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
