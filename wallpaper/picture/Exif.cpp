/*
 * Finds the orientation by following a TIFF block from its header to the first directory and
 * scanning the entries there. The APP1 variant strips its six-byte prefix and hands over the rest,
 * since TIFF offsets count from the byte-order mark. Whatever cannot be followed gives 1, so
 * callers need no separate error path.
 */
#include "wallpaper/picture/Exif.h"

#include <cstring>

namespace picture {

namespace {

class TiffReader {
public:
    TiffReader(const uint8_t* data, size_t size, bool bigEndian) : m_data(data), m_size(size), m_big(bigEndian) {}

    // Written as a subtraction because offset + bytes could wrap around. U16 and U32 check nothing
    // themselves, so their range must be tested first.
    bool Has(size_t offset, size_t bytes) const { return offset <= m_size && bytes <= m_size - offset; }
    uint16_t U16(size_t offset) const
    {
        const uint8_t* p = m_data + offset;
        return m_big ? static_cast<uint16_t>(p[0] << 8 | p[1]) : static_cast<uint16_t>(p[1] << 8 | p[0]);
    }
    uint32_t U32(size_t offset) const
    {
        const uint8_t* p = m_data + offset;
        return m_big ? (uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | uint32_t{p[2]} << 8 | p[3])
                     : (uint32_t{p[3]} << 24 | uint32_t{p[2]} << 16 | uint32_t{p[1]} << 8 | p[0]);
    }

private:
    const uint8_t* m_data;
    size_t m_size;
    bool m_big;
};

constexpr uint16_t kOrientationTag = 0x0112;
constexpr uint16_t kTypeShort = 3;
constexpr uint16_t kTypeLong = 4;

} // namespace

int ExifOrientation(const uint8_t* tiff, size_t size)
{
    if (!tiff || size < 8)
        return 1;
    bool bigEndian = false;
    if (tiff[0] == 'I' && tiff[1] == 'I')
        bigEndian = false;
    else if (tiff[0] == 'M' && tiff[1] == 'M')
        bigEndian = true;
    else
        return 1;
    const TiffReader reader(tiff, size, bigEndian);
    // The size check of 8 above covers this read and the offset at 4.
    if (reader.U16(2) != 42)
        return 1;
    const size_t ifd = reader.U32(4);
    if (!reader.Has(ifd, 2))
        return 1;
    const uint16_t entries = reader.U16(ifd);
    for (uint16_t i = 0; i < entries; ++i) {
        // Entries of 12 bytes follow the two-byte count: with the directory at 8, entry 2 starts
        // at 8 + 2 + 24 = 34.
        const size_t entry = ifd + 2 + size_t{i} * 12;
        if (!reader.Has(entry, 12))
            return 1;
        if (reader.U16(entry) != kOrientationTag)
            continue;
        const uint16_t type = reader.U16(entry + 2);
        uint32_t value = 0;
        // A short fills only the first two bytes of the four-byte value field: big-endian 00 06 00
        // 00 is 6, but read as a long it would be 393216.
        if (type == kTypeShort)
            value = reader.U16(entry + 8);
        else if (type == kTypeLong)
            value = reader.U32(entry + 8);
        else
            return 1;
        return value >= 1 && value <= 8 ? static_cast<int>(value) : 1;
    }
    return 1;
}

int ExifOrientationOfApp1(const uint8_t* payload, size_t size)
{
    static const uint8_t kExif[6] = {'E', 'x', 'i', 'f', 0, 0};
    // The length is tested before memcmp reads six bytes; a payload of just the prefix passes on
    // size 0 and gives 1.
    if (!payload || size < sizeof(kExif) || std::memcmp(payload, kExif, sizeof(kExif)) != 0)
        return 1;
    return ExifOrientation(payload + sizeof(kExif), size - sizeof(kExif));
}

} // namespace picture
