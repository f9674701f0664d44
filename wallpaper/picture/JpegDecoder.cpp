// JPEG through libjpeg-turbo: DCT-scaled decode (1/8 to 8/8, the smallest that covers the wanted
// size), CMYK and YCCK turned into RGB, the orientation from the EXIF APP1 segment, and of a
// truncated file the rows decoded before its data ran out.
#include <csetjmp>
#include <cstdio>

#include <jpeglib.h>
#include <jerror.h>

#include <vector>

#include "wallpaper/picture/Exif.h"
#include "wallpaper/picture/Picture.h"

namespace picture {

namespace {

struct ErrorManager {
    jpeg_error_mgr base;
    std::jmp_buf jump;
    bool truncated;
    JDIMENSION truncatedAt; // the first output row made after the data ran out
};

void ExitByJump(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->jump, 1);
}

// Warnings are silent; the end of the data is remembered, so that the grey rows libjpeg makes
// from nothing after it are not shown.
void NoteWarning(j_common_ptr info, int level)
{
    auto* errors = reinterpret_cast<ErrorManager*>(info->err);
    if (level < 0 && errors->base.msg_code == JWRN_JPEG_EOF && !errors->truncated && info->is_decompressor) {
        errors->truncated = true;
        errors->truncatedAt = reinterpret_cast<j_decompress_ptr>(info)->output_scanline;
    }
}

void Silence(j_common_ptr) {}

struct Session {
    jpeg_decompress_struct info;
    ErrorManager errors;
};

// Prepares the session over the bytes and reads the header, APP1 segments kept. False on error,
// the session destroyed then.
bool ReadHeader(Session& s, Bytes bytes)
{
    s.info.err = jpeg_std_error(&s.errors.base);
    s.errors.base.error_exit = ExitByJump;
    s.errors.base.emit_message = NoteWarning;
    s.errors.base.output_message = Silence;
    s.errors.truncated = false;
    s.errors.truncatedAt = 0;
    if (setjmp(s.errors.jump)) {
        jpeg_destroy_decompress(&s.info);
        return false;
    }
    jpeg_create_decompress(&s.info);
    jpeg_mem_src(&s.info, bytes.data, static_cast<unsigned long>(bytes.size));
    jpeg_save_markers(&s.info, JPEG_APP0 + 1, 0xFFFF);
    jpeg_read_header(&s.info, TRUE);
    return true;
}

int OrientationOf(const jpeg_decompress_struct& info)
{
    for (jpeg_saved_marker_ptr marker = info.marker_list; marker; marker = marker->next) {
        if (marker->marker != JPEG_APP0 + 1)
            continue;
        const int orientation = ExifOrientationOfApp1(marker->data, marker->data_length);
        if (orientation != 1)
            return orientation;
    }
    return 1;
}

uint32_t CmykToBgra(const JSAMPLE* p, bool inverted)
{
    uint32_t c = p[0], m = p[1], y = p[2], k = p[3];
    if (!inverted) {
        c = 255 - c;
        m = 255 - m;
        y = 255 - y;
        k = 255 - k;
    }
    // Inverted values as Adobe writes them: 255 means no ink.
    const uint32_t r = (c * k + 127) / 255;
    const uint32_t g = (m * k + 127) / 255;
    const uint32_t b = (y * k + 127) / 255;
    return 0xFF000000u | r << 16 | g << 8 | b;
}

class JpegDecoder : public Decoder {
public:
    JpegDecoder(Bytes bytes, Size size, int orientation, uint32_t bits)
        : m_bytes(bytes), m_size(size), m_orientation(orientation), m_bits(bits)
    {
    }

    Size StoredSize() const override { return m_size; }
    int Orientation() const override { return m_orientation; }
    uint32_t BitsPerPixel() const override { return m_bits; }

    bool Decode(Size atLeast, RowSink& sink) override
    {
        Session s{};
        if (!ReadHeader(s, m_bytes))
            return false;
        std::vector<JSAMPLE> line;
        std::vector<uint32_t> row;
        const bool any = DecodeRows(s, atLeast, sink, line, row);
        jpeg_destroy_decompress(&s.info);
        return any;
    }

    // Everything between setjmp and the end uses no object with a destructor, as a longjmp out of
    // libjpeg skips them; the buffers live in the caller.
    static bool DecodeRows(Session& s, Size atLeast, RowSink& sink, std::vector<JSAMPLE>& line,
                           std::vector<uint32_t>& row)
    {
        volatile JDIMENSION delivered = 0;
        volatile bool begun = false;
        if (setjmp(s.errors.jump))
            return delivered > 0;
        jpeg_decompress_struct& info = s.info;
        const bool cmyk = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
        info.out_color_space = cmyk ? JCS_CMYK : JCS_EXT_BGRA;
        info.scale_denom = 8;
        info.scale_num = 8;
        if (!atLeast.Empty()) {
            for (unsigned num = 1; num <= 8; ++num) {
                info.scale_num = num;
                jpeg_calc_output_dimensions(&info);
                if (info.output_width >= atLeast.width && info.output_height >= atLeast.height)
                    break;
            }
        }
        jpeg_start_decompress(&info);
        const JDIMENSION width = info.output_width;
        line.resize(static_cast<size_t>(width) * 4);
        row.resize(width);
        sink.Begin(Size{width, info.output_height});
        begun = true;
        // A progressive file is read whole before its first row, so its rows after a truncation
        // are the coarser scans that did arrive: worth showing.
        const bool cutAtTruncation = !info.progressive_mode;
        while (info.output_scanline < info.output_height) {
            JSAMPROW rows[1] = {line.data()};
            const JDIMENSION y = info.output_scanline;
            if (jpeg_read_scanlines(&info, rows, 1) != 1)
                break;
            if (cutAtTruncation && s.errors.truncated && y >= s.errors.truncatedAt)
                break;
            if (cmyk) {
                for (JDIMENSION x = 0; x < width; ++x)
                    row[x] = CmykToBgra(&line[size_t{x} * 4], info.saw_Adobe_marker);
                sink.Row(y, row.data());
            } else {
                sink.Row(y, reinterpret_cast<const uint32_t*>(line.data()));
            }
            delivered = delivered + 1;
        }
        (void)begun;
        if (!s.errors.truncated)
            jpeg_finish_decompress(&info);
        else
            jpeg_abort_decompress(&info);
        return delivered > 0;
    }

private:
    Bytes m_bytes;
    Size m_size;
    int m_orientation;
    uint32_t m_bits;
};

} // namespace

std::unique_ptr<Decoder> OpenJpeg(Bytes bytes)
{
    if (!bytes.data || bytes.size < 4 || bytes.data[0] != 0xFF || bytes.data[1] != 0xD8)
        return nullptr;
    Session s{};
    if (!ReadHeader(s, bytes))
        return nullptr;
    const Size size{s.info.image_width, s.info.image_height};
    const int orientation = OrientationOf(s.info);
    const uint32_t bits = static_cast<uint32_t>(s.info.num_components) * static_cast<uint32_t>(s.info.data_precision);
    jpeg_destroy_decompress(&s.info);
    if (size.Empty())
        return nullptr;
    return std::make_unique<JpegDecoder>(bytes, size, orientation, bits);
}

} // namespace picture
