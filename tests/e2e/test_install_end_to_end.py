"""A user installs the product with the mouse: language dialog, quick install, success page,
Finish. Then every trace of the installation is checked from outside: files, uninstall record,
shortcuts, registry, configuration file, the started product and the analytics request."""

import http.server
import os
import re
import shutil
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
import wizard_driver as wd  # noqa: E402

PRODUCT_FOLDER = r"Norqworks\NorqREZ"  # under the 32-bit program folder
MANIFEST = wd.MANIFEST


class Collector(http.server.BaseHTTPRequestHandler):
    requests = []

    def do_POST(self):
        body = self.rfile.read(int(self.headers.get("Content-Length", 0)))
        Collector.requests.append((self.requestline, dict(self.headers), body))
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def expected_uninstall_record():
    lines = ["[File]", "File_0=" + MANIFEST[0], "FileCount=23"]
    lines += ["File_%d=%s" % (i, name) for i, name in enumerate(MANIFEST) if i > 0]
    lines += ["[software]", "ExecLink=Norq REZ.lnk", r"Group=Norqworks\NorqREZ", "SoftWare=NorqREZ",
              "[InstFun]", "Inst=1"]
    return "\r\n".join(lines) + "\r\n"


def main():
    h = Harness(sys.argv[1])
    install_dir = h.program_files_x86 + "\\" + PRODUCT_FOLDER
    target = h.unix_path(install_dir)
    shutil.rmtree(target, ignore_errors=True)
    server = http.server.HTTPServer((h.analytics_host, 80), Collector)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    try:
        proc, wizard = wd.start_setup(h)
        wd.shot(h, wizard, "wizard-start.png")
        h.click(wizard, *wd.QUICK_INSTALL)

        # The progress page: 23 files paced at 800 ms, three options, then the report.
        time.sleep(6)
        wd.shot(h, wizard, "wizard-progress.png")
        end = time.time() + 60
        while not Collector.requests and time.time() < end:
            time.sleep(0.2)
        assert Collector.requests, "no analytics request arrived"
        time.sleep(3)  # the success page follows two seconds after the report
        wd.shot(h, wizard, "wizard-success.png")
        # Finish starts the product, which shows the language setup recorded.
        wd.finish_and_close_product(h, wizard, proc)
        wd.assert_installed(h, target)

        record = open(os.path.join(target, "uninstall.ini"), "rb").read().decode("ascii")
        assert record == expected_uninstall_record(), record
        config = open(os.path.join(target, "norqconfig.ini"), "rb").read().decode("ascii")
        assert config == "[NORQCONFIG]\r\nLanguage=3\r\n", repr(config)

        users = os.path.join(h.prefix, "drive_c", "users", h.user)
        links = [os.path.join(users, "Desktop", "Norq REZ.lnk"),
                 os.path.join(users, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu",
                              "Programs", "Norqworks", "NorqREZ", "Norq REZ.lnk")]
        for link in links:
            data = open(link, "rb").read()
            assert b"Norq.exe" in data or "Norq.exe".encode("utf-16-le") in data, link

        run = h.reg_export(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run")
        assert run.get("NorqREZ") == '"%s\\Norq.exe" -auto' % install_dir, run
        uninstall = h.reg_export(r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ")
        assert uninstall.get("DisplayName") == "NorqREZ", uninstall
        assert uninstall.get("UninstallString") == '"%s\\DazerUdar.exe"' % install_dir, uninstall
        assert uninstall.get("URLInfoAbout"), uninstall

        assert len(Collector.requests) == 1, Collector.requests
        line, headers, body = Collector.requests[0]
        assert line == "POST /collect HTTP/1.1", line
        assert re.fullmatch(rb"cid=[^&]+&ea=NorqREZ&ec=Setup&t=event&tid=[^&]+&v=1&z=\d{1,3}", body), body
    finally:
        server.shutdown()
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
