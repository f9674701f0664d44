#!/usr/bin/env python3
"""Makes test variants of a built program file by patching its version resource in place.

  pe_version.py set IN OUT 1.0.14.0   file and product version become 1.0.14.0
  pe_version.py drop IN OUT           the version resource is no longer found as one

Both patches keep the file's size and layout, so the copy is signed afterwards like any build.
"""
import struct
import sys

RT_VERSION = 16


def fixed_info_offset(data):
    # VS_FIXEDFILEINFO follows the key "VS_VERSION_INFO" on the next 32-bit boundary.
    key = 'VS_VERSION_INFO'.encode('utf-16-le') + b'\0\0'
    at = data.find(key)
    if at < 0:
        sys.exit('pe_version: no VS_VERSION_INFO')
    at = (at + len(key) + 3) & ~3
    if data[at:at + 4] != struct.pack('<I', 0xFEEF04BD):
        sys.exit('pe_version: no VS_FIXEDFILEINFO signature')
    return at


def set_version(data, text):
    fields = [int(f) for f in text.split('.')]
    fields += [0] * (4 - len(fields))
    ms = (fields[0] << 16) | fields[1]
    ls = (fields[2] << 16) | fields[3]
    at = fixed_info_offset(data)
    # Signature, structure version, then file version MS/LS and product version MS/LS.
    struct.pack_into('<IIII', data, at + 8, ms, ls, ms, ls)


def resource_root(data):
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        sys.exit('pe_version: not a PE file')
    sections = struct.unpack_from('<H', data, pe + 6)[0]
    optional_size = struct.unpack_from('<H', data, pe + 20)[0]
    optional = pe + 24
    magic = struct.unpack_from('<H', data, optional)[0]
    directories = optional + (96 if magic == 0x10B else 112)
    rva = struct.unpack_from('<I', data, directories + 2 * 8)[0]
    table = optional + optional_size
    for i in range(sections):
        s = table + 40 * i
        vsize, vaddr, rawsize, rawptr = struct.unpack_from('<IIII', data, s + 8)
        if vaddr <= rva < vaddr + max(vsize, rawsize):
            return rawptr + (rva - vaddr)
    sys.exit('pe_version: no resource section')


def drop_version(data):
    root = resource_root(data)
    named, numbered = struct.unpack_from('<HH', data, root + 12)
    entries = root + 16 + 8 * named
    ids = [struct.unpack_from('<I', data, entries + 8 * i)[0] for i in range(numbered)]
    if RT_VERSION not in ids:
        sys.exit('pe_version: no version resource type')
    index = ids.index(RT_VERSION)
    # The entries are sorted by id and looked up by binary search: take a free id that keeps the order.
    upper = ids[index + 1] if index + 1 < numbered else 0x7FFF
    free = next((i for i in range(RT_VERSION + 1, upper) if i not in ids), None)
    if free is None:
        sys.exit('pe_version: no free resource type id after RT_VERSION')
    struct.pack_into('<I', data, entries + 8 * index, free)


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ('set', 'drop'):
        sys.exit(__doc__)
    data = bytearray(open(sys.argv[2], 'rb').read())
    if sys.argv[1] == 'set':
        set_version(data, sys.argv[4])
    else:
        drop_version(data)
    open(sys.argv[3], 'wb').write(data)


if __name__ == '__main__':
    main()
