"""A damaged setup file installs nothing: copies of the built program with one byte changed in
a payload file's data, in a language table, in a picture and in the payload list, and one cut
short inside its resources, each run with /S, with /PASSIVE and without arguments. Every run
writes nothing anywhere (only the log it was asked for), registers nothing, sends no event and
ends with its code: 7 with arguments, 0 without, as every run without arguments does. /S and
/PASSIVE show no window and their log names the part that failed; without arguments the system's
box says so, in the system's interface language (English here, Portuguese for one copy).
A file cut short inside its resources is cut inside its last sections too: the system refuses to
start it at all (Windows and Wine alike: not a valid program), so none of our code runs, it
fails whatever its switches, and still nothing is written, shown or sent. (The check itself on a
file cut short is tested in-process: SetupIntegrity.CutInsideTheResources.)"""

import http.server
import os
import shutil
import struct
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(__file__))
from norq_e2e import Harness  # noqa: E402
from access_client import AccessClient  # noqa: E402
from deploy_common import Collector  # noqa: E402
from test_uninstall_round_trip import registry_snapshot  # noqa: E402

FOLDER = r"C:\norq-damaged"
LOG = FOLDER + r"\setup.log"
ENGLISH = ("This setup file is damaged, so NorqREZ cannot be installed from it. Nothing was changed on "
           "this computer.\n\nPlease download the setup file again.")
PORTUGUESE = ("Este arquivo de instalação está danificado, por isso o NorqREZ não pode ser instalado a partir "
              "dele. Nada foi alterado neste computador.\n\nBaixe o arquivo de instalação novamente.")
PROGRAM_PART = "the program itself (its code, language tables, pictures, payload list or manifest)"
STARTED = []  # every program this test starts, ended at the end should one still run


def sections(data):
    pe = struct.unpack_from("<I", data, 0x3C)[0]
    count, optional_size = struct.unpack_from("<H12xH", data, pe + 6)
    opt = pe + 24
    magic = struct.unpack_from("<H", data, opt)[0]
    directories = opt + (96 if magic == 0x10B else 112)
    table = opt + optional_size
    rows = [struct.unpack_from("<8xIIII", data, table + 40 * i) for i in range(count)]  # vsize, rva, size, ptr
    return rows, struct.unpack_from("<II", data, directories + 2 * 8)


def resource(data, rtype, rid):
    """(file offset, size) of a resource of the given type (int or name) and id, any language."""
    rows, (rsrc_rva, _) = sections(data)

    def offset(rva):
        for _, start, size, ptr in rows:
            if start <= rva < start + size:
                return ptr + rva - start
        raise AssertionError("address %#x outside the file" % rva)

    base = offset(rsrc_rva)

    def find(table, wanted):
        named, ids = struct.unpack_from("<HH", data, base + table + 12)
        for i in range(named + ids):
            name, target = struct.unpack_from("<II", data, base + table + 16 + 8 * i)
            if name & 0x80000000:
                at = base + (name & 0x7FFFFFFF)
                length = struct.unpack_from("<H", data, at)[0]
                name = data[at + 2:at + 2 + 2 * length].decode("utf-16-le")
            if name == wanted:
                return target & 0x7FFFFFFF
        raise AssertionError("no resource %r" % (wanted,))

    names = find(0, rtype)
    languages = find(names, rid)
    leaf = struct.unpack_from("<I", data, base + languages + 20)[0]
    rva, size = struct.unpack_from("<II", data, base + leaf)
    return offset(rva), size


def invert_at(rtype, rid, into):
    """Inverts the byte `into` bytes into a resource."""
    def change(data):
        data[resource(data, rtype, rid)[0] + into] ^= 0xFF
    return change


def invert_text(text):
    def change(data):
        data[bytes(data).index(text.encode("utf-16-le")) + 2] ^= 0xFF
    return change


def cut_inside(rtype, rid, into):
    def change(data):
        del data[resource(data, rtype, rid)[0] + into:]
    return change


# (name, how the copy is changed, the part the log names (None: the system refuses to start it),
#  the box's language)
DAMAGE = [
    ("payload file", invert_at("FDATA", 10013, 1000), "the payload file Norq.exe", "pt_BR.UTF-8"),
    ("language table", invert_at("TXT", 1024, 100), PROGRAM_PART, "en_US.UTF-8"),
    ("picture", invert_at("PNG", 1000, 200), PROGRAM_PART, "en_US.UTF-8"),
    ("payload list", invert_text("hotshim\\4_4\\Portage.dll"), PROGRAM_PART, "en_US.UTF-8"),
    ("cut short", cut_inside("PNG", 1000, 200), None, "en_US.UTF-8"),
]


