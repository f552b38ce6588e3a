"""Signing the release program: a throw-away certificate signs a copy of the 32-bit release
program with the build's own signing script; the signature verifies against that certificate,
fails once a byte of the program changes, and leaves every resource and section unchanged, and
the program's own seal still matches (the check it makes at start passes on the signed file).
Then a signed copy of the program that this Wine runs goes through the whole end-to-end
install. Under wine64 that is the 64-bit build of the same sources, signed the same way.

usage: signed_release.py TEST_BUILD_DIR RELEASE_BUILD_DIR"""

import importlib.util
import os
import shutil
import subprocess
import sys

here = os.path.dirname(os.path.abspath(__file__))
root = os.path.dirname(os.path.dirname(here))
spec = importlib.util.spec_from_file_location("check_pe", os.path.join(root, "scripts", "check-pe.py"))
check_pe = importlib.util.module_from_spec(spec)
spec.loader.exec_module(check_pe)


def run(*args, **kw):
    return subprocess.run(args, check=True, stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, **kw)


def make_certificate(folder):
    cert, key = os.path.join(folder, "cert.pem"), os.path.join(folder, "key.pem")
    run("openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
        "-subj", "/CN=Norqworks Throw-away Signing/O=Norqworks",
        "-addext", "extendedKeyUsage=codeSigning", "-addext", "keyUsage=digitalSignature",
        "-keyout", key, "-out", cert)
    return cert, key


def sign(program, cert, key):
    run("bash", os.path.join(root, "scripts", "sign-program.sh"), program, cert, key)


def verify(program, cert):
    r = subprocess.run(["osslsigncode", "verify", "-CAfile", cert, "-in", program],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    return r.returncode == 0 and "Signature verification: ok" in r.stdout, r.stdout


def assert_sealed(program):
    r = subprocess.run([sys.executable, os.path.join(root, "scripts", "seal-program.py"), "--verify", program],
                       stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
    assert r.returncode == 0, r.stdout


def sections(pe):
    return {name: pe.data[raw: raw + size] for name, _, _, raw, size in pe.sections}


def main():
    build, release = (os.path.abspath(a) for a in sys.argv[1:3])
    folder = os.path.join(build, "signing-test")
    shutil.rmtree(folder, ignore_errors=True)
    os.makedirs(folder)
    cert, key = make_certificate(folder)

    # The 32-bit release program.
    unsigned = os.path.join(release, "NorqSetup.exe")
    signed = os.path.join(folder, "NorqSetup-x86.exe")
    shutil.copyfile(unsigned, signed)
    sign(signed, cert, key)
    ok, report = verify(signed, cert)
    assert ok, report
    assert "Norqworks Throw-away Signing" in report, report
    assert "sha256" in report.lower(), report
    before = check_pe.PeImage(open(unsigned, "rb").read())
    after = check_pe.PeImage(open(signed, "rb").read())
    assert after.directory(4)[0] and not before.directory(4)[0], "no certificate table after signing"
    res_before, res_after = before.resources(), after.resources()
    assert res_before and res_after == res_before, "signing changed the resources"
    assert sections(after) == sections(before), "signing changed a section"
    assert_sealed(signed)

    # A changed byte breaks the signature: the verification is real.
    tampered = os.path.join(folder, "tampered.exe")
    data = bytearray(open(signed, "rb").read())
    name, _, _, raw, size = next(s for s in after.sections if s[0] == ".rsrc")
    data[raw + size // 2] ^= 0xFF
    open(tampered, "wb").write(data)
    ok, report = verify(tampered, cert)
    assert not ok, "a changed program still verifies:\n" + report

    # The signed program installs the product. The program this Wine runs is the one in the
    # test build (the 32-bit one when the harness runs 32-bit programs).
    program = os.path.join(folder, "NorqSetup.exe")
    shutil.copyfile(os.path.join(build, "NorqSetup.exe"), program)
    sign(program, cert, key)
    ok, report = verify(program, cert)
    assert ok, report
    assert_sealed(program)
    env = dict(os.environ, NORQ_SETUP_PROGRAM=program)
    r = subprocess.run([sys.executable, os.path.join(here, "test_install_end_to_end.py"), build], env=env)
    assert r.returncode == 0, "the signed program's end-to-end install failed"
    shutil.rmtree(folder, ignore_errors=True)
    print("1 passed, 0 failed")


if __name__ == "__main__":
    main()
