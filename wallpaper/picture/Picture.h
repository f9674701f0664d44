// One interface for every picture decoder: open from the file's bytes, learn the stored size and
// the orientation from the header alone, then decode at the smallest size the format offers that
// still covers a wanted size, row by row into a sink. Pixels are 32-bit, laid out as a 32-bit DIB
// (blue, green, red, alpha bytes) with premultiplied alpha; opaque pictures carry alpha 255.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace picture {

struct Size {
    uint32_t width = 0;
    uint32_t height = 0;
    bool Empty() const { return width == 0 || height == 0; }
    bool operator==(const Size& other) const { return width == other.width && height == other.height; }
};

// The bytes of a picture file; borrowed, they must outlive the decoder opened on them.
struct Bytes {
    const uint8_t* data = nullptr;
    size_t size = 0;
};

// Receives the decoded rows: Begin once with the decoded size, then Row for rows in order from
// the top. Rows a damaged file does not deliver are simply never handed over.
class RowSink {
public:
    virtual ~RowSink() = default;
    virtual void Begin(Size decoded) = 0;
    virtual void Row(uint32_t y, const uint32_t* pixels) = 0;
};

class Decoder {
public:
    virtual ~Decoder() = default;
    // The size as stored, before the orientation is applied.
    virtual Size StoredSize() const = 0;
    // The EXIF orientation 1..8 (1 when the file names none).
    virtual int Orientation() const { return 1; }
    // Bits per pixel as stored (the picture's "Type:"), 0 when the format does not say.
    virtual uint32_t BitsPerPixel() const { return 0; }
    // Decodes at the smallest size offered that covers atLeast (stored coordinates; the full
    // size when atLeast is empty or larger). False when not one row could be decoded.
    virtual bool Decode(Size atLeast, RowSink& sink) = 0;
};

// The decoders made for their format; nothing when the bytes are not of that format or its
// header does not read.
std::unique_ptr<Decoder> OpenJpeg(Bytes bytes);
std::unique_ptr<Decoder> OpenPng(Bytes bytes);
std::unique_ptr<Decoder> OpenWebp(Bytes bytes);
std::unique_ptr<Decoder> OpenGif(Bytes bytes);  // the first frame, on its logical screen
std::unique_ptr<Decoder> OpenTiff(Bytes bytes); // the first page, every codec and photometric libtiff reads
std::unique_ptr<Decoder> OpenPaletteBmp(Bytes bytes); // BMP of 1, 4 or 8 bits, uncompressed or RLE
// Whichever of the above recognises the bytes by their signature; nothing for other formats.
std::unique_ptr<Decoder> OpenPortable(Bytes bytes);
// Whether the bytes carry the signature of a format that one of the above is made for, GIF and
// TIFF: such a file that its own decoder refuses is damaged, and no other decoder gets it.
bool HasPortableOnlySignature(Bytes bytes);

// A picture in memory: width x height pixels, rows from the top, no padding.
struct Pixels {
    Size size;
    std::vector<uint32_t> data;
    uint32_t* Row(uint32_t y) { return data.data() + static_cast<size_t>(y) * size.width; }
    const uint32_t* Row(uint32_t y) const { return data.data() + static_cast<size_t>(y) * size.width; }
};

// Premultiplies one straight-alpha BGRA pixel.
inline uint32_t Premultiply(uint32_t pixel)
{
    const uint32_t a = pixel >> 24;
    if (a == 255)
        return pixel;
    if (a == 0)
        return 0;
    auto channel = [a](uint32_t c) { return (c * a + 127) / 255; };
    return (a << 24) | (channel((pixel >> 16) & 0xFF) << 16) | (channel((pixel >> 8) & 0xFF) << 8) |
           channel(pixel & 0xFF);
}

} // namespace picture

namespace picture {

// The picture as it shows (orientation applied) at exactly `shown` pixels: decoded at the
// smallest size that covers it, averaged down (or up) in one pass. Nothing when the decoder
// gives no row; rows a damaged file did not deliver stay transparent.
bool Render(Decoder& decoder, Size shown, Pixels& out);

// The size the picture shows at: the stored size with the orientation applied.
Size ShownSize(const Decoder& decoder);

} // namespace picture
