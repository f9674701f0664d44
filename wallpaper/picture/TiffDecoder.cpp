// TIFF through libtiff: its RGBA interface, which reads every photometric it knows (grey, palette,
// RGB, CMYK, YCbCr, CIELab, LogLuv), 1 to 16 bits a sample and alpha, through every codec built
// in (JPEG, deflate, LZW, PackBits, CCITT...). The first page only, read a band of strips or
// tiles at a time, so that a large picture never has its whole raster in memory; the
// orientation tag is left to the pipeline, as the EXIF one of a JPEG. The RGBA interface reads a
// strip whole, so a file of strips taller than a band (often one strip for the whole picture, as
// scanners and fax software write) is read a scanline at a time instead where its layout is one
// of the plain ones: grey or palette of 1 to 8 bits, grey and alpha, RGB and RGBA of 8 bits, and
// JPEG's YCbCr, which libtiff turns into RGB.
#include <tiffio.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "wallpaper/picture/Picture.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

namespace {

// The largest single allocation libtiff may make for one file (a strip, a tile, a table): a
// header may claim anything, and a strip of a sound picture of the sizes users keep stays far
// below it.
constexpr tmsize_t kMaxAllocation = tmsize_t{256} << 20;
// Rows a band holds at least (fewer calls), and the most bytes its raster may take.
constexpr uint32_t kBandRows = 64;
constexpr uint64_t kMaxBandBytes = uint64_t{256} << 20;

// The file's bytes as libtiff reads them: from memory, mapped as they are.
struct MemoryFile {
    Bytes bytes;
    uint64_t at = 0;
};

tmsize_t ReadProc(thandle_t handle, void* buffer, tmsize_t size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    if (size <= 0 || file->at >= file->bytes.size)
        return 0;
    const uint64_t n = std::min<uint64_t>(static_cast<uint64_t>(size), file->bytes.size - file->at);
    std::memcpy(buffer, file->bytes.data + file->at, static_cast<size_t>(n));
    file->at += n;
    return static_cast<tmsize_t>(n);
}

tmsize_t WriteProc(thandle_t, void*, tmsize_t)
{
    return 0;
}

toff_t SeekProc(thandle_t handle, toff_t offset, int whence)
{
    auto* file = static_cast<MemoryFile*>(handle);
    uint64_t base = 0;
    if (whence == SEEK_CUR)
        base = file->at;
    else if (whence == SEEK_END)
        base = file->bytes.size;
    else if (whence != SEEK_SET)
        return static_cast<toff_t>(-1);
    // An offset past the end is allowed, as for a file: reads from there give nothing.
    if (offset > UINT64_MAX - base)
        return static_cast<toff_t>(-1);
    file->at = base + offset;
    return file->at;
}

int CloseProc(thandle_t)
{
    return 0;
}

toff_t SizeProc(thandle_t handle)
{
    return static_cast<MemoryFile*>(handle)->bytes.size;
}

int MapProc(thandle_t handle, void** base, toff_t* size)
{
    auto* file = static_cast<MemoryFile*>(handle);
    *base = const_cast<uint8_t*>(file->bytes.data);
    *size = file->bytes.size;
    return 1;
}

void UnmapProc(thandle_t, void*, toff_t) {}

// Damaged files are the user's, not ours to report: libtiff says nothing.
int Quiet(TIFF*, void*, const char*, const char*, va_list)
{
    return 1;
}

void SilenceGlobalHandlers()
{
    // A few codec paths report through the process-wide handlers instead of the file's.
    static const bool silenced = [] {
        TIFFSetErrorHandler(nullptr);
        TIFFSetWarningHandler(nullptr);
        return true;
    }();
    (void)silenced;
}

struct TiffCloser {
    void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using UniqueTiff = std::unique_ptr<TIFF, TiffCloser>;

// The file opened on its first page, or nothing when libtiff does not read its header.
UniqueTiff OpenOver(MemoryFile& file)
{
    SilenceGlobalHandlers();
    TIFFOpenOptions* options = TIFFOpenOptionsAlloc();
    if (!options)
        return nullptr;
    TIFFOpenOptionsSetMaxSingleMemAlloc(options, kMaxAllocation);
    TIFFOpenOptionsSetErrorHandlerExtR(options, Quiet, nullptr);
    TIFFOpenOptionsSetWarningHandlerExtR(options, Quiet, nullptr);
    file.at = 0;
    UniqueTiff tif(TIFFClientOpenExt("picture", "r", &file, ReadProc, WriteProc, SeekProc, CloseProc, SizeProc,
                                     MapProc, UnmapProc, options));
    TIFFOpenOptionsFree(options);
    return tif;
}

bool IsTiffSignature(Bytes bytes)
{
    if (!bytes.data || bytes.size < 8)
        return false;
    const uint8_t* p = bytes.data;
    return (p[0] == 'I' && p[1] == 'I' && (p[2] == 42 || p[2] == 43) && p[3] == 0) ||
           (p[0] == 'M' && p[1] == 'M' && p[2] == 0 && (p[3] == 42 || p[3] == 43));
}

// libtiff's raster pixel (red in the low byte, alpha premultiplied) as ours.
inline uint32_t RasterToBgra(uint32_t p)
{
    return (p & 0xFF00FF00u) | (p & 0xFFu) << 16 | (p >> 16 & 0xFFu);
}

// The layouts read a scanline at a time.
enum class Scanlines { kNone, kGrey, kGreyAlpha, kPalette, kRgb, kRgba };

struct ScanlineLayout {
    Scanlines kind = Scanlines::kNone;
    uint16_t bits = 8;
    bool whiteIsZero = false;
    bool premultiplied = true; // alpha as stored is associated
};

// Which scanline layout the first page has; kNone leaves it to the RGBA interface. May switch the
// JPEG codec to hand over RGB.
ScanlineLayout ScanlineLayoutOf(TIFF* tif)
{
    ScanlineLayout layout;
    uint16_t planar = PLANARCONFIG_CONTIG;
    uint16_t photometric = 0;
    uint16_t samples = 1;
    uint16_t compression = COMPRESSION_NONE;
    uint16_t extras = 0;
    uint16_t* extraKinds = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
    TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &layout.bits);
    TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
    TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extras, &extraKinds);
    if (TIFFIsTiled(tif) || planar != PLANARCONFIG_CONTIG || !TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric))
        return layout;
    const uint16_t alphaKind = extras >= 1 && extraKinds ? extraKinds[0] : EXTRASAMPLE_UNSPECIFIED;
    const bool alpha = alphaKind == EXTRASAMPLE_ASSOCALPHA || alphaKind == EXTRASAMPLE_UNASSALPHA;
    layout.premultiplied = alphaKind != EXTRASAMPLE_UNASSALPHA;
    const bool lowBits = layout.bits == 1 || layout.bits == 2 || layout.bits == 4 || layout.bits == 8;
    switch (photometric) {
    case PHOTOMETRIC_MINISWHITE:
    case PHOTOMETRIC_MINISBLACK:
        layout.whiteIsZero = photometric == PHOTOMETRIC_MINISWHITE;
        if (samples == 1 && lowBits)
            layout.kind = Scanlines::kGrey;
        else if (samples == 2 && layout.bits == 8 && alpha)
            layout.kind = Scanlines::kGreyAlpha;
        break;
    case PHOTOMETRIC_PALETTE:
        if (samples == 1 && lowBits)
            layout.kind = Scanlines::kPalette;
        break;
    case PHOTOMETRIC_RGB:
        if (layout.bits == 8 && samples == 3)
            layout.kind = Scanlines::kRgb;
        // As the RGBA interface does: a fourth sample of no stated kind is associated alpha.
        else if (layout.bits == 8 && samples == 4 && (alpha || alphaKind == EXTRASAMPLE_UNSPECIFIED))
            layout.kind = Scanlines::kRgba;
        break;
    case PHOTOMETRIC_YCBCR:
        if (compression == COMPRESSION_JPEG && layout.bits == 8 && samples == 3 &&
            TIFFSetField(tif, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB))
            layout.kind = Scanlines::kRgb;
        break;
    default:
        break;
    }
    return layout;
}

