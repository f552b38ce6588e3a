"""What the deployment scripts share: the registry keys and shortcuts an installation makes,
the log's time stamp, and a listener that keeps the analytics bodies it is sent."""
import http.server
import os

UNINSTALL = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ"
RUN = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
# Each log line begins with the local time in ISO 8601 and its offset from UTC.
STAMP = r"\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}[+-]\d{2}:\d{2} "


class Collector(http.server.BaseHTTPRequestHandler):
    bodies = []

    def do_POST(self):
        Collector.bodies.append(self.rfile.read(int(self.headers.get("Content-Length", 0))))
        self.send_response(200)
        self.send_header("Content-Length", "0")
        self.end_headers()

    def log_message(self, *args):
        pass


def links(h):
    """The desktop and Start-menu shortcuts an installation with both options makes."""
    users = os.path.join(h.prefix, "drive_c", "users", h.user)
    return [os.path.join(users, "Desktop", "Norq REZ.lnk"),
            os.path.join(users, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                         "Norqworks", "NorqREZ", "Norq REZ.lnk")]
