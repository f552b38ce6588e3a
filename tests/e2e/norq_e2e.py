"""Drives the real setup program under Wine from outside, as a user would: X display, mouse,
keyboard, files and registry. Used by the tests/e2e/test_*.py scripts, which ctest runs with
the build folder as their argument inside the harness (scripts/test.sh)."""

import os
import re
import subprocess
import sys
import time


class Harness:
    def __init__(self, build_dir):
        self.build = os.path.abspath(build_dir)
        env_file = os.path.join(self.build, "harness.env")
        if not os.path.exists(env_file):
            sys.exit("no harness running: start the tests with 'make test' or scripts/test.sh")
        self.env = dict(os.environ)
        for line in open(env_file):
            m = re.match(r"export (\w+)='(.*)'", line.strip())
            if m:
                self.env[m.group(1)] = m.group(2)
        self.prefix = self.env["WINEPREFIX"]
        self._classes = {}  # X window -> Win32 class (None: no Win32 window of its own)
        self.user = self.env.get("USER", "root")
        # Where Windows puts a 32-bit program: "Program Files (x86)" on 64-bit Windows (WOW64
        # registry view), "Program Files" on 32-bit Windows (a 32-bit prefix).
        self.program_files_x86 = (r"C:\Program Files (x86)" if self.env.get("WINEARCH", "win64") == "win64"
                                  else r"C:\Program Files")
        # The loopback host this build reports its analytics event to: a build of its own host
        # (NORQ_ANALYTICS_HOST=127.0.0.N) lets two harnesses on one machine keep their events apart.
        self.analytics_host = "127.0.0.1"
        cache = os.path.join(self.build, "CMakeCache.txt")
        if os.path.exists(cache):
            m = re.search(r"^NORQ_ANALYTICS_HOST:\w+=(.*)$", open(cache).read(), re.M)
            if m and m.group(1).strip():
                self.analytics_host = m.group(1).strip()

    # ---- processes ---------------------------------------------------------------------
    def start(self, exe, *args, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        return subprocess.Popen(["wine", exe, *args], env=env,
                                stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def wine(self, *args, check=True):
        return subprocess.run(["wine", *args], env=self.env, check=check,
                              stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)

    def wineserver_wait(self):
        subprocess.run([self.env["WINESERVER"], "-w"], env=self.env, check=False)

    # ---- windows -----------------------------------------------------------------------
    def xdotool(self, *args):
        r = subprocess.run(["xdotool", *map(str, args)], env=self.env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
        return r.stdout.strip()

    # The program's windows all carry its title ("NorqREZ Setup"), and an X window tells only
    # its title (Wine names the X class after the process). So windows are found by their Win32
    # class, which a small Windows program of the tests reads (tests/windowlist/WindowList.c): it
    # lists each visible top-level window with its X window. A window's class never changes, so
    # each X window is asked about once while it is shown.
    def _learn_classes(self, visible):
        if all(w in self._classes for w in visible):
            return
        lister = os.path.join(self.build, "windowlist", "WindowList.exe")
        assert os.path.exists(lister), "the window lister was not built: %s" % lister
        r = subprocess.run(["wine", lister], env=self.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=120)
        for line in r.stdout.decode("utf-8", "replace").splitlines():
            parts = line.rstrip("\r").split("\t")
            if len(parts) >= 2 and parts[0] != "0":
                self._classes[parts[0]] = parts[1]
        for w in visible:
            # Mapped means shown in Windows already: a window still unknown is no Win32
            # window of its own (Wine's helper windows) and need not be asked about again.
            self._classes.setdefault(w, None)

    def visible_windows(self):
        visible = self.xdotool("search", "--onlyvisible", "--name", ".*").split()
        # The X server hands a gone program's window ids to the next one: a window no longer
        # shown is forgotten, so that its id is asked about again when it comes back.
        self._classes = {w: c for w, c in self._classes.items() if w in visible}
        return visible

    def find_titled(self, title):
        """Visible windows titled exactly so (cheap: X alone knows it)."""
        out = self.xdotool("search", "--onlyvisible", "--name", "^%s$" % re.escape(title))
        return [w for w in out.split() if w]

    def find_windows(self, name):
        """Visible windows whose Win32 class is name ("CDlgSetup": the language dialog and the
        wizard; "MessageBoxWnd"), or whose title is name (the product's "NorqREZ", the
        uninstaller's boxes, another program's window)."""
        visible = self.visible_windows()
        titled = set(self.find_titled(name))
        self._learn_classes(visible)
        return [w for w in visible if w in titled or self._classes.get(w) == name]

    def window_class(self, window):
        self._learn_classes([window])
        return self._classes.get(window)

    def title(self, window):
        """The window's title, as the task bar and Alt+Tab show it."""
        return self.xdotool("getwindowname", window)

    def wait_window(self, name, timeout=30.0, exclude=()):
        end = time.time() + timeout
        while time.time() < end:
            wins = [w for w in self.find_windows(name) if w not in exclude]
            if wins:
                time.sleep(0.3)  # let the first paint happen
                return wins[-1]
            time.sleep(0.1)
        raise AssertionError("window %r did not appear within %.0f s" % (name, timeout))

    def wait_gone(self, window, timeout=30.0):
        end = time.time() + timeout
        while time.time() < end:
            if window not in self.visible_windows():
                return
            time.sleep(0.1)
        raise AssertionError("window %s is still there after %.0f s" % (window, timeout))

    def geometry(self, window):
        """x, y, width and height; None once the window is gone (it may go between being found,
        which asks Wine for the classes, and this)."""
        out = self.xdotool("getwindowgeometry", window)
        pos = re.search(r"Position: (-?\d+),(-?\d+)", out)
        size = re.search(r"Geometry: (\d+)x(\d+)", out)
        if not pos or not size:
            return None
        return (int(pos.group(1)), int(pos.group(2)), int(size.group(1)), int(size.group(2)))

    def click(self, window, x, y):
        """Clicks at client coordinates of a borderless window."""
        self.xdotool("mousemove", "--window", window, x, y)
        time.sleep(0.15)
        self.xdotool("click", "1")
        time.sleep(0.25)

    def move(self, window, x, y):
        self.xdotool("mousemove", "--window", window, x, y)
        time.sleep(0.15)

    def key(self, *keys):
        """Keys go to the window under the pointer (no window manager here)."""
        self.xdotool("key", "--delay", "60", *keys)
        time.sleep(0.2)

    def type(self, text):
        self.xdotool("type", "--delay", "30", text)
        time.sleep(0.2)

    def screenshot(self, path, window=None):
        subprocess.run(["import", "-window", window or "root", path], env=self.env, check=False,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    # ---- files and registry --------------------------------------------------------------
    def unix_path(self, windows_path):
        """C:\\x\\y inside the prefix as a Linux path."""
        drive, rest = windows_path[0].lower(), windows_path[2:].replace("\\", "/")
        if drive == "z":
            return rest
        return os.path.join(self.prefix, "drive_%s" % drive) + rest

    def reg_export(self, key):
        """The key's values as {name: data} (strings), read exactly via reg export (UTF-16)."""
        self.wineserver_flush()
        out = os.path.join(self.build, "e2e-export.reg")
        # Under load Wine now and then fails to start reg.exe at all, which looks the same as a
        # missing key: a key is taken as missing only after three exports made no file.
        for _ in range(3):
            if os.path.exists(out):
                os.remove(out)
            self.wine("reg", "export", key, out, "/y", check=False)
            if os.path.exists(out):
                break
        else:
            return None
        text = open(out, "rb").read().decode("utf-16")
        values = {}
        for m in re.finditer(r'^"((?:[^"\\]|\\.)*)"="((?:[^"\\]|\\.)*)"\r?$', text, re.M):
            unescape = lambda s: s.replace('\\"', '"').replace("\\\\", "\\")
            values[unescape(m.group(1))] = unescape(m.group(2))
        return values

    def wineserver_flush(self):
        pass  # reg.exe asks the running server, which holds the live registry
