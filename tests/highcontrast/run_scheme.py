"""Runs the high-contrast drawing tests under one of Windows' high-contrast schemes: a prefix of
its own, copied from the harness's template, whose registry holds the scheme's colours
(HKCU\\Control Panel\\Colors, read when its wineserver starts), so that the program draws with
what the real GetSysColor answers. The prefix is removed afterwards.

    python3 run_scheme.py BUILD_DIR white_on_black|black_on_white [test program arguments]"""

import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "e2e"))
from norq_e2e import Harness  # noqa: E402

# Windows' "High Contrast Black" and "High Contrast White": the registry's names, then the
# colours in the order the test reads them (window, window text, button face, button text,
# highlight, highlight text, link, disabled text).
NAMES = ["Window", "WindowText", "ButtonFace", "ButtonText", "Hilight", "HilightText", "HotTrackingColor",
         "GrayText"]
SCHEMES = {
    "white_on_black": [(0, 0, 0), (255, 255, 255), (0, 0, 0), (255, 255, 255), (26, 235, 255), (0, 0, 0),
                       (255, 255, 0), (63, 242, 63)],
    "black_on_white": [(255, 255, 255), (0, 0, 0), (255, 255, 255), (0, 0, 0), (55, 0, 110), (255, 255, 255),
                       (0, 0, 159), (96, 0, 0)],
}


def hex_list(colors):
    return ",".join("%02X%02X%02X" % c for c in colors)


def main():
    build, scheme = sys.argv[1], sys.argv[2]
    h = Harness(build)
    colors = SCHEMES[scheme]
    other = SCHEMES[next(s for s in SCHEMES if s != scheme)]
    prefix = os.path.join(h.build, "wine-hc-" + scheme)
    shutil.rmtree(prefix, ignore_errors=True)
    shutil.copytree(os.path.join(h.build, "wine-template"), prefix, symlinks=True)
    env = dict(h.env, WINEPREFIX=prefix, NORQ_HIGH_CONTRAST_SCHEME=scheme,
               NORQ_HIGH_CONTRAST_COLORS=hex_list(colors), NORQ_HIGH_CONTRAST_OTHER=hex_list(other))
    try:
        reg = os.path.join(prefix, "scheme.reg")
        with open(reg, "w") as f:
            f.write("REGEDIT4\n\n[HKEY_CURRENT_USER\\Control Panel\\Colors]\n")
            for name, c in zip(NAMES, colors):
                f.write('"%s"="%d %d %d"\n' % ((name,) + c))
            f.write('"WindowFrame"="%d %d %d"\n' % colors[1])  # the open list's system border
        subprocess.run(["wine", "regedit", "/S", reg], env=env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # The colours are read when the prefix's server starts: end the one regedit started.
        subprocess.run([env["WINESERVER"], "-k"], env=env, check=False)
        subprocess.run([env["WINESERVER"], "-w"], env=env, check=False)
        test = os.path.join(h.build, "highcontrast", "test_highcontrast.exe")
        rc = subprocess.run(["wine", test, "--gtest_brief=1"] + sys.argv[3:], env=env).returncode
    finally:
        subprocess.run([env["WINESERVER"], "-k"], env=env, check=False)
        subprocess.run([env["WINESERVER"], "-w"], env=env, check=False)
        shutil.rmtree(prefix, ignore_errors=True)
    sys.exit(rc)


if __name__ == "__main__":
    main()
