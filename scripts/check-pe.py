#!/usr/bin/env python3
"""Checks the 32-bit release program as it ships.

usage: check-pe.py NorqSetup.exe PAYLOAD_DIR RESOURCES_DIR [VERSION]

- a PE32 image for i386 with the GUI subsystem, stripped: no symbol table, no debug sections;
- its version information: Norqworks, NorqREZ, "NorqREZ Setup", NorqSetup.exe, and the version
  given or else the one in the payload's Version.ini, in the fixed part and in the texts;
- its icon: one icon group holding every picture of RESOURCES_DIR/NorqSetup.ico unchanged;
- the application manifest: administrator rights, no UI access, common controls 6 (x86);
- the language tables (TXT 1020, 1021, 1022, 1024), their supplement (TXT 1121-1126) and the payload (FDATA 10000-10022), all
  under language 2052 and byte for byte the files they were built from, and nothing else;
- the program's own part (the file less the payload, pictures and tables) within its budget;
- ordinary imports only from kernel32 and msvcrt; every other system DLL (gdiplus, winhttp,
  iphlpapi, msimg32 above all) only delay-loaded; no runtime DLL;
- no delay-loaded function bound to a broken stub (an absolute symbol of its name, which is
  what a dllimport declaration leaves behind with a delay-import library), read from the
  unstripped copy beside the program (NorqSetup-unstripped.exe).
Python standard library only.
"""
import pathlib
import struct
import sys
import xml.etree.ElementTree as ET

LANGUAGE = 2052
TABLES = {1020: 'chinese.txt', 1021: 'portuguese.txt', 1022: 'korean.txt', 1024: 'english.txt',
          1121: 'supplement/portuguese.txt', 1122: 'supplement/korean.txt', 1124: 'supplement/english.txt',
          1125: 'supplement/spanish.txt', 1126: 'supplement/turkish.txt'}
PAYLOAD = [
    'Veneer-REZ.dll', 'Skyferry.dll', 'Fault_Courier.exe', 'Scorebook.dll', 'Portage.dll',
    'Language/en_us.txt', 'Language/es_es.txt', 'Language/it_it.txt', 'Language/ko_kr.txt',
    'Language/pt_br.txt', 'Language/ru_ru.txt', 'Language/tr_tr.txt',
    'Dockyard.dll', 'Norq.exe', 'norqrep.dll', 'norqReplayer.exe', 'DazerUdar.exe', 'Norq_REZ.dll',
    'Tiller.dll', 'hotshim/4_4/Portage.dll', 'Sqlite.dll', 'Updater.exe', 'Version.ini',
]
# Known DLLs: Windows loads them from the system folder whatever the search order.
KNOWN_DLLS = {
    'kernel32', 'user32', 'gdi32', 'advapi32', 'shell32', 'ole32', 'oleaut32', 'shlwapi', 'imm32',
    'comdlg32', 'msvcrt', 'ws2_32', 'rpcrt4', 'combase', 'sechost', 'shcore', 'setupapi', 'psapi',
    'normaliz', 'nsi', 'wldap32', 'imagehlp', 'msctf', 'clbcatq', 'difxapi', 'coml2', 'gdi32full',
}
DELAY_LOADED = {'gdiplus', 'winhttp', 'iphlpapi', 'msimg32', 'oleacc'}
# Imported the ordinary way, that is loaded before wWinMain restricts the DLL search: these
# alone. Under Wine even a known DLL such as user32 pulls in others (version.dll) through
# the program's folder, so every other DLL is delay-loaded.
ORDINARY_IMPORTS = {'kernel32', 'msvcrt'}
RUNTIME_DLLS = ('libstdc++', 'libgcc', 'libwinpthread')

IMAGE_FILE_MACHINE_I386 = 0x14C
PE32_MAGIC = 0x10B
SUBSYSTEM_WINDOWS_GUI = 2
RT_MANIFEST = 24
RT_ICON = 3
RT_GROUP_ICON = 14
RT_VERSION = 16
VERSION_TEXTS = {'CompanyName': 'Norqworks', 'ProductName': 'NorqREZ', 'FileDescription': 'NorqREZ Setup',
                 'OriginalFilename': 'NorqSetup.exe'}


