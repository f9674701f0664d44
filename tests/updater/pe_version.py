#!/usr/bin/env python3
"""Makes test variants of a built program file by patching its version resource in place.

  pe_version.py set IN OUT 1.0.14.0   file and product version become 1.0.14.0
  pe_version.py drop IN OUT           the version resource is no longer found as one
  pe_version.py digests IN OUT Quillon_fr.ini=FILE...
                                      the language digests name FILE's SHA-256 for that name

The patches keep the file's size and layout, so the copy is signed afterwards like any build.
"""
import hashlib
import os
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import pe_file  # noqa: E402

RT_VERSION = 16


def fixed_info_offset(data):
    at = pe_file.fixed_file_info_offset(bytes(data))
    if at is None:
        sys.exit('pe_version: no version resource')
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


def name_digests(data, pairs):
    found = pe_file.resource(bytes(data), pe_file.RT_RCDATA, pe_file.IDR_LANGUAGE_DIGESTS)
    if found is None:
        sys.exit('pe_version: no language digests')
    offset, size = found
    text = bytes(data[offset:offset + size])
    for pair in pairs:
        name, path = pair.split('=', 1)
        digest = hashlib.sha256(open(path, 'rb').read()).hexdigest().encode()
        # Each line is "<64 hex digits>  <name>\n": the digest sits right before its name.
        at = text.find(b'  ' + name.encode() + b'\n')
        if at < 64:
            sys.exit('pe_version: the program names no %s' % name)
        text = text[:at - 64] + digest + text[at:]
    data[offset:offset + size] = text


def main():
    if len(sys.argv) < 4 or sys.argv[1] not in ('set', 'drop', 'digests'):
        sys.exit(__doc__)
    data = bytearray(open(sys.argv[2], 'rb').read())
    if sys.argv[1] == 'set':
        set_version(data, sys.argv[4])
    elif sys.argv[1] == 'digests':
        name_digests(data, sys.argv[4:])
    else:
        drop_version(data)
    open(sys.argv[3], 'wb').write(data)


if __name__ == '__main__':
    main()
