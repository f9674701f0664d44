// BMPs with a colour table (1, 4 and 8 bits, uncompressed or run-length coded): read here rather
// than by the platform's codec, which draws whatever memory follows a short colour table and
// follows runs past the last row. Every index, run and offset is checked against the picture and
// the file: an index beyond the colour table is black, as if the table were padded with zeros;
// pixels no run reaches, and rows the file does not hold, are transparent, so the desktop colour
// shows there; runs past the picture's edges are dropped.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

#include "wallpaper/picture/Picture.h"

namespace picture {

namespace {

uint32_t U16(const uint8_t* p) { return uint32_t{p[0]} | uint32_t{p[1]} << 8; }
uint32_t U32(const uint8_t* p) { return U16(p) | U16(p + 2) << 16; }

constexpr uint32_t kFileHeader = 14;
constexpr uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2;
// Larger coded pictures go to the platform's codec, as before: a run-length picture is decoded
// whole into memory first.
constexpr uint64_t kMaxRunLengthPixels = uint64_t{1} << 26;

struct Layout {
    Size size;
    bool bottomUp = true;
    uint32_t bits = 0;
    uint32_t compression = kRgb;
    uint64_t pixelOffset = 0;
    std::array<uint32_t, 256> palette{};
};

bool ReadLayout(Bytes bytes, Layout& layout)
{
    const uint8_t* data = bytes.data;
    if (!data || bytes.size < kFileHeader + 16 || data[0] != 'B' || data[1] != 'M')
        return false;
    const uint8_t* info = data + kFileHeader;
    const uint32_t infoSize = U32(info);
    if (infoSize < 12 || kFileHeader + uint64_t{infoSize} > bytes.size)
        return false;
    int64_t width = 0;
    int64_t height = 0;
    uint32_t used = 0;
    uint32_t entryBytes = 4;
    if (infoSize == 12) {
        width = U16(info + 4);
        height = static_cast<int16_t>(U16(info + 6));
        layout.bits = U16(info + 10);
        entryBytes = 3;
    } else if (infoSize >= 40) {
        width = static_cast<int32_t>(U32(info + 4));
        height = static_cast<int32_t>(U32(info + 8));
        layout.bits = U16(info + 14);
        layout.compression = U32(info + 16);
        used = U32(info + 32);
    } else {
        return false;
    }
    const bool knownCoding = (layout.compression == kRgb && (layout.bits == 1 || layout.bits == 4 || layout.bits == 8)) ||
                             (layout.compression == kRle8 && layout.bits == 8) ||
                             (layout.compression == kRle4 && layout.bits == 4);
    if (!knownCoding || width <= 0 || height == 0 || width > 0x7FFFFFFF || height < -0x7FFFFFFF)
        return false;
    layout.bottomUp = height > 0;
    if (!layout.bottomUp && layout.compression != kRgb)
        return false; // run-length pictures are bottom-up only
    layout.size = Size{static_cast<uint32_t>(width), static_cast<uint32_t>(height < 0 ? -height : height)};
    if (layout.compression != kRgb && uint64_t{layout.size.width} * layout.size.height > kMaxRunLengthPixels)
        return false;
    layout.pixelOffset = U32(data + 10);
    const uint32_t capacity = 1u << layout.bits;
    const uint32_t entries = used == 0 || used > capacity ? capacity : used;
    layout.palette.fill(0xFF000000u);
    const uint64_t table = kFileHeader + uint64_t{infoSize};
    for (uint32_t i = 0; i < entries; ++i) {
        const uint64_t at = table + uint64_t{i} * entryBytes;
        if (at + 3 > bytes.size)
            break;
        layout.palette[i] = 0xFF000000u | uint32_t{data[at + 2]} << 16 | uint32_t{data[at + 1]} << 8 | data[at];
    }
    return true;
}

class PaletteBmpDecoder : public Decoder {
public:
    PaletteBmpDecoder(Bytes bytes, const Layout& layout) : m_bytes(bytes), m_layout(layout) {}

    Size StoredSize() const override { return m_layout.size; }
    uint32_t BitsPerPixel() const override { return m_layout.bits; }

    bool Decode(Size, RowSink& sink) override
    {
        return m_layout.compression == kRgb ? DecodeUncompressed(sink) : DecodeRunLengths(sink);
    }

private:
    uint32_t Colour(uint32_t index) const { return m_layout.palette[index & 0xFF]; }