class Failure(Exception):
    pass


class PeImage:
    def __init__(self, data):
        self.data = data
        if data[:2] != b'MZ':
            raise Failure('not an executable (no MZ header)')
        pe = struct.unpack_from('<I', data, 0x3C)[0]
        if data[pe:pe + 4] != b'PE\0\0':
            raise Failure('no PE signature')
        (self.machine, sections, _, self.symbol_table, self.symbol_count, optional_size,
         _) = struct.unpack_from('<HHIIIHH', data, pe + 4)
        opt = pe + 24
        self.magic = struct.unpack_from('<H', data, opt)[0]
        if self.magic != PE32_MAGIC:
            raise Failure(f'not a PE32 (32-bit) image: optional header magic {self.magic:#x}')
        self.image_base = struct.unpack_from('<I', data, opt + 28)[0]
        self.subsystem = struct.unpack_from('<H', data, opt + 68)[0]
        dir_count = struct.unpack_from('<I', data, opt + 92)[0]
        self.directories = [struct.unpack_from('<II', data, opt + 96 + 8 * i) for i in range(dir_count)]
        self.sections = []
        table = opt + optional_size
        for i in range(sections):
            name, vsize, rva, raw_size, raw_ptr = struct.unpack_from('<8sIIII', data, table + 40 * i)
            name = name.rstrip(b'\0').decode('ascii', 'replace')
            if name.startswith('/') and name[1:].isdigit() and self.symbol_table:
                # a long name (".eh_frame", ".debug_info") lives in the string table
                at = self.symbol_table + 18 * self.symbol_count + int(name[1:])
                name = data[at:data.find(b'\0', at)].decode('ascii', 'replace')
            self.sections.append((name, rva, max(vsize, raw_size), raw_ptr, raw_size))

    def directory(self, index):
        return self.directories[index] if index < len(self.directories) else (0, 0)

    def offset(self, rva):
        for _, start, size, raw_ptr, raw_size in self.sections:
            if start <= rva < start + size and rva - start < raw_size:
                return raw_ptr + rva - start
        return None

    def bytes_at(self, rva, size):
        off = self.offset(rva)
        if off is None:
            raise Failure(f'address {rva:#x} lies outside the file')
        return self.data[off:off + size]

    def string_at(self, rva):
        off = self.offset(rva)
        if off is None:
            return None
        end = self.data.find(b'\0', off)
        return self.data[off:end].decode('ascii', 'replace')

    # ---- resources -------------------------------------------------------------------------
    def resources(self):
        """{(type, name, language): bytes}; types and names are ints or upper-case strings."""
        rva, size = self.directory(2)
        if not rva:
            return {}
        base = self.offset(rva)
        found = {}

        def entries(table):
            named, ids = struct.unpack_from('<HH', self.data, base + table + 12)
            for i in range(named + ids):
                name, target = struct.unpack_from('<II', self.data, base + table + 16 + 8 * i)
                if name & 0x80000000:
                    at = base + (name & 0x7FFFFFFF)
                    length = struct.unpack_from('<H', self.data, at)[0]
                    name = self.data[at + 2:at + 2 + 2 * length].decode('utf-16-le').upper()
                yield name, target

        for rtype, t in entries(0):
            for name, n in entries(t & 0x7FFFFFFF):
                for lang, leaf in entries(n & 0x7FFFFFFF):
                    data_rva, data_size = struct.unpack_from('<II', self.data, base + leaf)
                    found[(rtype, name, lang)] = self.bytes_at(data_rva, data_size)
        return found

    # ---- imports ---------------------------------------------------------------------------
    def imports(self):
        rva, _ = self.directory(1)
        names = []
        while rva:
            lookup, _, _, name, first = struct.unpack('<IIIII', self.bytes_at(rva, 20))
            if not (lookup or name or first):
                break
            names.append(self.string_at(name))
            rva += 20
        return names

    def delay_imports(self):
        """DLL names of the delay-import descriptors. GNU ld leaves the delay-import directory
        empty for dlltool's delay libraries, so the descriptors are found by their shape."""
        found = set()
        rva, _ = self.directory(13)
        candidates = []
        if rva:
            while True:
                record = struct.unpack('<8I', self.bytes_at(rva, 32))
                if not any(record):
                    break
                candidates.append(record)
                rva += 32
        for name, start, size, raw_ptr, raw_size in self.sections:
            if name not in ('.text', '.data', '.rdata', '.idata', '.didat'):
                continue
            for off in range(raw_ptr, raw_ptr + raw_size - 32 + 1, 4):
                record = struct.unpack_from('<8I', self.data, off)
                if record[0] in (0, 1) and record[1] and record[2] and record[3] and record[4]:
                    candidates.append(record)
        for record in candidates:
            attrs, name, module, iat, int_ = record[:5]
            base = 0 if attrs & 1 else self.image_base
            rvas = [v - base for v in (name, module, iat, int_)]
            if any(v < 0 or self.offset(v) is None for v in rvas):
                continue
            text = self.string_at(rvas[0])
            if text and text.lower().endswith('.dll') and text.isprintable() and len(text) < 64:
                found.add(text)
        return sorted(found)

    # ---- symbols ---------------------------------------------------------------------------
    def absolute_symbols(self):
        if not self.symbol_table:
            return None
        strings = self.symbol_table + 18 * self.symbol_count
        names = []
        i = 0
        while i < self.symbol_count:
            at = self.symbol_table + 18 * i
            raw, _, section, _, _, aux = struct.unpack_from('<8sIhHBB', self.data, at)
            if section == -1:
                if raw[:4] == b'\0\0\0\0':
                    off = strings + struct.unpack_from('<I', raw, 4)[0]
                    names.append(self.data[off:self.data.find(b'\0', off)].decode('ascii', 'replace'))
                else:
                    names.append(raw.rstrip(b'\0').decode('ascii', 'replace'))
            i += 1 + aux
        return names


