"""Reads what the release checks need from a PE file's headers: its DllCharacteristics, the
names of its sections, long names (the "/N" form) resolved through the COFF string table, and
its resources by type and id."""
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


RT_RCDATA = 10
# The program's resource with the SHA-256 of each language file of its release (ResourceIds.h).
IDR_LANGUAGE_DIGESTS = 400


def _resource_section(data):
    """(file offset of the resource directory, RVA of the directory, its section's RVA and file
    offset), or None when the file has no resources."""
    coff, optional = _headers(data)
    count, = struct.unpack_from('<H', data, coff + 2)
    optional_size, = struct.unpack_from('<H', data, coff + 16)
    magic, = struct.unpack_from('<H', data, optional)
    directories = optional + (96 if magic == 0x10B else 112)
    rva, size = struct.unpack_from('<II', data, directories + 2 * 8)
    if rva == 0 or size == 0:
        return None
    for i in range(count):
        header = optional + optional_size + 40 * i
        vsize, vaddr, rawsize, rawptr = struct.unpack_from('<IIII', data, header + 8)
        if vaddr <= rva < vaddr + max(vsize, rawsize):
            return rawptr + (rva - vaddr), vaddr, rawptr
    return None


def resource(data, type_id, name_id=None):
    """(file offset, size) of the first language of the resource of that numeric type and id (the
    type's first resource when no id is given), or None."""
    found = _resource_section(data)
    if found is None:
        return None
    root, section_rva, section_offset = found

    def child(directory, wanted):
        named, numbered = struct.unpack_from('<HH', data, directory + 12)
        entries = directory + 16
        for i in range(named + numbered):
            key, target = struct.unpack_from('<II', data, entries + 8 * i)
            if wanted is None or (not key & 0x80000000 and key == wanted):
                return target
        return None

    level = root
    for depth, wanted in enumerate((type_id, name_id, None)):
        target = child(level, wanted)
        # Type and id lead to subdirectories, the language to the data entry.
        if target is None or bool(target & 0x80000000) != (depth < 2):
            return None
        level = root + (target & 0x7FFFFFFF)
    data_rva, size = struct.unpack_from('<II', data, level)
    return section_offset + (data_rva - section_rva), size


def language_digests(data):
    """{file name: lower-case hex SHA-256} that the program names for its language files, as the
    updater reads them; None when it carries no such resource."""
    found = resource(data, RT_RCDATA, IDR_LANGUAGE_DIGESTS)
    if found is None:
        return None
    offset, size = found
    digests = {}
    for line in data[offset:offset + size].decode('ascii').splitlines():
        digest, name = line.split('  ', 1)
        digests[name] = digest.lower()
    return digests


RT_VERSION = 16


def fixed_file_info_offset(data):
    """File offset of the VS_FIXEDFILEINFO of the file's version resource, or None."""
    found = resource(data, RT_VERSION)
    if found is None:
        return None
    offset, size = found
    key = 'VS_VERSION_INFO'.encode('utf-16-le') + b'\0\0'
    at = offset + ((6 + len(key) + 3) & ~3)
    if size < at - offset + 52 or data[offset + 6:offset + 6 + len(key)] != key or \
            data[at:at + 4] != struct.pack('<I', 0xFEEF04BD):
        return None
    return at