uint32_t Grey(uint32_t level)
{
    return 0xFF000000u | level << 16 | level << 8 | level;
}

class TiffDecoder : public Decoder {
public:
    TiffDecoder(Bytes bytes, Size size, int orientation, uint32_t bits)
        : m_file{bytes}, m_size(size), m_orientation(orientation), m_bits(bits)
    {
    }

    Size StoredSize() const override { return m_size; }
    int Orientation() const override { return m_orientation; }
    uint32_t BitsPerPixel() const override { return m_bits; }

    // TIFF offers no smaller size to decode at; the resampler takes what it needs.
    bool Decode(Size, RowSink& sink) override
    {
        UniqueTiff tif = OpenOver(m_file);
        if (!tif)
            return false;
        uint32_t stripRows = 0;
        TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ROWSPERSTRIP, &stripRows);
        if (!TIFFIsTiled(tif.get()) && std::min(stripRows, m_size.height) > kBandRows) {
            const ScanlineLayout layout = ScanlineLayoutOf(tif.get());
            if (layout.kind != Scanlines::kNone)
                return DecodeScanlines(tif.get(), layout, sink);
        }
        char message[1024] = {};
        TIFFRGBAImage image{};
        if (!TIFFRGBAImageBegin(&image, tif.get(), 1, message))
            return false;
        const bool any = DecodeBands(tif.get(), image, sink);
        TIFFRGBAImageEnd(&image);
        return any;
    }

