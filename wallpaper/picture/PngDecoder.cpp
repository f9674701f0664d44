// PNG through libpng: rows streamed one at a time (an interlaced file needs its whole image
// first), palettes, tRNS and grey expanded, 16-bit channels scaled to 8, alpha premultiplied, the
// orientation from an eXIf chunk ahead of the image data; a truncated file gives the rows that
// arrived.
#include <csetjmp>
#include <cstring>

#include <png.h>

#include <vector>

#include "wallpaper/picture/Exif.h"
#include "wallpaper/picture/Picture.h"

namespace picture {

namespace {

// An interlaced picture is decoded whole; beyond this it is refused rather than exhaust memory.
constexpr size_t kMaxInterlacedBytes = size_t{256} << 20;

// Position stays at or below bytes.size, so the remaining length computed in ReadFromMemory cannot
// wrap.
struct Reader {
    Bytes bytes;
    size_t position;
};

void ReadFromMemory(png_structp png, png_bytep out, size_t length)
{
    auto* reader = static_cast<Reader*>(png_get_io_ptr(png));
    // Compares with what is left instead of adding to the position: with 100 bytes and position
    // 90, a request for 20 exceeds the 10 left. png_error does not return, so the copy is not
    // reached.
    if (length > reader->bytes.size - reader->position)
        png_error(png, "truncated");
    std::memcpy(out, reader->bytes.data + reader->position, length);
    reader->position += length;
}

// Serves as both warning and error handler. Warnings are dropped; after an error it returns, and
// libpng then goes on to its default handler, which jumps to the current setjmp point.
void Quiet(png_structp, png_const_charp) {}

// libpng holds the address of the reader member while reading, so a session must stay where it was
// made. The destructor also copes with a session whose creation stopped halfway.
struct Session {
    png_structp png = nullptr;
    png_infop info = nullptr;
    Reader reader{};
    ~Session() { png_destroy_read_struct(&png, info ? &info : nullptr, nullptr); }
};

struct Header {
    Size size;
    int orientation = 1;
    bool interlaced = false;
    uint32_t bits = 0;
};

// Reads up to the image data and sets the transformations to 8-bit BGRA. False on error.
bool ReadInfo(Session& s, Bytes bytes, Header& header)
{
    s.png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, Quiet, Quiet);
    if (!s.png)
        return false;
    s.info = png_create_info_struct(s.png);
    if (!s.info)
        return false;
    s.reader = Reader{bytes, 0};
    // Errors in the libpng calls below come back here. The jump point dies with this function, so
    // DecodeRows and DecodeInterlaced each set their own before calling libpng again.
    if (setjmp(png_jmpbuf(s.png)))
        return false;
    png_set_read_fn(s.png, &s.reader, ReadFromMemory);
    // Errors libpng classes as benign become warnings, so reading goes on after them.
    png_set_benign_errors(s.png, 1);
    png_read_info(s.png, s.info);
    png_uint_32 width = 0;
    png_uint_32 height = 0;
    int depth = 0;
    int colour = 0;
    int interlace = 0;
    png_get_IHDR(s.png, s.info, &width, &height, &depth, &colour, &interlace, nullptr, nullptr);
    header.size = Size{width, height};
    header.interlaced = interlace != PNG_INTERLACE_NONE;
    // Taken before the transformations are set, so it describes the file: 8-bit RGB gives 8 * 3 =
    // 24, a 4-bit palette 4 * 1 = 4.
    header.bits = static_cast<uint32_t>(depth) * png_get_channels(s.png, s.info);
    png_uint_32 exifLength = 0;
    png_bytep exif = nullptr;
    if (png_get_eXIf_1(s.png, s.info, &exifLength, &exif) && exif)
        header.orientation = ExifOrientation(exif, exifLength);

    png_set_expand(s.png);
    if (depth == 16)
        png_set_scale_16(s.png);
    if (colour == PNG_COLOR_TYPE_GRAY || colour == PNG_COLOR_TYPE_GRAY_ALPHA)
        png_set_gray_to_rgb(s.png);
    png_set_bgr(s.png);
    // Expansion turns tRNS into a real alpha channel, so it counts as alpha here; otherwise a
    // filler byte of 255 makes up the fourth byte.
    const bool alpha = (colour & PNG_COLOR_MASK_ALPHA) || png_get_valid(s.png, s.info, PNG_INFO_tRNS);
    if (!alpha)
        png_set_filler(s.png, 0xFF, PNG_FILLER_AFTER);
    return true;
}

class PngDecoder : public Decoder {
public:
    PngDecoder(Bytes bytes, Header header) : m_bytes(bytes), m_header(header) {}

