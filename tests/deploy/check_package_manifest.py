"""The package manager's installer manifest the build writes beside the release program: it
keeps the rules of ManifestVersion 1.10.0 for every field it has, says what the setup does
(switches, exit codes, the Apps & features entry) and carries the SHA-256 of the release file
as it is. Then the build's own finishing step signs a copy of the program with a throw-away
certificate: the manifest it writes beside it names the signed bytes, not the unsigned ones.

usage: check_package_manifest.py RELEASE_BUILD_DIR PAYLOAD_VERSION_INI"""

import hashlib
import os
import re
import shutil
import subprocess
import sys

import yaml

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))

# The field rules of the installer manifest, version 1.10.0, for the fields written.
IDENTIFIER = r'^[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}(\.[^\.\s\\/:\*\?"<>\|\x01-\x1f]{1,32}){1,7}$'
VERSION = r'^[^\\/:\*\?"<>\|\x01-\x1f]+$'
URL = r'^([Hh][Tt][Tt][Pp][Ss]?)://.+$'
SHA256 = r'^[A-Fa-f0-9]{64}$'
RESPONSES = {"packageInUse", "packageInUseByApplication", "installInProgress", "fileInUse",
             "missingDependency", "diskFull", "insufficientMemory", "invalidParameter", "noNetwork",
             "contactSupport", "rebootRequiredToFinish", "rebootRequiredForInstall", "rebootInitiated",
             "cancelledByUser", "alreadyInstalled", "downgrade", "blockedByPolicy", "systemNotSupported",
             "custom"}
ROOT_FIELDS = {"PackageIdentifier", "PackageVersion", "InstallerType", "Scope", "ElevationRequirement",
               "InstallModes", "InstallerSwitches", "ExpectedReturnCodes", "AppsAndFeaturesEntries",
               "Installers", "ManifestType", "ManifestVersion"}
INSTALLER_FIELDS = {"Architecture", "Scope", "InstallerUrl", "InstallerSha256", "InstallerSwitches"}
SWITCH_FIELDS = {"Silent", "SilentWithProgress", "Interactive", "InstallLocation", "Log", "Upgrade", "Custom",
                 "Repair"}
ARCHITECTURES = {"x86", "x64", "arm", "arm64", "neutral"}

# What the setup does, as the README documents it.
EXPECTED_CODES = {1: "invalidParameter", 2: "cancelledByUser", 3: "installInProgress", 4: "fileInUse",
                  5: "diskFull", 6: "contactSupport", 7: "custom", 8: "downgrade"}
SWITCHES = {"Silent": "/S", "SilentWithProgress": "/PASSIVE", "InstallLocation": "/D=<INSTALLPATH>",
            "Log": '/LOG="<LOGPATH>"'}
# Each scope's installer, by the switch that asks the setup for it.
SCOPE_SWITCHES = {"user": "/CURRENTUSER", "machine": "/ALLUSERS"}

failures = []


def expect(condition, what):
    if not condition:
        failures.append(what)


def matches(pattern, value, longest):
    return isinstance(value, str) and re.match(pattern, value) is not None and len(value) <= longest


def payload_version(path):
    section = None
    for line in open(path, "rb").read().decode("ascii").splitlines():
        line = line.strip()
        if line.startswith("["):
            section = line
        elif section == "[Norq-REZ]" and line.startswith("Version="):
            return line.split("=", 1)[1]
    raise SystemExit("no version in %s" % path)


