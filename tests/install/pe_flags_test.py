#!/usr/bin/env python3
"""Reads the PE headers of the built binaries: both must ask for ASLR and DEP."""
import struct
import sys

DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100


def dll_characteristics(path):
    with open(path, 'rb') as f:
        data = f.read(4096)
    if data[:2] != b'MZ':
        raise ValueError(f'{path}: no MZ header')
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise ValueError(f'{path}: no PE signature')
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    if magic not in (0x10B, 0x20B):
        raise ValueError(f'{path}: unknown optional header {magic:#x}')
    # DllCharacteristics sits at offset 70 of both the PE32 and the PE32+ optional header.
    return struct.unpack_from('<H', data, optional + 70)[0]


def main(paths):
    failures = 0
    for path in paths:
        flags = dll_characteristics(path)
        for name, bit in (('DYNAMIC_BASE', DYNAMIC_BASE), ('NX_COMPAT', NX_COMPAT)):
            ok = bool(flags & bit)
            print(f"{'ok' if ok else 'FAILED'}: {path} {name} (DllCharacteristics {flags:#06x})")
            failures += not ok
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
