"""Reads what the release checks need from a PE file's headers: its DllCharacteristics and the
names of its sections, long names (the "/N" form) resolved through the COFF string table."""
import struct

# Sections a compiler or linker writes for debuggers: DWARF (plain or compressed) and the old
# stabs. The debug link (.gnu_debuglink) only names the separate debug file and is not among them.
DEBUG_PREFIXES = ('.debug_', '.zdebug_', '.stab')


class NotPe(ValueError):
    pass


def _headers(data):
    if data[:2] != b'MZ':
        raise NotPe('no MZ header')
    pe = struct.unpack_from('<I', data, 0x3C)[0]
    if data[pe:pe + 4] != b'PE\0\0':
        raise NotPe('no PE signature')
    coff = pe + 4
    optional = coff + 20
    magic = struct.unpack_from('<H', data, optional)[0]
    if magic not in (0x10B, 0x20B):
        raise NotPe(f'unknown optional header {magic:#x}')
    return coff, optional


def dll_characteristics(data):
    # DllCharacteristics sits at offset 70 of both the PE32 and the PE32+ optional header.
    _, optional = _headers(data)
    return struct.unpack_from('<H', data, optional + 70)[0]


def sections(data):
    """(name, file offset, size in the file) of each section."""
    coff, optional = _headers(data)
    count, = struct.unpack_from('<H', data, coff + 2)
    symbols, symbol_count = struct.unpack_from('<II', data, coff + 8)
    optional_size, = struct.unpack_from('<H', data, coff + 16)
    strings = symbols + symbol_count * 18
    found = []
    for i in range(count):
        header = optional + optional_size + 40 * i
        name = data[header:header + 8].rstrip(b'\0').decode('ascii', 'replace')
        if name.startswith('/') and name[1:].isdigit() and symbols:
            at = strings + int(name[1:])
            end = data.find(b'\0', at)
            name = data[at:end if end >= 0 else len(data)].decode('ascii', 'replace')
        size, offset = struct.unpack_from('<II', data, header + 16)
        found.append((name, offset, size))
    return found


def section_names(data):
    return [name for name, _, _ in sections(data)]


def debug_sections(data):
    return [name for name in section_names(data) if name.startswith(DEBUG_PREFIXES)]


def debug_link(data):
    """(file name, CRC-32 of that file) that the .gnu_debuglink section names, or None."""
    for name, offset, size in sections(data):
        if name == '.gnu_debuglink':
            content = data[offset:offset + size]
            end = content.find(b'\0')
            if end < 0:
                return None
            crc_at = (end + 4) & ~3
            crc, = struct.unpack_from('<I', content, crc_at)
            return content[:end].decode('utf-8', 'replace'), crc
    return None