    Size StoredSize() const override { return m_header.size; }
    int Orientation() const override { return m_header.orientation; }
    uint32_t BitsPerPixel() const override { return m_header.bits; }

    // The wanted size is ignored, as the only size offered is the full one. Each call starts a new
    // session from the first byte, because a libpng read cannot be rewound.
    bool Decode(Size, RowSink& sink) override
    {
        Session s;
        Header header;
        if (!ReadInfo(s, m_bytes, header))
            return false;
        const size_t width = header.size.width;
        if (header.interlaced && width * 4 * header.size.height > kMaxInterlacedBytes)
            return false;
        // Allocated outside the functions that call setjmp, so a jump back into them leaves the
        // vector intact and it is freed normally.
        std::vector<uint32_t> image(header.interlaced ? width * header.size.height : width);
        return header.interlaced ? DecodeInterlaced(s, header.size, image, sink) : DecodeRows(s, header.size, image, sink);
    }

private:
    static void Premultiplied(uint32_t* row, size_t width)
    {
        for (size_t x = 0; x < width; ++x)
            row[x] = Premultiply(row[x]);
    }

    static bool DecodeRows(Session& s, Size size, std::vector<uint32_t>& row, RowSink& sink)
    {
        // Volatile because it changes after setjmp; a plain local would be indeterminate after the
        // jump. An error while reading the 41st row leaves 40 here, and the decode counts as a
        // success.
        volatile uint32_t delivered = 0;
        if (setjmp(png_jmpbuf(s.png)))
            return delivered > 0;
        png_set_interlace_handling(s.png);
        png_read_update_info(s.png, s.info);
        // png_read_row is not told the buffer's size, so the row length must match four bytes a
        // pixel before any row is read.
        if (png_get_rowbytes(s.png, s.info) != size_t{size.width} * 4)
            return false;
        sink.Begin(size);
        for (uint32_t y = 0; y < size.height; ++y) {
            png_read_row(s.png, reinterpret_cast<png_bytep>(row.data()), nullptr);
            Premultiplied(row.data(), size.width);
            sink.Row(y, row.data());
            delivered = delivered + 1;
        }
        return true;
    }

    static bool DecodeInterlaced(Session& s, Size size, std::vector<uint32_t>& image, RowSink& sink)
    {
        // The sink has seen nothing if this is reached through a read error, as Begin waits for
        // the last pass.
        if (setjmp(png_jmpbuf(s.png)))
            return false;
        const int passes = png_set_interlace_handling(s.png);
        png_read_update_info(s.png, s.info);
        if (png_get_rowbytes(s.png, s.info) != size_t{size.width} * 4)
            return false;
        // Each pass fills in its own pixels and leaves the rest of the row alone, so rows must
        // stay untouched between passes; premultiplying has to wait until all are done.
        for (int pass = 0; pass < passes; ++pass)
            for (uint32_t y = 0; y < size.height; ++y)
                png_read_row(s.png, reinterpret_cast<png_bytep>(image.data() + size_t{y} * size.width), nullptr);
        sink.Begin(size);
        for (uint32_t y = 0; y < size.height; ++y) {
            uint32_t* row = image.data() + size_t{y} * size.width;
            Premultiplied(row, size.width);
            sink.Row(y, row);
        }
        return true;
    }

    Bytes m_bytes;
    Header m_header;
};

} // namespace

std::unique_ptr<Decoder> OpenPng(Bytes bytes)
{
    // The length test comes first because png_sig_cmp reads eight bytes.
    if (!bytes.data || bytes.size < 8 || png_sig_cmp(bytes.data, 0, 8) != 0)
        return nullptr;
    Header header;
    {
        // This session serves only to check and read the header, and is freed before the decoder
        // is made.
        Session s;
        if (!ReadInfo(s, bytes, header) || header.size.Empty())
            return nullptr;
    }
    return std::make_unique<PngDecoder>(bytes, header);
}

} // namespace picture
