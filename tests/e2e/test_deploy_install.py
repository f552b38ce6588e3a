"""An administrator's line with a person at the keyboard: /LANG skips the language dialog, /D
names a folder with spaces (and a ".." that the program resolves), /NOSTARTMENU and
/NODESKTOPICON untick those options, /LOG writes the log. A quick install and Finish end with
exit code 0; the files, the registry and the shortcuts follow the switches, and the log names
the folder and the result, in UTF-8 with ISO 8601 times, without the machine identifier or
anything of the analytics request."""

import http.server
import ntpath
import os
import re
import shutil
import sys
import threading
import urllib.parse

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402
from deploy_common import RUN, STAMP, UNINSTALL, Collector, links  # noqa: E402

FOLDER = r"C:\Norq Games\Norq REZ"
LOG = r"C:\deploy-install\setup log.txt"


def clean(h):
    shutil.rmtree(h.unix_path(r"C:\Norq Games"), ignore_errors=True)
    shutil.rmtree(h.unix_path(ntpath.dirname(LOG)), ignore_errors=True)
    for link in links(h):
        if os.path.exists(link):
            os.remove(link)
    h.wine("reg", "delete", UNINSTALL, "/f", check=False)
    h.wine("reg", "delete", RUN, "/v", "NorqREZ", "/f", check=False)


def main():
    h = Harness(sys.argv[1])
    target = h.unix_path(FOLDER)
    clean(h)
    os.makedirs(h.unix_path(ntpath.dirname(LOG)))
    server = http.server.HTTPServer((h.analytics_host, 80), Collector)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    proc = None
    try:
        arguments = ["/LANG=1024", "/nostartmenu", "-NODESKTOPICON", '/LOG=%s' % LOG,
                     r"/D=C:\Norq", r"Games\..\Norq", r"Games\Norq", "REZ"]
        proc = h.start(os.path.join(h.build, "NorqSetup.exe"), *arguments)
        wizard = wd.wait_wizard(h, timeout=60)
        assert len(h.find_windows("CDlgSetup")) == 1, "the language dialog showed"
        h.click(wizard, *wd.QUICK_INSTALL)
        wd.finish_when_installed(h, wizard, proc)

        wd.assert_installed(h, target)
        record = open(os.path.join(target, "uninstall.ini"), "rb").read().decode("ascii")
        assert "ExecLink" not in record and "Group=" not in record and "SoftWare=NorqREZ" in record, record
        for link in links(h):
            assert not os.path.exists(link), link
        assert h.reg_export(RUN).get("NorqREZ") == '"%s\\Norq.exe" -auto' % FOLDER
        entry = h.reg_export(UNINSTALL)
        assert entry.get("InstallLocation") == FOLDER + "\\", entry
        assert entry.get("UninstallString") == '"%s\\DazerUdar.exe"' % FOLDER, entry

        data = open(h.unix_path(LOG), "rb").read()
        text = data.decode("utf-8")
        lines = text.split("\r\n")
        assert lines.pop() == "", "the log does not end with a line break"
        for line in lines:
            assert re.match(STAMP, line), line
        lines = [line[30:] for line in lines]
        # Wine quotes the word with a blank, as any Windows program starting another would.
        line = " ".join('"%s"' % a if " " in a else a for a in arguments)
        assert re.fullmatch(r"NorqREZ Setup [\d.]+ started with: " + re.escape(line), lines[0]), lines
        assert lines[1] == "Folder (from /D): %s\\" % FOLDER, lines
        assert lines[-2] == ("Installed into %s\\; language 3; Start-menu folder no, autostart yes, "
                             "desktop shortcut no." % FOLDER), lines
        assert lines[-1] == "Exit code 0: installed.", lines

        # Nothing of the request: neither the machine's identifier nor the tracking identifier.
        assert len(Collector.bodies) == 1, Collector.bodies
        fields = urllib.parse.parse_qs(Collector.bodies[0].decode("ascii"))
        for name in ("cid", "tid"):
            assert fields[name][0] not in text, "the log names the request's %s" % name
    finally:
        if proc and proc.poll() is None:
            proc.kill()
            proc.wait()
        server.shutdown()
        clean(h)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
