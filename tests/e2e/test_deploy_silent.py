"""A silent installation (/S) beside a clicked one: the same product twice into the default
folder, once by a person (quick install, Finish) and once with /S and nobody at the display.
The silent run shows no window, ends with exit code 0, sends the analytics event, and leaves the
same files, uninstall record, registry values and shortcuts as the clicked one, without starting
the product. Its log names every file, registry value and shortcut it made, and the result."""

import http.server
import os
import re
import shutil
import subprocess
import sys
import threading
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from deploy_common import RUN, STAMP, UNINSTALL, Collector, links  # noqa: E402

LOGS = r"C:\deploy-silent"
LOG = LOGS + r"\silent.log"


def clean(h, folder):
    shutil.rmtree(h.unix_path(folder), ignore_errors=True)
    shutil.rmtree(h.unix_path(LOGS), ignore_errors=True)
    for link in links(h):
        if os.path.exists(link):
            os.remove(link)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)


def installation(h, folder):
    """What an installation leaves: every file with its bytes, the Uninstall entry (all its
    values, numbers included, as reg query prints them), the autostart value, and for each
    shortcut whether it is there and names the product program."""
    target = h.unix_path(folder)
    files = {}
    for directory, _, names in os.walk(target):
        for name in names:
            path = os.path.join(directory, name)
            files[os.path.relpath(path, target)] = open(path, "rb").read()
    query = subprocess.run(["wine", "reg", "query", UNINSTALL], env=h.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL).stdout.decode("latin-1")
    entry = sorted(line.strip() for line in query.splitlines() if "REG_" in line)
    program = (folder + r"\Norq.exe").encode("utf-16-le")
    shortcuts = []
    for link in links(h):
        data = open(link, "rb").read() if os.path.exists(link) else None
        shortcuts.append(data is not None and (program in data or program.decode("utf-16-le").encode("latin-1") in data))
    return {"files": files, "entry": entry, "autostart": h.reg_export(RUN).get("NorqREZ"), "shortcuts": shortcuts}


def main():
    h = Harness(sys.argv[1])
    folder = h.program_files_x86 + r"\Norqworks\NorqREZ"
    program = os.path.join(h.build, "NorqSetup.exe")
    clean(h, folder)
    server = http.server.HTTPServer((h.analytics_host, 80), Collector)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    started = []
    try:
        # A person's installation: the preselected language, quick install, Finish.
        proc, wizard = wd.start_setup(h)
        started.append(proc)
        h.click(wizard, *wd.QUICK_INSTALL)
        wd.finish_when_installed(h, wizard, proc)
        clicked = installation(h, folder)
        assert clicked["shortcuts"] == [True, True], clicked["shortcuts"]
        assert len(clicked["files"]) == len(wd.MANIFEST) + 2, sorted(clicked["files"])  # record, config

        clean(h, folder)
        os.makedirs(h.unix_path(LOGS))
        Collector.bodies.clear()

        # The same with /S: no window at any moment, no product started.
        proc = h.start(program, "/S", "/LOG=" + LOG)
        started.append(proc)
        end = time.time() + 180
        while proc.poll() is None and time.time() < end:
            shown = h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd") + h.find_windows("NorqREZ")
            assert not shown, "the silent run showed a window"
            time.sleep(0.05)
        assert proc.returncode == 0, proc.returncode
        assert not h.find_windows("NorqREZ"), "the product was started"

        wd.assert_installed(h, h.unix_path(folder))
        silent = installation(h, folder)
        assert silent["files"].keys() == clicked["files"].keys(), (sorted(silent["files"]), sorted(clicked["files"]))
        for name in silent["files"]:
            assert silent["files"][name] == clicked["files"][name], name
        for part in ("entry", "autostart", "shortcuts"):
            assert silent[part] == clicked[part], (part, silent[part], clicked[part])

        # The log: every line stamped; every file, value and shortcut named; the result last.
        text = open(h.unix_path(LOG), "rb").read().decode("utf-8")
        assert text.endswith("\r\n")
        lines = text[:-2].split("\r\n")
        for line in lines:
            assert re.match(STAMP, line), line
        lines = [line[30:] for line in lines]
        assert re.fullmatch(r"NorqREZ Setup [\d.]+ started with: /S /LOG=" + re.escape(LOG), lines[0]), lines[0]
        assert lines[1] == "Folder: %s\\" % folder, lines[1]
        assert "Silent installation; language 3." in lines, lines
        base = folder + "\\"
        for name in wd.MANIFEST:
            assert "Written: " + base + name in lines, name
        expected = ["Record complete: %suninstall.ini" % base,
                    "Written: %suninstall.ini [InstFun] Inst=1" % base,
                    "Written: %snorqconfig.ini [NORQCONFIG] Language=3" % base,
                    "Registry value: %s\\NorqREZ = \"%sNorq.exe\" -auto" % (RUN, base)]
        for value, data in h.reg_export(UNINSTALL).items():
            expected.append("Registry value: %s\\%s = %s" % (UNINSTALL, value, data))
        for name in ("EstimatedSize", "NoModify", "NoRepair"):
            assert any(line.startswith("Registry value: %s\\%s = " % (UNINSTALL, name)) for line in lines), name
        for line in expected:
            assert line in lines, (line, lines)
        made = [line for line in lines if line.startswith("Shortcut: ")]
        assert len(made) == 2 and all(line.endswith(" -> %sNorq.exe" % base) for line in made), made
        assert made[0].startswith("Shortcut: C:\\users\\%s\\Desktop\\Norq REZ.lnk" % h.user), made
        assert lines[-2] == ("Installed into %s; language 3; Start-menu folder yes, autostart yes, "
                             "desktop shortcut yes." % base), lines[-2]
        assert lines[-1] == "Exit code 0: installed.", lines[-1]

        # The event left before the program ended, and the log holds nothing of it.
        assert len(Collector.bodies) == 1, Collector.bodies
        fields = urllib.parse.parse_qs(Collector.bodies[0].decode("ascii"))
        for name in ("cid", "tid"):
            assert fields[name][0] not in text, "the log names the request's %s" % name
    finally:
        for proc in started:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        server.shutdown()
        clean(h, folder)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