def base_name(dll):
    name = dll.lower()
    return name[:-4] if name.endswith('.dll') else name


def check_header(pe, errors):
    if pe.machine != IMAGE_FILE_MACHINE_I386:
        errors.append(f'machine is {pe.machine:#x}, not i386 ({IMAGE_FILE_MACHINE_I386:#x})')
    if pe.subsystem != SUBSYSTEM_WINDOWS_GUI:
        errors.append(f'subsystem is {pe.subsystem}, not the Windows GUI ({SUBSYSTEM_WINDOWS_GUI})')


def check_manifest(resources, errors):
    manifests = [data for (rtype, _, _), data in resources.items() if rtype == RT_MANIFEST]
    if len(manifests) != 1:
        errors.append(f'expected one application manifest, found {len(manifests)}')
        return
    try:
        root = ET.fromstring(manifests[0])
    except ET.ParseError as e:
        errors.append(f'the manifest is not well-formed XML: {e}')
        return
    level = [e for e in root.iter() if e.tag.endswith('requestedExecutionLevel')]
    if not level or level[0].get('level') != 'requireAdministrator' or level[0].get('uiAccess') != 'false':
        errors.append('the manifest does not request requireAdministrator with uiAccess false')
    controls = [e for e in root.iter() if e.tag.endswith('assemblyIdentity')
                and e.get('name') == 'Microsoft.Windows.Common-Controls']
    if not controls or controls[0].get('version') != '6.0.0.0' or controls[0].get('processorArchitecture') != 'x86':
        errors.append('the manifest does not depend on Microsoft.Windows.Common-Controls 6.0.0.0 for x86')


def check_stripped(pe, errors):
    # What stays after stripping is an empty symbol table whose string table holds the long
    # section names (".eh_frame").
    if pe.symbol_count:
        errors.append(f'carries a symbol table of {pe.symbol_count} entries: not stripped')
    debug = [name for name, *_ in pe.sections if name.startswith(('.debug', '/'))]
    if debug:
        errors.append(f'carries debug sections {debug}: not stripped')


