#!/usr/bin/env python3
"""Packs the payload for the setup program's resources.

usage: pack-payload.py OUT_DIR PAYLOAD_DIR FILE...

For each payload file, in payload order (resource id 10000 + position), OUT_DIR/<id>.z holds it
deflate-compressed at level 9 (zlib format: the inflater checks its length and Adler-32 too).
OUT_DIR/digests.bin is the program's digest resource:
  16 bytes   the marker b'NorqREZ digests\\n' (scripts/seal-program.py finds the field after it)
  32 bytes   SHA-256 of the whole program, zero here: written into the linked file by the seal
   4 bytes   the number of payload files, little-endian
  40 bytes   per payload file, in payload order: its size as installed (8 bytes, little-endian)
             and the SHA-256 of its bytes as installed
Python standard library only.
"""
import hashlib
import pathlib
import struct
import sys
import zlib

MARKER = b'NorqREZ digests\n'


def main():
    if len(sys.argv) < 4:
        sys.exit(__doc__)
    out, payload_dir = pathlib.Path(sys.argv[1]), pathlib.Path(sys.argv[2])
    out.mkdir(parents=True, exist_ok=True)
    digests = bytearray(MARKER + bytes(32) + struct.pack('<I', len(sys.argv) - 3))
    for position, name in enumerate(sys.argv[3:]):
        data = (payload_dir / name).read_bytes()
        (out / f'{10000 + position}.z').write_bytes(zlib.compress(data, 9))
        digests += struct.pack('<Q', len(data)) + hashlib.sha256(data).digest()
    (out / 'digests.bin').write_bytes(bytes(digests))


if __name__ == '__main__':
    main()
