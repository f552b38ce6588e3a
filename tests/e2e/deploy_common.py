"""What the deployment scripts share: the registry keys and shortcuts an installation makes,
the log's time stamp, and a listener that keeps the analytics bodies it is sent."""
import http.server
import os
import re
import subprocess
import time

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


def machine_key(h, path):
    """A key below HKLM\\Software as the program under test sees it: a 32-bit program on 64-bit
    Windows reads and writes the 32-bit view (WOW6432Node), any other the key itself."""
    view = "\\WOW6432Node" if h.env.get("NORQ_ARCH") == "x86" and h.env.get("WINEARCH", "win64") == "win64" else ""
    return "HKLM\\Software" + view + "\\" + path


def machine_uninstall(h):
    return machine_key(h, r"Microsoft\Windows\CurrentVersion\Uninstall\NorqREZ")


def machine_run(h):
    return machine_key(h, r"Microsoft\Windows\CurrentVersion\Run")


# The shortcuts of an installation for all users: the public desktop and the common Start menu.
COMMON_LINKS = [r"C:\users\Public\Desktop\Norq REZ.lnk",
                r"C:\ProgramData\Microsoft\Windows\Start Menu\Programs\Norqworks\NorqREZ\Norq REZ.lnk"]


def reg_values(h, key):
    """Every value of the key, as reg query prints it: {name: (type, data)}; None when it is missing."""
    r = subprocess.run(["wine", "reg", "query", key], env=h.env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
    if r.returncode != 0:
        return None
    values = {}
    for line in r.stdout.decode("latin-1").splitlines():
        m = re.match(r"^\s{4}(.+?)\s{4}(REG_\w+)\s{4}(.*?)\s*$", line)
        if m:
            values[m.group(1)] = (m.group(2), m.group(3))
    return values


def names_in_registry(h, word):
    """Every line of HKLM\\Software and HKCU\\Software that names the word (both views)."""
    found = []
    for root in (r"HKLM\Software", r"HKCU\Software"):
        out = os.path.join(h.build, "e2e-search.reg")
        if os.path.exists(out):
            os.remove(out)
        h.wine("reg", "export", root, out, "/y", check=False)
        assert os.path.exists(out), "reg export of %s made no file" % root
        found += [line for line in open(out, "rb").read().decode("utf-16").splitlines() if word.lower() in line.lower()]
    return found


def link_target_in(path, program):
    """Whether the shortcut file names the program (the shell stores it in UTF-16 or the ANSI page)."""
    data = open(path, "rb").read()
    return program.encode("utf-16-le") in data or program.encode("latin-1") in data


def run_setup(h, *args, timeout=180):
    """Runs the setup with the arguments to its end, checking that no window shows meanwhile;
    returns its exit code."""
    proc = h.start(os.path.join(h.build, "NorqSetup.exe"), *args)
    end = time.time() + timeout
    try:
        while proc.poll() is None:
            assert time.time() < end, "the setup did not end: %s" % (args,)
            shown = h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd")
            assert not shown, "an unattended run showed a window: %s" % (args,)
            time.sleep(0.1)
    finally:
        if proc.poll() is None:
            proc.kill()
            proc.wait()
    return proc.returncode


def log_lines(h, log):
    """The log's lines without their time stamps."""
    text = open(h.unix_path(log), "rb").read().decode("utf-8")
    return [line[30:] for line in text.splitlines()]
