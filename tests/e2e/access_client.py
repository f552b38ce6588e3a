"""Drives the setup program's windows as a screen reader does: through our own MSAA client
(tests/accessclient/AccessClient.cpp), a Windows program in a process of its own."""

import os
import subprocess
import time

MARKUP = ("<", "{")


class AccessClient:
    def __init__(self, h):
        self.h = h
        self.exe = os.path.join(h.build, "accessclient", "AccessClient.exe")
        assert os.path.exists(self.exe), "the MSAA client was not built: %s" % self.exe

    def run(self, *args, timeout=60):
        r = subprocess.run(["wine", self.exe, *map(str, args)], env=self.h.env, stdout=subprocess.PIPE,
                           stderr=subprocess.DEVNULL, timeout=timeout)
        return r.returncode, [l.rstrip("\r") for l in r.stdout.decode("utf-8").splitlines()]

    def start(self, *args):
        """A client command that runs on (events, hold): the caller reads its lines."""
        return subprocess.Popen(["wine", self.exe, *map(str, args)], env=self.h.env, stdout=subprocess.PIPE,
                                stderr=subprocess.DEVNULL)

    @staticmethod
    def wait_ready(proc, timeout=60):
        end = time.time() + timeout
        while time.time() < end:
            line = proc.stdout.readline().decode("utf-8").rstrip("\r\n")
            if line.startswith("ready"):
                return line
            if not line and proc.poll() is not None:
                break
        raise AssertionError("the MSAA client did not get ready")

    def windows(self):
        """[(hwnd, class, (w, h), root name)] of the visible top-level windows."""
        _, lines = self.run("windows")
        out = []
        for line in lines:
            parts = line.split("\t")
            if len(parts) == 4:
                w, hgt = parts[2].split("x")
                out.append((parts[0], parts[1], (int(w), int(hgt)), parts[3]))
        return out

    def wait_window(self, cls, size=None, timeout=60, exclude=()):
        end = time.time() + timeout
        while time.time() < end:
            for hwnd, c, s, _ in self.windows():
                if c == cls and (size is None or s == size) and hwnd not in exclude:
                    return hwnd
            time.sleep(0.5)
        raise AssertionError("no %s window %s within %d s" % (cls, size or "", timeout))

    def tree(self, hwnd):
        """The client's row, then its children's: dicts of depth, role, name, value, states,
        location (x, y, w, h) and action."""
        rc, lines = self.run("tree", hwnd)
        assert rc == 0 and lines and not lines[0].startswith("error"), lines
        rows = []
        for line in lines:
            depth = (len(line) - len(line.lstrip(" "))) // 2
            role, name, value, states, where, action = line.lstrip(" ").split("\t")
            rows.append({"depth": depth, "role": role, "name": name, "value": value,
                         "states": set(states.split("|")) - {"-"},
                         "location": tuple(int(n) for n in where.split(",")), "action": action})
        return rows

    def do(self, hwnd, role, name):
        rc, lines = self.run("do", hwnd, role, name)
        assert rc == 0 and lines == ["ok"], "default action of %s %r: %s" % (role, name, lines)

    def texts(self, hwnd):
        """The window's text and each child window's (line breaks as "\n")."""
        _, lines = self.run("texts", hwnd)
        return [line.replace("\\n", "\n") for line in lines]

    def focus(self, hwnd):
        _, lines = self.run("focus", hwnd)
        assert lines and not lines[0].startswith("nofocus"), lines
        role, name, value, states, where, action = lines[0].split("\t")
        return role, name, set(states.split("|"))


def check_tree(rows, expected, what):
    """rows against a table of (role, name, value or None, states that must be there, states
    that must not); plus what holds for every element: a name, no markup, on the window."""
    root, children = rows[0], rows[1:]
    got = [(r["role"], r["name"]) for r in rows]
    want = [(e[0], e[1]) for e in expected]
    assert got == want, "%s: the tree is\n  %s\nexpected\n  %s" % (what, "\n  ".join(map(str, got)),
                                                                   "\n  ".join(map(str, want)))
    for row, (role, name, value, present, absent) in zip(rows, expected):
        label = "%s: %s %r" % (what, role, name)
        if value is not None:
            assert row["value"] == value, "%s: value %r, expected %r" % (label, row["value"], value)
        assert present <= row["states"], "%s: states %s lack %s" % (label, row["states"], present - row["states"])
        assert not (absent & row["states"]), "%s: states %s hold %s" % (label, row["states"], absent & row["states"])
        assert row["name"].strip(), "%s: unnamed" % label
        assert not any(m in row["name"] for m in MARKUP), "%s: markup in the name" % label
        if row["depth"] == 1 and "INVISIBLE" not in row["states"]:
            x, y, w, h = row["location"]
            rx, ry, rw, rh = root["location"]
            assert w > 0 and h > 0, "%s: empty location %s" % (label, row["location"])
            assert rx <= x and ry <= y and x + w <= rx + rw and y + h <= ry + rh, \
                "%s: %s lies outside the window %s" % (label, row["location"], root["location"])
    return rows


def child_id(rows, role, name):
    """The 1-based child id of a top-level element, as events carry it."""
    top = [r for r in rows[1:] if r["depth"] == 1]
    for i, r in enumerate(top):
        if (r["role"], r["name"]) == (role, name):
            return i + 1
    raise AssertionError("no %s %r" % (role, name))
