#!/usr/bin/env python3
"""Reads the PE headers of shipped binaries: each must ask for ASLR and DEP and carry no debug
sections (the debug information stays in the build, in the separate files the debug links name).

  pe_flags_test.py [--expect NAME]... [--debug-file-beside] FILE_OR_ZIP...

A ZIP stands for the PE files in it (every .exe and .dll), and must hold no .debug file. Each
--expect NAME must be among the PE files checked, so that a package that lost a binary fails
instead of passing with fewer files to check. With --debug-file-beside (for the build's own
files) each file's debug link must name a file beside it whose checksum it holds.
"""
import argparse
import os
import sys
import zipfile
import zlib

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), '..', '..', 'scripts'))
import pe_file  # noqa: E402

DYNAMIC_BASE = 0x0040
NX_COMPAT = 0x0100


def binaries(path):
    """(name shown, base name, bytes) of each PE file the path stands for, and its stray files."""
    if not path.lower().endswith('.zip'):
        with open(path, 'rb') as f:
            return [(path, os.path.basename(path), f.read())], []
    found, stray = [], []
    with zipfile.ZipFile(path) as archive:
        for member in archive.namelist():
            base = os.path.basename(member)
            if base.lower().endswith(('.exe', '.dll')):
                found.append((f'{path}:{member}', base, archive.read(member)))
            elif base.lower().endswith('.debug'):
                stray.append(f'{path}:{member}')
    return found, stray


def check(name, data):
    failures = 0
    try:
        flags = pe_file.dll_characteristics(data)
        debug = pe_file.debug_sections(data)
    except (pe_file.NotPe, IndexError, ValueError) as error:
        print(f'FAILED: {name} is not a readable PE file ({error})')
        return 1
    for flag, bit in (('DYNAMIC_BASE', DYNAMIC_BASE), ('NX_COMPAT', NX_COMPAT)):
        ok = bool(flags & bit)
        print(f"{'ok' if ok else 'FAILED'}: {name} {flag} (DllCharacteristics {flags:#06x})")
        failures += not ok
    if debug:
        print(f"FAILED: {name} carries debug sections: {' '.join(debug)}")
        failures += 1
    else:
        print(f'ok: {name} carries no debug sections')
    return failures


def check_debug_file(path, data):
    link = pe_file.debug_link(data)
    if link is None:
        print(f'FAILED: {path} has no debug link')
        return 1
    name, crc = link
    debug_path = os.path.join(os.path.dirname(path), name)
    try:
        with open(debug_path, 'rb') as f:
            actual = zlib.crc32(f.read())
    except OSError as error:
        print(f'FAILED: {path} links to {name}, which cannot be read ({error.strerror})')
        return 1
    if actual != crc:
        print(f'FAILED: {path} links to {name} with checksum {crc:#010x}, but the file has {actual:#010x}')
        return 1
    print(f'ok: {path} links to its debug file {name}')
    return 0


def main(argv):
    parser = argparse.ArgumentParser()
    parser.add_argument('--expect', action='append', default=[])
    parser.add_argument('--debug-file-beside', action='store_true')
    parser.add_argument('paths', nargs='+')
    options = parser.parse_args(argv)
    failures = 0
    seen = set()
    for path in options.paths:
        try:
            found, stray = binaries(path)
        except (OSError, zipfile.BadZipFile) as error:
            print(f'FAILED: {path} cannot be read ({error})')
            failures += 1
            continue
        for name in stray:
            print(f'FAILED: {name}: a debug file is shipped')
            failures += 1
        for name, base, data in found:
            seen.add(base.lower())
            failures += check(name, data)
            if options.debug_file_beside and not path.lower().endswith('.zip'):
                failures += check_debug_file(path, data)
    for name in options.expect:
        if name.lower() not in seen:
            print(f'FAILED: {name} is not among the files checked')
            failures += 1
    return 1 if failures else 0


if __name__ == '__main__':
    sys.exit(main(sys.argv[1:]))
