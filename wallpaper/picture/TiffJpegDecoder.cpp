// TIFF whose strips or tiles are JPEG pieces (compression 7), which the platform's TIFF reader
// does not decode: each piece completed with the shared tables and decoded through libjpeg, the
// rows handed on in order. Every other TIFF goes to the platform.
#include <cstring>
#include <vector>

#include "wallpaper/picture/JpegStream.h"
#include "wallpaper/picture/Picture.h"

namespace picture {

namespace {

// Turns a TIFF of JPEG pieces into rows of pixels, one band at a time. Tiff reads the byte order
// and answers tag lookups from the directory; its ReadHeader has to succeed before any lookup.
// OpenTiffJpeg uses one such reader to accept or refuse the file, and the decoder sets up its own
// from the same bytes. Decode then joins the shared tables with each piece, lets PieceSink gather
// the pixels in a band buffer, and hands that band to the caller's sink before the next one
// overwrites it.
class Tiff {
public:
    explicit Tiff(Bytes bytes) : m_bytes(bytes) {}

    // Compares by subtraction because offset + length could wrap for large values, while this form
    // holds for every pair.
    bool Has(uint64_t offset, uint64_t length) const { return offset <= m_bytes.size && length <= m_bytes.size - offset; }
    // Does no bounds check of its own, so the range must have passed Has. Bytes 01 00 give 256 in
    // big-endian order and 1 in little-endian.
    uint32_t U16(uint64_t at) const
    {
        const uint8_t* p = m_bytes.data + at;
        return m_big ? uint32_t{p[0]} << 8 | p[1] : uint32_t{p[1]} << 8 | p[0];
    }
    uint32_t U32(uint64_t at) const { return m_big ? U16(at) << 16 | U16(at + 2) : U16(at) | U16(at + 2) << 16; }

    bool ReadHeader()
    {
        if (!Has(0, 8))
            return false;
        if (std::memcmp(m_bytes.data, "II*\0", 4) == 0)
            m_big = false;
        else if (std::memcmp(m_bytes.data, "MM\0*", 4) == 0)
            m_big = true;
        else
            return false;
        // U32 depends on m_big, so the byte order is settled first. Checking two bytes here lets
        // Find read the entry count without a test.
        m_ifd = U32(4);
        return Has(m_ifd, 2);
    }

    // The values of a tag (SHORT or LONG, any count; UNDEFINED as its offset and count).
    struct Field {
        uint32_t type = 0;
        uint32_t count = 0;
        uint64_t offset = 0; // of the values
    };
    bool Find(uint32_t tag, Field& field) const
    {
        const uint32_t entries = U16(m_ifd);
        for (uint32_t i = 0; i < entries; ++i) {
            // Entries are 12 bytes each after the two-byte count: with the directory at 8, the
            // third starts at 8 + 2 + 24 = 34.
            const uint64_t entry = m_ifd + 2 + uint64_t{i} * 12;
            if (!Has(entry, 12))
                return false;
            if (U16(entry) != tag)
                continue;
            field.type = U16(entry + 2);
            field.count = U32(entry + 4);
            const uint64_t size = uint64_t{field.count} * TypeSize(field.type);
            // Values of up to four bytes sit in the entry itself, larger ones where it points: two
            // SHORTs are inline, three (6 bytes) are not. The size is computed in 64 bits because
            // count times 8 can exceed 32.
            field.offset = size <= 4 ? entry + 8 : U32(entry + 8);
            return TypeSize(field.type) != 0 && Has(field.offset, size);
        }
        return false;
    }
    uint32_t Value(const Field& field, uint32_t index) const
    {
        // Reading at the type's own width also suits an inline SHORT in a big-endian file, which
        // fills the first two of the four bytes. The index is not compared with the count; that is
        // up to the caller.
        return field.type == 3 ? U16(field.offset + uint64_t{index} * 2) : U32(field.offset + uint64_t{index} * 4);
    }
    uint32_t Number(uint32_t tag, uint32_t fallback) const
    {
        Field field;
        // A tag that is absent, empty, out of bounds or not SHORT or LONG gives the fallback.
        return Find(tag, field) && field.count >= 1 && (field.type == 3 || field.type == 4) ? Value(field, 0) : fallback;
    }
    const uint8_t* At(uint64_t offset) const { return m_bytes.data + offset; }

private:
    static uint32_t TypeSize(uint32_t type)
    {
        switch (type) {
        case 1: case 2: case 6: case 7: return 1;
        case 3: case 8: return 2;
        case 4: case 9: case 11: return 4;
        case 5: case 10: case 12: return 8;
        default: return 0;
        }
    }

