// BMP header fields.
#include "wallpaper/BmpFormat.h"

namespace wallpaper {
namespace {

// Computes padded row sizes and builds the file header, writing numbers lowest byte first whatever
// the host's byte order.
void PutLittleEndian(uint8_t* at, uint32_t value, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        at[i] = static_cast<uint8_t>(value >> (8 * i));
}

} // namespace

uint32_t BmpRowSize(int32_t width, uint16_t bitsPerPixel)
{
    // Three 24-bit pixels make 72 bits: (72 + 31) / 32 = 3 words, so 12 bytes.
    const uint64_t bits = static_cast<uint64_t>(width < 0 ? 0 : width) * bitsPerPixel;
    return static_cast<uint32_t>((bits + 31) / 32 * 4);
}

std::array<uint8_t, 14> BmpFileHeader(uint32_t imageSize)
{
    std::array<uint8_t, 14> header{};
    header[0] = 'B';
    header[1] = 'M';
    PutLittleEndian(&header[2], kBmpHeadersSize + imageSize, 4);
    PutLittleEndian(&header[10], kBmpHeadersSize, 4);
    return header;
}

} // namespace wallpaper