def version_nodes(data, at=0):
    """Walks a VS_VERSIONINFO tree: yields (key, value bytes, is text, children offset range)."""
    length, value_length, is_text = struct.unpack_from('<HHH', data, at)
    end = at + length
    key_end = at + 6
    while data[key_end:key_end + 2] != b'\0\0':
        key_end += 2
    key = data[at + 6:key_end].decode('utf-16-le')
    value_at = (key_end + 2 + 3) & ~3
    size = value_length * 2 if is_text else value_length
    value = data[value_at:value_at + size]
    children = []
    child = (value_at + size + 3) & ~3
    while child < end:
        children.append(version_nodes(data, child))
        child = (child + struct.unpack_from('<H', data, child)[0] + 3) & ~3
    return key, value, children


def expected_version(payload_dir, given):
    if given:
        text = given
    else:
        text = ''
        for line in (payload_dir / 'Version.ini').read_text(encoding='utf-8', errors='replace').splitlines():
            key, _, value = line.partition('=')
            if key.strip().lower() == 'version':
                text = value.strip()
                break
    parts = [int(p) for p in text.split('.')] if text else []
    return text, (parts + [0, 0, 0, 0])[:4]


def check_version(resources, version, errors):
    found = [data for (rtype, _, _), data in resources.items() if rtype == RT_VERSION]
    if len(found) != 1:
        errors.append(f'expected one version resource, found {len(found)}')
        return
    text, numbers = version
    key, fixed, children = version_nodes(found[0])
    if key != 'VS_VERSION_INFO' or len(fixed) != 52 or struct.unpack_from('<I', fixed)[0] != 0xFEEF04BD:
        errors.append('the version resource has no fixed file information')
        return
    ms, ls, pms, pls = struct.unpack_from('<IIII', fixed, 8)
    for what, high, low in (('file', ms, ls), ('product', pms, pls)):
        got = [high >> 16, high & 0xFFFF, low >> 16, low & 0xFFFF]
        if got != numbers:
            errors.append(f'{what} version is {got}, expected {numbers}')
    texts = {}
    for key, _, tables in children:
        if key == 'StringFileInfo':
            for _, _, strings in tables:
                for name, value, _ in strings:
                    texts[name] = value.decode('utf-16-le').rstrip('\0')
    wanted = dict(VERSION_TEXTS, FileVersion=text, ProductVersion=text)
    for name, value in wanted.items():
        if texts.get(name) != value:
            errors.append(f'version text {name} is {texts.get(name)!r}, expected {value!r}')


def check_icon(resources, ico_path, errors):
    groups = [data for (rtype, _, _), data in resources.items() if rtype == RT_GROUP_ICON]
    if len(groups) != 1:
        errors.append(f'expected one icon group, found {len(groups)}')
        return
    ico = ico_path.read_bytes()
    count = struct.unpack_from('<H', ico, 4)[0]
    pictures = []
    for i in range(count):
        w, h, _, _, _, bits, size, offset = struct.unpack_from('<BBBBHHII', ico, 6 + 16 * i)
        pictures.append((w or 256, h or 256, bits, ico[offset:offset + size]))
    group = groups[0]
    entries = struct.unpack_from('<H', group, 4)[0]
    icons = {name: data for (rtype, name, _), data in resources.items() if rtype == RT_ICON}
    carried = []
    for i in range(entries):
        w, h, _, _, _, bits, size, rid = struct.unpack_from('<BBBBHHIH', group, 6 + 14 * i)
        carried.append((w or 256, h or 256, bits, icons.get(rid, b'')))
    if carried != pictures:
        errors.append(f'the icon group ({[c[:3] for c in carried]}) is not {ico_path} unchanged '
                      f'({[p[:3] for p in pictures]})')
    sizes = {w for w, *_ in carried}
    if not {16, 32, 48, 256} <= sizes:
        errors.append(f'the icon has the sizes {sorted(sizes)}: 16, 32, 48 and 256 are needed')


def check_carried(resources, rtype, expected, errors):
    """expected: {id: path}; every resource of the type must be one of them, language 2052."""
    present = {(name, lang) for (t, name, lang) in resources if t == rtype}
    for name, lang in sorted(present, key=str):
        if name not in expected:
            errors.append(f'{rtype} resource {name} is not one of the expected ones')
        elif lang != LANGUAGE:
            errors.append(f'{rtype} resource {name} has language {lang}, not {LANGUAGE}')
    for rid, path in expected.items():
        data = resources.get((rtype, rid, LANGUAGE))
        if data is None:
            errors.append(f'{rtype} resource {rid} ({path.name}) is missing')
        elif data != path.read_bytes():
            errors.append(f'{rtype} resource {rid} differs from {path}')