    Bytes m_bytes;
    bool m_big = false;
    uint64_t m_ifd = 0;
};

constexpr uint32_t kWidth = 256, kHeight = 257, kCompression = 259, kPhotometric = 262, kOrientation = 274,
                   kSamples = 277, kRowsPerStrip = 278, kStripOffsets = 273, kStripBytes = 279, kTileWidth = 322,
                   kTileLength = 323, kTileOffsets = 324, kTileBytes = 325, kJpegTables = 347;
constexpr uint32_t kJpegCompression = 7;

// Rows of one piece placed into the picture: strips go straight on, tiles into a band.
class PieceSink : public RowSink {
public:
    PieceSink(uint32_t left, uint32_t top, uint32_t width, uint32_t rows, std::vector<uint32_t>& band, uint32_t bandWidth)
        : m_left(left), m_top(top), m_width(width), m_rows(rows), m_band(band), m_bandWidth(bandWidth)
    {
    }
    void Begin(Size) override {}
    void Row(uint32_t y, const uint32_t* pixels) override
    {
        // Rows past the piece's nominal height would land outside its place in the band, so they
        // are dropped and not counted.
        if (y >= m_rows)
            return;
        std::memcpy(&m_band[(size_t{m_top} + y) * m_bandWidth + m_left], pixels, size_t{m_width} * 4);
        ++delivered;
    }
    uint32_t delivered = 0;

private:
    uint32_t m_left, m_top, m_width, m_rows;
    std::vector<uint32_t>& m_band;
    uint32_t m_bandWidth;
};

class TiffJpegDecoder : public Decoder {
public:
    TiffJpegDecoder(Bytes bytes, Size size, int orientation) : m_tiff(bytes), m_size(size), m_orientation(orientation)
    {
        // This reader starts without byte order or directory, so the header is read again;
        // OpenTiffJpeg has already seen it succeed on the same bytes.
        m_tiff.ReadHeader();
    }

    Size StoredSize() const override { return m_size; }
    int Orientation() const override { return m_orientation; }
    uint32_t BitsPerPixel() const override { return 8 * m_tiff.Number(kSamples, 3); }

