#!/usr/bin/env python3
"""Writes the Windows package manager's installer manifest (ManifestVersion 1.10.0) beside the
release program: NorqSetup.exe -> NorqSetup.installer.yaml. Run after the program is final
(stripped and, when a certificate is set, signed): the manifest carries its SHA-256.

usage: write-package-manifest.py PROGRAM VERSION_INI EXIT_CODES_HEADER INSTALLER_URL

The package version is the payload's own ([Norq-REZ] Version= of its Version.ini, read as the
setup reads it for the Uninstall entry's DisplayVersion); the expected return codes come from
the program's exit code table (app/ExitCodes.h, the "manifest:" note of each code). The one file
is offered twice: for the user who installs it (/CURRENTUSER) and for every user of the machine
(/ALLUSERS), each installer with the whole of its switches."""

import hashlib
import os
import re
import sys

PACKAGE_IDENTIFIER = "Norqworks.NorqREZ"
DISPLAY_NAME = "NorqREZ"   # what the setup registers as DisplayName and Publisher
PUBLISHER = "Norqworks"
# The installers of the one file: the package manager's scope and the switch that asks for it.
SCOPES = [("user", "/CURRENTUSER"), ("machine", "/ALLUSERS")]


def payload_version(path):
    in_section = False
    for line in open(path, "rb").read().decode("ascii", "replace").split("\n"):
        line = line.rstrip("\r ")
        if line.startswith("["):
            in_section = line == "[Norq-REZ]"
        elif in_section and line.startswith("Version="):
            return line[len("Version="):]
    return None


def exit_codes(header):
    text = open(header, encoding="utf-8").read()
    return [(int(code), response) for code, response in
            re.findall(r"^\s*kExit\w+\s*=\s*(\d+),\s*//\s*manifest:\s*(\w+)", text, re.M)]


def quoted(value):
    """A YAML single-quoted scalar: always a string, whatever it looks like (1.10 stays 1.10)."""
    return "'" + str(value).replace("'", "''") + "'"


def main():
    program, version_ini, header, url = sys.argv[1:5]
    version = payload_version(version_ini)
    if not version:
        sys.exit("write-package-manifest: %s has no [Norq-REZ] Version= line" % version_ini)
    codes = exit_codes(header)
    if not codes:
        sys.exit("write-package-manifest: no exit codes with a manifest response in %s" % header)
    sha256 = hashlib.sha256(open(program, "rb").read()).hexdigest().upper()

    lines = [
        "# Installer manifest of the Windows package manager, written by the build beside the",
        "# release file it describes.",
        "# yaml-language-server: $schema=https://aka.ms/winget-manifest.installer.1.10.0.schema.json",
        "",
        "PackageIdentifier: " + quoted(PACKAGE_IDENTIFIER),
        "PackageVersion: " + quoted(version),
        "InstallerType: exe",
        "ElevationRequirement: elevatesSelf",
        "InstallModes:",
        "- interactive",
        "- silent",
        "- silentWithProgress",
        "ExpectedReturnCodes:",
    ]
    for code, response in codes:
        lines += ["- InstallerReturnCode: %d" % code, "  ReturnResponse: " + response]
    lines += [
        "AppsAndFeaturesEntries:",
        "- DisplayName: " + quoted(DISPLAY_NAME),
        "  Publisher: " + quoted(PUBLISHER),
        "  DisplayVersion: " + quoted(version),
        "Installers:",
    ]
    # The package manager puts the log, then the custom switch, then the folder on the line:
    # /D= comes last, as it takes the rest of the line. The log path may hold spaces: quoted.
    for scope, switch in SCOPES:
        lines += [
            "- Architecture: x86",
            "  Scope: " + scope,
            "  InstallerUrl: " + quoted(url),
            "  InstallerSha256: " + sha256,
            "  InstallerSwitches:",
            "    Silent: " + quoted("/S"),
            "    SilentWithProgress: " + quoted("/PASSIVE"),
            "    InstallLocation: " + quoted("/D=<INSTALLPATH>"),
            "    Log: " + quoted('/LOG="<LOGPATH>"'),
            "    Custom: " + quoted(switch),
        ]
    lines += [
        "ManifestType: installer",
        "ManifestVersion: 1.10.0",
    ]
    out = os.path.splitext(program)[0] + ".installer.yaml"
    with open(out + ".tmp", "w", encoding="utf-8", newline="\n") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(out + ".tmp", out)


if __name__ == "__main__":
    main()