private:
    // Rows a band holds: whole strips or rows of tiles (a band that cut one would decode it again
    // for the next band), at least kBandRows of them.
    uint32_t BandRows(TIFF* tif) const
    {
        uint32_t unit = 0;
        if (TIFFIsTiled(tif))
            TIFFGetField(tif, TIFFTAG_TILELENGTH, &unit);
        else
            TIFFGetFieldDefaulted(tif, TIFFTAG_ROWSPERSTRIP, &unit);
        unit = std::max<uint32_t>(1, std::min(unit, m_size.height));
        const uint32_t units = std::max<uint32_t>(1, kBandRows / unit);
        return static_cast<uint32_t>(std::min<uint64_t>(uint64_t{unit} * units, m_size.height));
    }

    bool DecodeBands(TIFF* tif, TIFFRGBAImage& image, RowSink& sink) const
    {
        // Rows in the order stored, top first: the turn the orientation names is the pipeline's.
        image.req_orientation = image.orientation;
        const uint32_t width = image.width;
        const uint32_t height = image.height;
        const uint32_t band = BandRows(tif);
        if (uint64_t{width} * band * 4 > kMaxBandBytes)
            return false;
        std::vector<uint32_t> raster(static_cast<size_t>(width) * band);
        std::vector<uint32_t> row(width);
        sink.Begin(Size{width, height});
        uint32_t delivered = 0;
        for (uint32_t top = 0; top < height; top += band) {
            const uint32_t rows = std::min(band, height - top);
            image.row_offset = static_cast<int>(top);
            image.col_offset = 0;
            // A band that fails (a damaged or missing strip) ends the picture: the rows above it
            // show, as those of a truncated JPEG.
            if (!TIFFRGBAImageGet(&image, raster.data(), width, rows))
                break;
            for (uint32_t y = 0; y < rows; ++y) {
                const uint32_t* from = raster.data() + static_cast<size_t>(y) * width;
                for (uint32_t x = 0; x < width; ++x)
                    row[x] = RasterToBgra(from[x]);
                sink.Row(top + y, row.data());
            }
            delivered += rows;
        }
        return delivered > 0;
    }

    // Row by row through libtiff's scanline reading, which decodes a strip as far as it is read.
    bool DecodeScanlines(TIFF* tif, const ScanlineLayout& layout, RowSink& sink) const
    {
        const uint32_t width = m_size.width;
        uint32_t palette[256] = {};
        if (layout.kind == Scanlines::kPalette && !ReadPalette(tif, layout.bits, palette))
            return false;
        const tmsize_t lineBytes = TIFFScanlineSize(tif);
        if (lineBytes <= 0 || static_cast<uint64_t>(lineBytes) > kMaxBandBytes)
            return false;
        std::vector<uint8_t> line(static_cast<size_t>(lineBytes));
        std::vector<uint32_t> row(width);
        const uint32_t levels = (1u << layout.bits) - 1;
        sink.Begin(m_size);
        uint32_t y = 0;
        for (; y < m_size.height; ++y) {
            if (TIFFReadScanline(tif, line.data(), y, 0) < 0)
                break;
            const uint8_t* p = line.data();
            for (uint32_t x = 0; x < width; ++x) {
                switch (layout.kind) {
                case Scanlines::kGrey:
                case Scanlines::kPalette: {
                    const uint64_t bit = uint64_t{x} * layout.bits;
                    const uint32_t shift = 8 - layout.bits - static_cast<uint32_t>(bit % 8);
                    const uint32_t value = (p[bit / 8] >> shift) & levels;
                    if (layout.kind == Scanlines::kPalette) {
                        row[x] = palette[value];
                    } else {
                        const uint32_t level = (value * 255 + levels / 2) / levels;
                        row[x] = Grey(layout.whiteIsZero ? 255 - level : level);
                    }
                    break;
                }
                case Scanlines::kGreyAlpha: {
                    const uint8_t* px = p + size_t{x} * 2;
                    const uint32_t level = layout.whiteIsZero ? 255u - px[0] : px[0];
                    const uint32_t pixel = (Grey(level) & 0xFFFFFFu) | uint32_t{px[1]} << 24;
                    row[x] = layout.premultiplied ? pixel : Premultiply(pixel);
                    break;
                }
                case Scanlines::kRgb: {
                    const uint8_t* px = p + size_t{x} * 3;
                    row[x] = 0xFF000000u | uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
                    break;
                }
                case Scanlines::kRgba: {
                    const uint8_t* px = p + size_t{x} * 4;
                    const uint32_t pixel = uint32_t{px[3]} << 24 | uint32_t{px[0]} << 16 | uint32_t{px[1]} << 8 | px[2];
                    row[x] = layout.premultiplied ? pixel : Premultiply(pixel);
                    break;
                }
                case Scanlines::kNone:
                    break;
                }
            }
            sink.Row(y, row.data());
        }
        return y > 0;
    }

    // The colour map as our pixels; maps of 8-bit values (as some writers store them) are taken
    // as they are, as libtiff's RGBA interface takes them.
    static bool ReadPalette(TIFF* tif, uint16_t bits, uint32_t (&palette)[256])
    {
        uint16_t* red = nullptr;
        uint16_t* green = nullptr;
        uint16_t* blue = nullptr;
        if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &red, &green, &blue) || !red || !green || !blue)
            return false;
        const uint32_t count = 1u << bits;
        bool sixteen = false;
        for (uint32_t i = 0; i < count; ++i)
            sixteen = sixteen || red[i] >= 256 || green[i] >= 256 || blue[i] >= 256;
        const int shift = sixteen ? 8 : 0;
        for (uint32_t i = 0; i < count; ++i)
            palette[i] = 0xFF000000u | uint32_t{static_cast<uint16_t>(red[i] >> shift)} << 16 |
                         uint32_t{static_cast<uint16_t>(green[i] >> shift)} << 8 | (blue[i] >> shift);
        return true;
    }

    mutable MemoryFile m_file;
    Size m_size;
    int m_orientation;
    uint32_t m_bits;
};

} // namespace