def files_snapshot(h):
    """Every file and folder under drive_c with its size and modification time."""
    root = os.path.join(h.prefix, "drive_c")
    seen = {}
    for folder, dirs, files in os.walk(root):
        for name in dirs + files:
            path = os.path.join(folder, name)
            st = os.lstat(path)
            seen[os.path.relpath(path, root)] = (st.st_size, st.st_mtime_ns) if name in files else "dir"
    return seen


def run_unattended(h, program, switch, part):
    proc = h.start(program, switch, "/LOG=" + LOG)
    STARTED.append(proc)
    end = time.time() + 120
    while proc.poll() is None and time.time() < end:
        shown = h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd") + h.find_windows("NorqREZ Setup")
        assert not shown, "%s showed a window" % switch
        time.sleep(0.05)
    assert proc.poll() == 7, (switch, proc.returncode)
    text = open(h.unix_path(LOG), "rb").read().decode("utf-8")
    lines = [line[30:] for line in text.rstrip("\r\n").split("\r\n")]
    assert lines[1] == ("The setup file is damaged: %s failed its check. Nothing was done; download the setup "
                        "file again." % part), lines
    assert lines[-1] == "Exit code 7: the setup file is damaged.", lines
    os.remove(h.unix_path(LOG))  # the one file the run was asked to write


def run_refused_by_the_system(h, program, args):
    proc = h.start(program, *args)
    STARTED.append(proc)
    end = time.time() + 60
    while proc.poll() is None and time.time() < end:
        shown = h.find_windows("CDlgSetup") + h.find_windows("MessageBoxWnd") + h.find_windows("NorqREZ Setup")
        assert not shown, "%s showed a window of ours" % (args,)
        time.sleep(0.05)
    assert proc.poll() not in (None, 0, 7), (args, proc.returncode)


def run_clicked(h, client, program, language):
    proc = h.start(program, extra_env={"LC_ALL": language})
    STARTED.append(proc)
    box = client.wait_window("#32770", timeout=60)
    texts = client.texts(box)
    expected = PORTUGUESE if language.startswith("pt") else ENGLISH
    assert texts[0] == "NorqREZ Setup" and expected in texts, texts
    # OK, as a person presses it: Return with the pointer over the box (no window manager here).
    window = h.wait_window("NorqREZ Setup")
    h.move(window, 20, 20)
    h.key("Return")
    proc.wait(timeout=60)
    assert proc.returncode == 0, proc.returncode


def main():
    h = Harness(sys.argv[1])
    client = AccessClient(h)
    original = bytes(open(os.path.join(h.build, "NorqSetup.exe"), "rb").read())
    folder = h.unix_path(FOLDER)
    shutil.rmtree(folder, ignore_errors=True)
    server = http.server.HTTPServer((h.analytics_host, 80), Collector)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    Collector.bodies.clear()
    passed = 0
    try:
        for name, change, part, language in DAMAGE:
            os.makedirs(folder, exist_ok=True)
            data = bytearray(original)
            change(data)
            program = os.path.join(folder, "NorqSetup.exe")
            open(program, "wb").write(data)
            # Taken once around the copy's three runs: each registry export is a Wine process,
            # which costs seconds in the emulated 32-bit guest.
            before, registry = files_snapshot(h), registry_snapshot(h)
            if part is None:
                for args in (("/S", "/LOG=" + LOG), ("/PASSIVE", "/LOG=" + LOG), ()):
                    run_refused_by_the_system(h, program, args)
            else:
                for switch in ("/S", "/PASSIVE"):
                    run_unattended(h, program, switch, part)
                run_clicked(h, client, program, language)
            after = files_snapshot(h)
            changed = {k for k in set(before) | set(after) if before.get(k) != after.get(k)}
            assert not changed, "%s: %s" % (name, sorted(changed))
            assert registry_snapshot(h) == registry, "%s: the registry changed" % name
            assert not Collector.bodies, "%s: an analytics event was sent" % name
            shutil.rmtree(folder)
            passed += 1
            print("%s: refused by /S, /PASSIVE and a person's run" % name, flush=True)
    finally:
        for proc in STARTED:
            if proc.poll() is None:
                proc.kill()
                proc.wait()
        server.shutdown()
        shutil.rmtree(folder, ignore_errors=True)
    print("%d passed, 0 failed" % passed)


if __name__ == "__main__":
    main()
