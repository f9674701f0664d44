#!/usr/bin/env python3
"""Writes the seed packages of the package fuzzer into a folder: a genuine layout, stored and
deflated items, folders, hostile names and entries that share their bytes.

  make_package_seeds.py OUTPUT_DIR
"""
import io
import os
import struct
import sys
import zipfile


def package(entries):
    out = io.BytesIO()
    with zipfile.ZipFile(out, 'w') as z:
        for name, data, method in entries:
            z.writestr(zipfile.ZipInfo(name), data, compress_type=method)
    return out.getvalue()


def shared(count):
    """One deflated item and count directory entries more that all point at it."""
    data = package([('Quillon.exe', b'MZ' + bytes(range(256)) * 40, zipfile.ZIP_DEFLATED)])
    eocd = data.rfind(b'PK\x05\x06')
    cd_size, cd_offset = struct.unpack_from('<II', data, eocd + 12)
    entry = data[cd_offset:cd_offset + cd_size]
    central = entry + b''.join(entry[:28] + struct.pack('<H', 3) + entry[30:46] + b'c%02d' % i for i in range(count))
    end = struct.pack('<IHHHHIIH', 0x06054b50, 0, 0, count + 1, count + 1, len(central), cd_offset, 0)
    return data[:cd_offset] + central + end


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    seeds = {
        'genuine': package([('Quillon.exe', b'MZ' + b'\x90' * 3000, zipfile.ZIP_DEFLATED),
                            ('Quillon_fr.ini', b'[Texts]\r\n104=Aucune\r\n', zipfile.ZIP_STORED),
                            ('Menuvane.dll', b'MZ' + b'\x01' * 500, zipfile.ZIP_DEFLATED)]),
        'folders': package([('lang/', b'', zipfile.ZIP_STORED), ('Quillon.exe/', b'', zipfile.ZIP_STORED),
                            ('lang/Quillon_de.ini', b'[Texts]\r\n', zipfile.ZIP_DEFLATED)]),
        'hostile': package([('..\\..\\Windows\\x.dll', b'x', zipfile.ZIP_DEFLATED),
                            ('C:\\x.dll', b'y', zipfile.ZIP_STORED), ('CON', b'z', zipfile.ZIP_STORED),
                            ('x.dll:stream', b'w', zipfile.ZIP_STORED)]),
        'shared': shared(5),
    }
    for name, data in seeds.items():
        with open(os.path.join(out, name + '.zip'), 'wb') as f:
            f.write(data)


if __name__ == '__main__':
    main()
