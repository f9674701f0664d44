// WebP through libwebp: its scaled decode straight to the wanted size, premultiplied BGRA, the
// orientation from an EXIF chunk of the extended format, and of a truncated file the rows that
// decoded (the incremental decoder tells how far it got).
#include <webp/decode.h>

#include <cstring>

#include "wallpaper/picture/Exif.h"
#include "wallpaper/picture/Picture.h"

namespace picture {

namespace {

// Puts the value together byte by byte, so the address needs no alignment and the host's byte
// order does not matter: 10 01 00 00 (hex) gives 0x110, or 272. The caller makes sure four bytes
// are there.
uint32_t LittleU32(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

// The EXIF chunk among the RIFF chunks after "RIFF" size "WEBP".
int OrientationOfChunks(Bytes bytes)
{
    size_t at = 12;
    // A whole 8-byte chunk header must be left, which also keeps the subtraction below from
    // wrapping.
    while (at + 8 <= bytes.size) {
        const uint8_t* chunk = bytes.data + at;
        const size_t length = LittleU32(chunk + 4);
        // A chunk that claims more than the file holds ends the walk with the neutral orientation
        // 1; past this check its payload is fully readable.
        if (length > bytes.size - at - 8)
            return 1;
        if (std::memcmp(chunk, "EXIF", 4) == 0) {
            const uint8_t* payload = chunk + 8;
            // Some writers keep the JPEG's "Exif\0\0" in front of the TIFF structure.
            if (length >= 6 && std::memcmp(payload, "Exif\0\0", 6) == 0)
                return ExifOrientationOfApp1(payload, length);
            return ExifOrientation(payload, length);
        }
        // RIFF pads a payload of odd length with one byte that the length leaves out: a length of
        // 5 moves on by 14.
        at += 8 + length + (length & 1);
    }
    return 1;
}

// Decode declares this after its OutputBuffer, so it is destroyed first: the decoder goes before
// the pixels it writes into.
struct IncrementalDecoder {
    WebPIDecoder* decoder = nullptr;
    ~IncrementalDecoder()
    {
        if (decoder)
            WebPIDelete(decoder);
    }
};

// Frees what libwebp allocated for the output on every way out of Decode. It only points into the
// config, which therefore has to outlive it.
struct OutputBuffer {
    WebPDecBuffer* buffer;
    ~OutputBuffer() { WebPFreeDecBuffer(buffer); }
};

class WebpDecoder : public Decoder {
public:
    WebpDecoder(Bytes bytes, Size size, int orientation, bool alpha)
        : m_bytes(bytes), m_size(size), m_orientation(orientation), m_alpha(alpha)
    {
    }

    Size StoredSize() const override { return m_size; }
    int Orientation() const override { return m_orientation; }
    uint32_t BitsPerPixel() const override { return m_alpha ? 32 : 24; }

    bool Decode(Size atLeast, RowSink& sink) override
    {
        WebPDecoderConfig config;
        if (!WebPInitDecoderConfig(&config))
            return false;
        OutputBuffer output{&config.output};
        // Bytes B, G, R, A with colour premultiplied; read as a little-endian uint32_t that is
        // 0xAARRGGBB, so rows go to the sink unconverted.
        config.output.colorspace = MODE_bgrA;
        // libwebp is asked only to shrink. For a stored 4000x3000, a wish of 1000x750 is scaled,
        // while 5000x100 is decoded at full size because one side is larger.
        if (!atLeast.Empty() && atLeast.width <= m_size.width && atLeast.height <= m_size.height &&
            !(atLeast == m_size)) {
            config.options.use_scaling = 1;
            config.options.scaled_width = static_cast<int>(atLeast.width);
            config.options.scaled_height = static_cast<int>(atLeast.height);
        }
        IncrementalDecoder incremental{WebPIDecode(nullptr, 0, &config)};
        if (!incremental.decoder)
            return false;
        // The whole file goes in at once, so SUSPENDED means that the data ended early; the rows
        // finished by then are still used.
        const VP8StatusCode status = WebPIUpdate(incremental.decoder, m_bytes.data, m_bytes.size);
        if (status != VP8_STATUS_OK && status != VP8_STATUS_SUSPENDED)
            return false;
        int rows = 0;
        int width = 0;
        int height = 0;
        int stride = 0;
        // Here rows counts the finished output rows from the top. A file cut after 100 of 400 rows
        // delivers 100, though Begin announces the full height.
        const uint8_t* pixels = WebPIDecGetRGB(incremental.decoder, &rows, &width, &height, &stride);
        if (!pixels || rows <= 0 || width <= 0 || height <= 0)
            return false;
        sink.Begin(Size{static_cast<uint32_t>(width), static_cast<uint32_t>(height)});
        for (int y = 0; y < rows && y < height; ++y)
            sink.Row(static_cast<uint32_t>(y), reinterpret_cast<const uint32_t*>(pixels + static_cast<size_t>(y) * stride));
        return true;
    }

private:
    Bytes m_bytes;
    Size m_size;
    int m_orientation;
    bool m_alpha;
};

} // namespace

std::unique_ptr<Decoder> OpenWebp(Bytes bytes)
{
    if (!bytes.data || bytes.size < 16 || std::memcmp(bytes.data, "RIFF", 4) != 0 ||
        std::memcmp(bytes.data + 8, "WEBP", 4) != 0)
        return nullptr;
    WebPBitstreamFeatures features;
    if (WebPGetFeatures(bytes.data, bytes.size, &features) != VP8_STATUS_OK || features.width <= 0 ||
        features.height <= 0)
        return nullptr;
    return std::make_unique<WebpDecoder>(
        bytes, Size{static_cast<uint32_t>(features.width), static_cast<uint32_t>(features.height)},
        OrientationOfChunks(bytes), features.has_alpha != 0);
}

// The first reader that accepts the bytes wins, and a null from one passes them to the next; the
// result is null when WebP refuses them too.
std::unique_ptr<Decoder> OpenPortable(Bytes bytes)
{
    if (auto decoder = OpenJpeg(bytes))
        return decoder;
    if (auto decoder = OpenPng(bytes))
        return decoder;
    if (auto decoder = OpenGif(bytes))
        return decoder;
    if (auto decoder = OpenTiff(bytes))
        return decoder;
    if (auto decoder = OpenPaletteBmp(bytes))
        return decoder;
    return OpenWebp(bytes);
}

// Judges by the leading bytes alone, so it is also true for a damaged GIF or TIFF that
// OpenPortable cannot open.
bool HasPortableOnlySignature(Bytes bytes)
{
    if (!bytes.data || bytes.size < 4)
        return false;
    const uint8_t* p = bytes.data;
    const bool gif = p[0] == 'G' && p[1] == 'I' && p[2] == 'F' && p[3] == '8';
    const bool tiff = (p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
                      (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43));
    return gif || tiff;
}

} // namespace picture