    bool DecodeUncompressed(RowSink& sink) const
    {
        const Size size = m_layout.size;
        const uint64_t stride = (uint64_t{size.width} * m_layout.bits + 31) / 32 * 4;
        // Only the rows the file holds are visited, the first ones stored (the bottom ones of a
        // bottom-up file): a header may claim millions of rows more than the file has.
        const uint64_t held = m_layout.pixelOffset >= m_bytes.size ? 0 : (m_bytes.size - m_layout.pixelOffset) / stride;
        const uint32_t count = static_cast<uint32_t>(std::min<uint64_t>(held, size.height));
        // A file that holds no whole row has nothing to show; one that does holds a row's bytes,
        // so the row below is never more than the file allows, whatever width the header claims.
        if (count == 0)
            return false;
        const uint32_t firstY = m_layout.bottomUp ? size.height - count : 0;
        std::vector<uint32_t> row(size.width);
        sink.Begin(size);
        bool any = false;
        const uint32_t mask = (1u << m_layout.bits) - 1;
        for (uint32_t y = firstY; y < firstY + count; ++y) {
            const uint64_t stored = m_layout.bottomUp ? size.height - 1 - y : y;
            const uint8_t* line = m_bytes.data + m_layout.pixelOffset + stored * stride;
            for (uint32_t x = 0; x < size.width; ++x) {
                const uint64_t bit = uint64_t{x} * m_layout.bits;
                const uint32_t shift = 8 - m_layout.bits - static_cast<uint32_t>(bit % 8);
                row[x] = Colour((line[bit / 8] >> shift) & mask);
            }
            sink.Row(y, row.data());
            any = true;
        }
        return any;
    }

    bool DecodeRunLengths(RowSink& sink) const
    {
        const Size size = m_layout.size;
        // Transparent until a run reaches it; rows are counted from the bottom as stored.
        std::vector<uint32_t> pixels(size_t{size.width} * size.height, 0);
        const bool four = m_layout.compression == kRle4;
        uint64_t at = m_layout.pixelOffset;
        uint64_t x = 0;
        uint64_t y = 0;
        bool any = false;
        auto put = [&](uint32_t index) {
            if (x < size.width && y < size.height) {
                pixels[(size.height - 1 - y) * size_t{size.width} + x] = Colour(index);
                any = true;
            }
            ++x;
        };
        const uint64_t end = m_bytes.size;
        while (y < size.height && at + 2 <= end) {
            const uint32_t count = m_bytes.data[at];
            const uint32_t value = m_bytes.data[at + 1];
            at += 2;
            if (count > 0) {
                for (uint32_t i = 0; i < count && x < size.width; ++i)
                    put(four ? (i % 2 == 0 ? value >> 4 : value & 0x0F) : value);
                continue;
            }
            if (value == 0) { // end of line
                x = 0;
                ++y;
            } else if (value == 1) { // end of picture
                break;
            } else if (value == 2) { // move right and up
                if (at + 2 > end)
                    break;
                x += m_bytes.data[at];
                y += m_bytes.data[at + 1];
                at += 2;
            } else { // `value` pixels as they are, padded to a whole 16-bit word
                const uint64_t bytes = four ? (uint64_t{value} + 1) / 2 : value;
                const uint64_t available = std::min<uint64_t>(bytes, end - at);
                for (uint32_t i = 0; i < value; ++i) {
                    const uint64_t byte = four ? i / 2 : i;
                    if (byte >= available)
                        break;
                    const uint32_t b = m_bytes.data[at + byte];
                    put(four ? (i % 2 == 0 ? b >> 4 : b & 0x0F) : b);
                }
                at += (bytes + 1) / 2 * 2;
            }
        }
        if (!any)
            return false;
        sink.Begin(size);
        for (uint32_t row = 0; row < size.height; ++row)
            sink.Row(row, pixels.data() + size_t{row} * size.width);
        return true;
    }

    Bytes m_bytes;
    Layout m_layout;
};

} // namespace

std::unique_ptr<Decoder> OpenPaletteBmp(Bytes bytes)
{
    Layout layout;
    if (!ReadLayout(bytes, layout))
        return nullptr;
    return std::make_unique<PaletteBmpDecoder>(bytes, layout);
}

} // namespace picture
