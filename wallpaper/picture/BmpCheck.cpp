/*
 * Reads the fixed-offset fields of a BMP or bare DIB header by hand and compares the byte ranges
 * they imply with the buffer's length, never looking at a pixel. CheckBmp splits on the "BM"
 * signature: bytes without it are tried as a DIB, bytes with it have header, colour table and
 * pixel array checked in turn. DibAsBmp relies on the same DIB test and works out the pixel offset
 * such data lacks.
 */
#include "wallpaper/picture/BmpCheck.h"

#include <cstdlib>
#include <cstring>

namespace picture {

namespace {

// Built byte by byte, so the fields may sit at any alignment.
uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }
int32_t I32(const uint8_t* p) { return static_cast<int32_t>(U32(p)); }

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3, kJpeg = 4, kPng = 5, kAlphaBitFields = 6;

bool KnownInfoSize(uint32_t size)
{
    return size == 12 || size == 16 || size == 40 || size == 52 || size == 56 || size == 64 || size == 108 ||
           size == 124;
}

bool KnownBitCount(uint32_t bits)
{
    return bits == 0 || bits == 1 || bits == 2 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32;
}

bool PlausibleDibHeader(const uint8_t* info, uint64_t available)
{
    // The bit count ends at byte 16. A null pointer arrives with zero bytes available and stops
    // here, before any read.
    if (available < 16)
        return false;
    const uint32_t infoSize = U32(info);
    return (infoSize == 40 || infoSize == 108 || infoSize == 124) && available >= infoSize && U16(info + 12) == 1 &&
           KnownBitCount(U16(info + 14)) && I32(info + 4) > 0 && I32(info + 8) != 0;
}

// Bytes of the colour table that follows the info header of an uncompressed or bit-field DIB.
uint64_t ColourTableBytes(uint32_t infoSize, uint32_t bits, uint32_t used, uint32_t compression)
{
    uint64_t bytes = 0;
    // A count of 0 means a full table: 8 bits with a 40-byte header gives 256 * 4 = 1024 bytes.
    // The 12-byte header has 3-byte entries.
    if (bits <= 8)
        bytes = uint64_t{used ? used : (1u << bits)} * (infoSize == 12 ? 3 : 4);
    if (compression == kBitFields && infoSize == 40)
        bytes += 12;
    if (compression == kAlphaBitFields && infoSize == 40)
        bytes += 16;
    return bytes;
}

} // namespace

BmpVerdict CheckBmp(Bytes bytes, Size* pictureSize)
{
    const uint8_t* data = bytes.data;
    const uint64_t size = bytes.size;
    if (!data || size < 2 || data[0] != 'B' || data[1] != 'M') {
        if (!PlausibleDibHeader(data, data ? size : 0))
            return BmpVerdict::kNotBmp;
        // Widened before abs, because INT32_MIN has no positive 32-bit counterpart.
        if (pictureSize)
            *pictureSize = {U32(data + 4), static_cast<uint32_t>(std::abs(int64_t{I32(data + 8)}))};
        return BmpVerdict::kSound;
    }
    if (size < kFileHeader + 16)
        return BmpVerdict::kDamaged;
    const uint32_t offBits = U32(data + 10);
    const uint8_t* info = data + kFileHeader;
    const uint32_t infoSize = U32(info);
    if (!KnownInfoSize(infoSize) || kFileHeader + uint64_t{infoSize} > size)
        return BmpVerdict::kDamaged;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint32_t used = 0;
    if (infoSize == 12) {
        width = U16(info + 4);
        height = static_cast<int16_t>(U16(info + 6));
        bits = U16(info + 10);
    } else {
        width = I32(info + 4);
        height = I32(info + 8);
        bits = U16(info + 14);
        // Shorter headers end before these fields and keep the defaults, uncompressed and a full
        // colour table.
        if (infoSize >= 20)
            compression = U32(info + 16);
        if (infoSize >= 36)
            used = U32(info + 32);
    }
    if (width <= 0 || height == 0 || height == INT32_MIN || !KnownBitCount(bits) || used > 256)
        return BmpVerdict::kDamaged;
    if (offBits < kFileHeader + infoSize || offBits >= size)
        return BmpVerdict::kDamaged;
    const uint64_t rows = static_cast<uint64_t>(height < 0 ? -height : height);
    bool sound = false;
    switch (compression) {
    case kRgb:
    case kBitFields:
    case kAlphaBitFields: {
        // The table must end by the pixel offset: for a full 8-bit table after a 40-byte header,
        // 14 + 40 + 1024 = 1078 at the earliest.
        if (bits == 0 || kFileHeader + uint64_t{infoSize} + ColourTableBytes(infoSize, bits, used, compression) > offBits)
            return BmpVerdict::kDamaged;
        // Rows are padded to four bytes: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 = 8
        // words, 32 bytes.
        const uint64_t rowBytes = ((static_cast<uint64_t>(width) * bits + 31) / 32) * 4;
        sound = offBits + rowBytes * rows <= size;
        break;
    }
    // Run-length data has no size that follows from width and height, so only bit depth and
    // bottom-up order are checked.
    case kRle8:
    case kRle4: sound = (compression == kRle8 ? bits == 8 : bits == 4) && height > 0; break;
    case kJpeg:
    case kPng: sound = true; break;
    default: break;
    }
    if (!sound)
        return BmpVerdict::kDamaged;
    if (pictureSize)
        *pictureSize = {static_cast<uint32_t>(width), static_cast<uint32_t>(rows)};
    return BmpVerdict::kSound;
}

std::vector<uint8_t> DibAsBmp(Bytes bytes)
{
    std::vector<uint8_t> file;
    // The upper bound keeps the total, 14 bytes longer, within the header's 32-bit size field.
    if (!bytes.data || bytes.size < 2 || (bytes.data[0] == 'B' && bytes.data[1] == 'M') ||
        !PlausibleDibHeader(bytes.data, bytes.size) || bytes.size > 0x7FFFFFF0u)
        return file;
    const uint8_t* info = bytes.data;
    const uint32_t infoSize = U32(info);
    const uint32_t bits = U16(info + 14);
    const uint32_t compression = U32(info + 16);
    const uint32_t used = U32(info + 32);
    if (used > 256)
        return file;
    const uint64_t offBits = kFileHeader + infoSize + ColourTableBytes(infoSize, bits, used, compression);
    const uint64_t total = kFileHeader + bytes.size;
    if (offBits >= total)
        return file;
    // Resizing zero-fills, so the reserved bytes 6 to 9 need no write.
    file.resize(static_cast<size_t>(total));
    auto put32 = [&file](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            file[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    file[0] = 'B';
    file[1] = 'M';
    put32(2, static_cast<uint32_t>(total));
    put32(10, static_cast<uint32_t>(offBits));
    std::memcpy(file.data() + kFileHeader, bytes.data, bytes.size);
    return file;
}

} // namespace picture