    bool Decode(Size, RowSink& sink) override
    {
        const uint32_t photometric = m_tiff.Number(kPhotometric, 2);
        const uint32_t samples = m_tiff.Number(kSamples, 3);
        // Photometric 2 is RGB in TIFF. That fact stands in the TIFF tag and need not be marked in
        // the JPEG pieces, so it is passed along.
        const JpegColour colour = photometric == 2 && samples == 3   ? JpegColour::kRgb
                                  : photometric == 2 && samples == 4 ? JpegColour::kRgba
                                                                     : JpegColour::kAsMarked;
        Tiff::Field tables;
        // Four bytes are the least that hold a start and an end marker, two bytes each; the splice
        // below takes two off the end.
        const bool hasTables = m_tiff.Find(kJpegTables, tables) && tables.count >= 4;
        const bool tiled = m_tiff.Number(kTileWidth, 0) != 0;
        const uint32_t pieceWidth = tiled ? m_tiff.Number(kTileWidth, 0) : m_size.width;
        // Without the tag the whole picture is one strip. A larger value is cut to the picture
        // height, so the band is no taller than needed.
        const uint32_t pieceHeight = tiled ? m_tiff.Number(kTileLength, 0)
                                           : std::min(m_tiff.Number(kRowsPerStrip, m_size.height), m_size.height);
        Tiff::Field offsets;
        Tiff::Field counts;
        if (pieceWidth == 0 || pieceHeight == 0 || pieceWidth > (1u << 16) || pieceHeight > (1u << 16) ||
            !m_tiff.Find(tiled ? kTileOffsets : kStripOffsets, offsets) ||
            !m_tiff.Find(tiled ? kTileBytes : kStripBytes, counts) || offsets.count != counts.count)
            return false;
        // Rounds up so that a partial piece at the edge counts: width 1000 with tiles of 256 gives
        // 4 across and a band 1024 wide.
        const uint32_t across = (m_size.width + pieceWidth - 1) / pieceWidth;
        const uint32_t down = (m_size.height + pieceHeight - 1) / pieceHeight;
        // The product is taken in 64 bits since both factors can be large. Once it passes, each
        // index below lies within both lists, whose counts are equal.
        if (uint64_t{across} * down > offsets.count)
            return false;
        // A band is one row of pieces, padded out to whole pieces.
        const uint32_t bandWidth = across * pieceWidth;
        std::vector<uint32_t> band(size_t{bandWidth} * pieceHeight);
        std::vector<uint8_t> stream;
        sink.Begin(m_size);
        uint32_t shown = 0;
        for (uint32_t row = 0; row < down; ++row) {
            // Clears the previous band, so a piece that fails leaves transparent pixels instead of
            // stale ones.
            std::fill(band.begin(), band.end(), 0u);
            const uint32_t top = row * pieceHeight;
            // The last band may be shorter: height 1000 in pieces of 256 leaves 1000 - 768 = 232
            // rows.
            const uint32_t rows = std::min(pieceHeight, m_size.height - top);
            bool whole = true;
            for (uint32_t column = 0; column < across; ++column) {
                const uint32_t index = row * across + column;
                const uint64_t at = m_tiff.Value(offsets, index);
                const uint64_t length = m_tiff.Value(counts, index);
                if (!m_tiff.Has(at, length) || length < 4) {
                    whole = false;
                    continue;
                }
                // The piece lacks the tables: they go in front, the tables' end and the piece's
                // start marker left out.
                stream.clear();
                if (hasTables) {
                    // With 574 bytes of tables and a piece of 10000, the stream is 572 + 9998 =
                    // 10570 bytes under a single start marker.
                    stream.insert(stream.end(), m_tiff.At(tables.offset), m_tiff.At(tables.offset) + tables.count - 2);
                    stream.insert(stream.end(), m_tiff.At(at) + 2, m_tiff.At(at) + length);
                } else {
                    stream.insert(stream.end(), m_tiff.At(at), m_tiff.At(at) + length);
                }
                // The top is 0 because the band holds just this row of pieces. The full piece
                // height is accepted, padding included, though only `rows` of it are handed on.
                PieceSink piece(column * pieceWidth, 0, pieceWidth, pieceHeight, band, bandWidth);
                // A piece counts as whole once it delivers the rows that show; missing padding
                // rows in the last band do no harm.
                if (!DecodeJpegStream(Bytes{stream.data(), stream.size()}, colour, piece) || piece.delivered < rows)
                    whole = false;
            }
            // A damaged band is still handed on with whatever its pieces delivered. Padding lies
            // to the right of the width announced in Begin.
            for (uint32_t y = 0; y < rows; ++y)
                sink.Row(top + y, band.data() + size_t{y} * bandWidth);
            shown += rows;
            if (!whole)
                break; // a damaged piece: what came before it stays, nothing after
        }
        return shown > 0;
    }

private:
    Tiff m_tiff;
    Size m_size;
    int m_orientation;
};

} // namespace

std::unique_ptr<Decoder> OpenTiffJpeg(Bytes bytes)
{
    if (!bytes.data)
        return nullptr;
    Tiff tiff(bytes);
    if (!tiff.ReadHeader() || tiff.Number(kCompression, 1) != kJpegCompression)
        return nullptr;
    const Size size{tiff.Number(kWidth, 0), tiff.Number(kHeight, 0)};
    // The limit keeps the rounding-up sums in Decode within 32 bits.
    if (size.Empty() || size.width > (1u << 20) || size.height > (1u << 20))
        return nullptr;
    const uint32_t orientation = tiff.Number(kOrientation, 1);
    return std::make_unique<TiffJpegDecoder>(bytes, size,
                                             orientation >= 1 && orientation <= 8 ? static_cast<int>(orientation) : 1);
}

} // namespace picture
