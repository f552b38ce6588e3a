#!/usr/bin/env python3
"""A DLL planted beside the setup program (say, in a download folder) is never loaded.

Plants DLLs named like the system DLLs the program uses or that are often hijacked, each of
which leaves a marker file when loaded, and runs with Wine preferring native DLLs for those
names (otherwise Wine would take its built-in copies and the test would prove nothing):
  1. the probe without any search restriction loads every planted DLL: the test can see a plant;
  2. the probe with the setup program's start-up restriction calls a function of every
     delay-loaded DLL and loads none of the planted ones;
  3. a copy of the setup program starts (and is closed after a few seconds if it is still
     showing a window) without loading any of them.
usage: test_dll_planting.py BUILD_DIR
"""
import os
import pathlib
import shutil
import subprocess
import sys
import time

TARGETS = ['gdiplus', 'winhttp', 'iphlpapi', 'msimg32', 'version', 'uxtheme']
STARTUP_SECONDS = 5


def harness_env(build):
    env = dict(os.environ)
    env_file = build / 'harness.env'
    if not env_file.exists():
        sys.exit('no harness running: start the tests with scripts/test.sh')
    for line in env_file.read_text().splitlines():
        if line.startswith('export ') and '=' in line:
            key, value = line[len('export '):].split('=', 1)
            env[key] = value.strip("'")
    env['WINEDLLOVERRIDES'] = env.get('WINEDLLOVERRIDES', '') + ';' + ','.join(TARGETS) + '=n,b'
    return env


def plant(folder, build, program):
    shutil.rmtree(folder, ignore_errors=True)
    folder.mkdir(parents=True)
    for name in TARGETS:
        shutil.copy(build / 'planting' / 'dlls' / f'{name}.dll', folder)
    shutil.copy(program, folder)
    return folder / program.name


def markers(folder):
    return sorted(p.name[:-len('.dll.loaded')] for p in folder.glob('*.dll.loaded'))


def run_probe(program, mode, env):
    result = subprocess.run(['wine', str(program), mode], env=env, cwd=program.parent,
                            capture_output=True, text=True, timeout=120)
    return result.returncode, result.stdout + result.stderr


def run_setup_program(program, env):
    """Starts the program; closes it after a few seconds if it has not ended by itself."""
    process = subprocess.Popen(['wine', str(program)], env=env, cwd=program.parent,
                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        process.wait(timeout=STARTUP_SECONDS)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()


def main():
    build = pathlib.Path(sys.argv[1]).resolve()
    env = harness_env(build)
    root = build / 'planting-run'
    failures = []

    probe = plant(root / 'control', build, build / 'planting' / 'PlantingProbe.exe')
    code, output = run_probe(probe, 'unrestricted', env)
    loaded = markers(probe.parent)
    if code != 0 or loaded != sorted(TARGETS):
        failures.append('control: the unrestricted probe should load every planted DLL, '
                        f'loaded {loaded} (exit {code}):\n{output}')

    probe = plant(root / 'probe', build, build / 'planting' / 'PlantingProbe.exe')
    code, output = run_probe(probe, 'restricted', env)
    loaded = markers(probe.parent)
    if code != 0 or loaded:
        failures.append(f'start-up restriction: planted DLLs loaded: {loaded} (exit {code}):\n{output}')

    setup = plant(root / 'setup', build, build / 'NorqSetup.exe')
    run_setup_program(setup, env)
    loaded = markers(setup.parent)
    if loaded:
        failures.append(f'setup program: planted DLLs loaded: {loaded}')

    if failures:
        sys.exit('\n'.join(failures))
    print('no planted DLL was loaded; the control loaded all of them')


if __name__ == '__main__':
    main()