# The program's own part (the file less the payload, pictures and tables it carries) stays
# within its budget, so that a change that drags a large part of a library in is noticed.
OWN_PART_BUDGET = 500_000


def own_part(pe, resources):
    carried = sum(len(v) for (rtype, _, _), v in resources.items()
                  if rtype in ('FDATA', 'PNG', 'PNG150', 'PNG200', 'TXT'))
    return len(pe.data) - carried


def check_own_part(pe, resources, errors):
    size = own_part(pe, resources)
    if size > OWN_PART_BUDGET:
        errors.append(f"the program's own part is {size:,} bytes, over its budget of {OWN_PART_BUDGET:,}")


def check_imports(pe, errors):
    for dll in pe.imports():
        name = base_name(dll)
        if name.startswith(RUNTIME_DLLS):
            errors.append(f'imports the runtime DLL {dll}: link the runtime statically')
        elif name in DELAY_LOADED:
            errors.append(f'imports {dll} directly: it must be delay-loaded (plantable otherwise)')
        elif name not in ORDINARY_IMPORTS:
            errors.append(f'imports {dll} at start-up: only {sorted(ORDINARY_IMPORTS)} may be (delay-load it)')
    for dll in pe.delay_imports():
        if base_name(dll) not in DELAY_LOADED | KNOWN_DLLS:
            errors.append(f'delay-loads {dll}, an unexpected DLL')


def check_delay_stubs(pe, exe, errors):
    functions = set()
    for definition in (exe.parent / 'delay').glob('*.def'):
        for line in definition.read_text().splitlines()[2:]:
            functions.add(line.strip().split('@')[0])
    unstripped = exe.with_name(exe.stem + '-unstripped.exe')
    if unstripped.exists():
        pe = PeImage(unstripped.read_bytes())
    symbols = pe.absolute_symbols()
    if symbols is None:
        errors.append(f'no symbol table in {unstripped.name}: the delay stubs cannot be checked')
        return
    for symbol in symbols:
        name = symbol[len('__imp_'):] if symbol.startswith('__imp_') else symbol
        name = name.lstrip('_').split('@')[0]
        if name in functions:
            errors.append(f'{symbol} is an absolute symbol: a dllimport declaration bypasses its delay stub')


def main():
    if len(sys.argv) not in (4, 5):
        sys.exit(__doc__)
    exe, payload_dir, resources_dir = (pathlib.Path(a) for a in sys.argv[1:4])
    given_version = sys.argv[4] if len(sys.argv) == 5 else ''
    version = ('', [])
    errors = []
    try:
        pe = PeImage(exe.read_bytes())
        check_header(pe, errors)
        check_stripped(pe, errors)
        resources = pe.resources()
        check_manifest(resources, errors)
        version = expected_version(payload_dir, given_version)
        check_version(resources, version, errors)
        check_icon(resources, resources_dir / 'NorqSetup.ico', errors)
        check_carried(resources, 'TXT', {rid: resources_dir / 'text' / f for rid, f in TABLES.items()}, errors)
        check_carried(resources, 'FDATA', {10000 + i: payload_dir / p for i, p in enumerate(PAYLOAD)}, errors)
        check_own_part(pe, resources, errors)
        check_imports(pe, errors)
        check_delay_stubs(pe, exe, errors)
    except (Failure, OSError, struct.error) as e:
        errors.append(str(e))
    if errors:
        print(f'{exe}: FAILED', file=sys.stderr)
        for e in errors:
            print('  ' + e, file=sys.stderr)
        sys.exit(1)
    print(f'{exe}: PE32 i386 GUI, stripped, own part {own_part(pe, resources):,} bytes, version {version[0]}, icon, manifest, {len(TABLES)} tables and {len(PAYLOAD)} payload files, '
          f'imports {", ".join(pe.imports())}; delay-loads {", ".join(pe.delay_imports()) or "nothing yet"}')


if __name__ == '__main__':
    main()