def check(manifest_path, program, version):
    manifest = yaml.safe_load(open(manifest_path, encoding="utf-8"))
    expect(set(manifest) <= ROOT_FIELDS, "unknown fields: %s" % (set(manifest) - ROOT_FIELDS))
    for field in ("PackageIdentifier", "PackageVersion", "Installers", "ManifestType", "ManifestVersion"):
        expect(field in manifest, "missing " + field)
    expect(manifest.get("PackageIdentifier") == "Norqworks.NorqREZ", "PackageIdentifier")
    expect(matches(IDENTIFIER, manifest.get("PackageIdentifier"), 128), "PackageIdentifier rule")
    expect(manifest.get("PackageVersion") == version, "PackageVersion %r" % manifest.get("PackageVersion"))
    expect(matches(VERSION, manifest.get("PackageVersion"), 128), "PackageVersion rule")
    expect(manifest.get("InstallerType") == "exe", "InstallerType")
    # The scope is the installers' own: one of each, never one for the whole package.
    expect("Scope" not in manifest and "InstallerSwitches" not in manifest, "Scope and switches per installer")
    expect(manifest.get("ElevationRequirement") in (None, "elevatesSelf"), "ElevationRequirement")
    modes = manifest.get("InstallModes")
    expect(modes is not None and sorted(modes) == ["interactive", "silent", "silentWithProgress"], "InstallModes")

    codes = manifest.get("ExpectedReturnCodes") or []
    expect(all(set(c) == {"InstallerReturnCode", "ReturnResponse"} for c in codes), "return code fields")
    got = {c.get("InstallerReturnCode"): c.get("ReturnResponse") for c in codes}
    expect(len(got) == len(codes), "a return code twice")
    expect(got == EXPECTED_CODES, "ExpectedReturnCodes %r" % got)
    expect(all(isinstance(k, int) and k != 0 and -2**31 <= k <= 2**32 - 1 for k in got), "return code rule")
    expect(set(got.values()) <= RESPONSES, "ReturnResponse rule")

    expect(manifest.get("AppsAndFeaturesEntries") ==
           [{"DisplayName": "NorqREZ", "Publisher": "Norqworks", "DisplayVersion": version}],
           "AppsAndFeaturesEntries %r" % manifest.get("AppsAndFeaturesEntries"))

    installers = manifest.get("Installers") or []
    actual = hashlib.sha256(open(program, "rb").read()).hexdigest()
    scopes = [installer.get("Scope") for installer in installers]
    expect(sorted(scopes) == sorted(SCOPE_SWITCHES), "one installer per scope: %r" % scopes)
    # The package manager tells installers apart by architecture, scope, locale and type: no two alike.
    expect(len({(i.get("Architecture"), i.get("Scope")) for i in installers}) == len(installers), "unique installers")
    for installer in installers:
        scope = installer.get("Scope")
        expect(set(installer) == INSTALLER_FIELDS, "installer fields %r" % sorted(installer))
        expect(installer.get("Architecture") == "x86" and installer.get("Architecture") in ARCHITECTURES,
               "Architecture")
        expect(matches(URL, installer.get("InstallerUrl"), 2048), "InstallerUrl rule %r" % installer.get("InstallerUrl"))
        expect(installer.get("InstallerUrl") == installers[0].get("InstallerUrl"), "the same file for every scope")
        expect(matches(SHA256, installer.get("InstallerSha256"), 64), "InstallerSha256 rule")
        expect(str(installer.get("InstallerSha256")).lower() == actual,
               "InstallerSha256 %s is not the hash of %s (%s)" % (installer.get("InstallerSha256"), program, actual))
        switches = installer.get("InstallerSwitches") or {}
        expect(set(switches) <= SWITCH_FIELDS, "switch fields %r" % sorted(switches))
        expect(all(isinstance(v, str) and 1 <= len(v) <= (2048 if k == "Custom" else 512) for k, v in switches.items()),
               "switch length")
        expect(switches == dict(SWITCHES, Custom=SCOPE_SWITCHES.get(scope)), "%s InstallerSwitches %r" % (scope, switches))

    expect(manifest.get("ManifestType") == "installer", "ManifestType")
    expect(manifest.get("ManifestVersion") == "1.10.0", "ManifestVersion")
    return installers[0].get("InstallerSha256") if installers else None


def cache(build, name):
    m = re.search(r"^%s:\w+=(.*)$" % re.escape(name), open(os.path.join(build, "CMakeCache.txt")).read(), re.M)
    return m.group(1) if m else ""


def run(*args):
    subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT)


def main():
    release, version_ini = (os.path.abspath(a) for a in sys.argv[1:3])
    version = payload_version(version_ini)
    check(os.path.join(release, "NorqSetup.installer.yaml"), os.path.join(release, "NorqSetup.exe"), version)

    # The build's finishing step on a copy of the linked program, signed this time.
    folder = os.path.join(release, "manifest-test")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    try:
        cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
        run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
            "-subj", "/CN=Norqworks Throw-away Signing", "-addext", "extendedKeyUsage=codeSigning",
            "-keyout", key, "-out", cert)
        program = os.path.join(folder, "NorqSetup.exe")
        shutil.copyfile(os.path.join(release, "NorqSetup-unstripped.exe"), program)
        run("bash", os.path.join(root, "scripts", "finish-program.sh"), cache(release, "NORQ_STRIP"), program,
            os.path.join(release, "generated", "source-date"), cert, key, "", version_ini,
            os.path.join(root, "app", "ExitCodes.h"), "https://downloads.norqworks.example/test/NorqSetup.exe")
        unsigned = hashlib.sha256(open(os.path.join(folder, "NorqSetup-unsigned.exe"), "rb").read()).hexdigest()
        signed = check(os.path.join(folder, "NorqSetup.installer.yaml"), program, version)
        expect(str(signed).lower() != unsigned, "the signed copy's manifest names the unsigned bytes")
        verified = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", program],
                                  stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
        expect("Signature verification: ok" in verified.stdout, "the signed copy does not verify")
    finally:
        shutil.rmtree(folder, ignore_errors=True)

    for failure in failures:
        print("FAILED:", failure)
    print("%d passed, %d failed" % (0 if failures else 1, 1 if failures else 0))
    sys.exit(1 if failures else 0)


if __name__ == "__main__":
    main()