std::unique_ptr<Decoder> OpenTiff(Bytes bytes)
{
    if (!IsTiffSignature(bytes))
        return nullptr;
    MemoryFile file{bytes};
    UniqueTiff tif = OpenOver(file);
    if (!tif)
        return nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t orientation = ORIENTATION_TOPLEFT;
    uint16_t bitsPerSample = 1;
    uint16_t samples = 1;
    TIFFGetField(tif.get(), TIFFTAG_IMAGEWIDTH, &width);
    TIFFGetField(tif.get(), TIFFTAG_IMAGELENGTH, &height);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_ORIENTATION, &orientation);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_BITSPERSAMPLE, &bitsPerSample);
    TIFFGetFieldDefaulted(tif.get(), TIFFTAG_SAMPLESPERPIXEL, &samples);
    char message[1024] = {};
    if (width == 0 || height == 0 || width > BoxResampler::kMaxSourceSide ||
        height > BoxResampler::kMaxSourceSide || !TIFFRGBAImageOK(tif.get(), message))
        return nullptr;
    if (orientation < 1 || orientation > 8)
        orientation = ORIENTATION_TOPLEFT;
    return std::make_unique<TiffDecoder>(bytes, Size{width, height}, orientation,
                                         uint32_t{bitsPerSample} * uint32_t{samples});
}

} // namespace picture
