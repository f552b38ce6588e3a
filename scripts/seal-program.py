#!/usr/bin/env python3
"""Seals the setup program: writes the SHA-256 of the whole file into its digest resource.

usage: seal-program.py PROGRAM            seal it in place (a file without the resource is left)
       seal-program.py --verify PROGRAM   check a sealed file: exit 1 when it does not match

The digest covers the file from its first byte to the end of its last section, except what
signing changes (the header's checksum, the certificate table's directory entry, and the
certificate table itself, which lies after the last section) and the digest field. The program
checks the same at start (install/SetupIntegrity.cpp), so a signed file still passes.
Python standard library only.
"""
import hashlib
import struct
import sys

MARKER = b'NorqREZ digests\n'
DIGEST_SIZE = 32


def layout(data):
    """(end of the last section, [(offset, size)] of the bytes left out, digest field offset)."""
    if data[:2] != b'MZ':
        raise ValueError('not an executable')
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise ValueError('no PE signature')
    sections, optional_size = struct.unpack_from('<H12xH', data, pe + 6)
    opt = pe + 24
    magic = struct.unpack_from('<H', data, opt)[0]
    directories = opt + (96 if magic == 0x10B else 112)
    end = struct.unpack_from('<I', data, opt + 60)[0]  # SizeOfHeaders
    table = opt + optional_size
    for i in range(sections):
        raw_size, raw_ptr = struct.unpack_from('<II', data, table + 40 * i + 16)
        if raw_size:
            end = max(end, raw_ptr + raw_size)
    found = data.count(MARKER)
    if found != 1:
        raise ValueError(f'the digest marker occurs {found} times, not once')
    field = data.index(MARKER) + len(MARKER)
    skipped = sorted([(opt + 64, 4), (directories + 4 * 8, 8), (field, DIGEST_SIZE)])
    return end, skipped, field


def image_digest(data):
    end, skipped, _ = layout(data)
    if len(data) < end:
        raise ValueError(f'the file ends at {len(data)}, inside its sections (they end at {end})')
    h = hashlib.sha256()
    at = 0
    for offset, size in skipped:
        h.update(data[at:offset])
        at = offset + size
    h.update(data[at:end])
    return h.digest()


def main():
    verify = sys.argv[1:2] == ['--verify']
    args = sys.argv[2:] if verify else sys.argv[1:]
    if len(args) != 1:
        sys.exit(__doc__)
    path = args[0]
    data = bytearray(open(path, 'rb').read())
    if not verify and MARKER not in data:
        return
    try:
        digest = image_digest(data)
        _, _, field = layout(data)
    except ValueError as e:
        sys.exit(f'{path}: {e}')
    if verify:
        if data[field:field + DIGEST_SIZE] != digest:
            sys.exit(f'{path}: the digest does not match the file')
        print(f'{path}: sealed, {digest.hex()}')
        return
    data[field:field + DIGEST_SIZE] = digest
    with open(path, 'r+b') as f:
        f.seek(field)
        f.write(digest)


if __name__ == '__main__':
    main()
