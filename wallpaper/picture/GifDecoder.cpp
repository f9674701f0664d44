// GIF through giflib: the first frame of the file, animated or not, on its logical screen. The
// frame is drawn at its offset; the rest of the screen, and the frame's transparent colour, stay
// transparent, so that the desktop colour shows there; a frame that does not fit its screen is
// shown alone. A file with no colour table at all (neither
// the screen's nor the frame's) is drawn with a grey ramp, index i as grey level i, as common
// decoders do; indexes past the end of a short table draw black.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "wallpaper/picture/Picture.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

namespace {

struct MemoryReader {
    Bytes bytes;
    size_t at = 0;
};

int ReadFromMemory(GifFileType* gif, GifByteType* buffer, int size)
{
    auto* reader = static_cast<MemoryReader*>(gif->UserData);
    if (size <= 0 || reader->at >= reader->bytes.size)
        return 0;
    const size_t n = std::min(static_cast<size_t>(size), reader->bytes.size - reader->at);
    std::memcpy(buffer, reader->bytes.data + reader->at, n);
    reader->at += n;
    return static_cast<int>(n);
}

struct GifCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};
using UniqueGif = std::unique_ptr<GifFileType, GifCloser>;

// What the file says of its first frame, read up to the frame's descriptor.
struct FirstFrame {
    Size screen;  // the logical screen, grown to hold the frame where it reaches beyond
    uint32_t left = 0;
    uint32_t top = 0;
    Size size;
    bool interlaced = false;
    int transparent = -1; // the colour index drawn transparent, from the graphic control block
    uint32_t palette[256] = {};
    uint32_t bits = 8;
};

// Opens the file and reads up to the first frame's pixel data, which is where the reader stands
// on return; nothing when there is no frame or a block before it is damaged.
UniqueGif OpenAtFirstFrame(MemoryReader& reader, FirstFrame& frame)
{
    reader.at = 0;
    int error = 0;
    UniqueGif gif(DGifOpen(&reader, ReadFromMemory, &error));
    if (!gif)
        return nullptr;
    for (;;) {
        GifRecordType type = UNDEFINED_RECORD_TYPE;
        if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR)
            return nullptr;
        if (type == TERMINATE_RECORD_TYPE)
            return nullptr;
        if (type == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) == GIF_ERROR)
                return nullptr;
            if (code == GRAPHICS_EXT_FUNC_CODE && block && block[0] >= 4) {
                GraphicsControlBlock control{};
                if (DGifExtensionToGCB(block[0], block + 1, &control) == GIF_OK)
                    frame.transparent = control.TransparentColor;
            }
            while (block) {
                if (DGifGetExtensionNext(gif.get(), &block) == GIF_ERROR)
                    return nullptr;
            }
            continue;
        }
        if (type != IMAGE_DESC_RECORD_TYPE || DGifGetImageDesc(gif.get()) == GIF_ERROR)
            return nullptr;
        break;
    }
    const GifImageDesc& image = gif->Image;
    if (image.Width <= 0 || image.Height <= 0 || image.Left < 0 || image.Top < 0)
        return nullptr;
    frame.left = static_cast<uint32_t>(image.Left);
    frame.top = static_cast<uint32_t>(image.Top);
    frame.size = Size{static_cast<uint32_t>(image.Width), static_cast<uint32_t>(image.Height)};
    frame.interlaced = image.Interlace;
    frame.screen = Size{static_cast<uint32_t>(std::max(gif->SWidth, 0)), static_cast<uint32_t>(std::max(gif->SHeight, 0))};
    // A frame that does not fit its screen (a screen of 0 x 0, or an offset far beyond it, as some
    // writers and damaged files have): the frame alone is the picture, as browsers show it.
    if (uint64_t{frame.left} + frame.size.width > frame.screen.width ||
        uint64_t{frame.top} + frame.size.height > frame.screen.height) {
        frame.screen = frame.size;
        frame.left = 0;
        frame.top = 0;
    }
    const ColorMapObject* map = image.ColorMap ? image.ColorMap : gif->SColorMap;
    if (map && map->Colors && map->ColorCount > 0) {
        const int count = std::min(map->ColorCount, 256);
        for (int i = 0; i < count; ++i) {
            const GifColorType& c = map->Colors[i];
            frame.palette[i] = 0xFF000000u | uint32_t{c.Red} << 16 | uint32_t{c.Green} << 8 | c.Blue;
        }
        for (int i = count; i < 256; ++i)
            frame.palette[i] = 0xFF000000u;
        frame.bits = static_cast<uint32_t>(std::max(map->BitsPerPixel, 1));
    } else {
        for (uint32_t i = 0; i < 256; ++i)
            frame.palette[i] = 0xFF000000u | i << 16 | i << 8 | i;
    }
    if (frame.transparent >= 0 && frame.transparent < 256)
        frame.palette[frame.transparent] = 0;
    return gif;
}

// The first row of each of the four passes of an interlaced frame, and the step between rows.
constexpr uint32_t kPassStart[4] = {0, 4, 2, 1};
constexpr uint32_t kPassStep[4] = {8, 8, 4, 2};

class GifDecoder : public Decoder {
public:
    GifDecoder(Bytes bytes, const FirstFrame& frame) : m_reader{bytes}, m_size(frame.screen), m_bits(frame.bits) {}

    Size StoredSize() const override { return m_size; }
    uint32_t BitsPerPixel() const override { return m_bits; }

    // GIF offers no smaller size to decode at; the resampler takes what it needs.
    bool Decode(Size, RowSink& sink) override
    {
        auto frame = std::make_unique<FirstFrame>();
        UniqueGif gif = OpenAtFirstFrame(m_reader, *frame);
        if (!gif)
            return false;
        m_frame = frame.get();
        m_row.assign(m_size.width, 0);
        sink.Begin(m_size);
        const uint32_t drawn = frame->interlaced ? DecodeInterlaced(gif.get(), sink) : DecodeInOrder(gif.get(), sink);
        m_frame = nullptr;
        return drawn > 0;
    }

private:
    // Hands over the screen's row y, holding the frame's indexes `line`. The rows above and
    // below the frame are never handed over: rows not delivered stay transparent.
    void Hand(RowSink& sink, uint32_t y, const GifPixelType* line)
    {
        uint32_t* to = m_row.data() + m_frame->left;
        for (uint32_t x = 0; x < m_frame->size.width; ++x)
            to[x] = m_frame->palette[line[x]];
        sink.Row(y, m_row.data());
    }

    // Rows come as stored, handed over as they arrive; a damaged file ends at its last whole row.
    uint32_t DecodeInOrder(GifFileType* gif, RowSink& sink)
    {
        std::vector<GifPixelType> line(m_frame->size.width);
        uint32_t drawn = 0;
        for (; drawn < m_frame->size.height; ++drawn) {
            if (DGifGetLine(gif, line.data(), static_cast<int>(line.size())) == GIF_ERROR)
                return drawn;
            Hand(sink, m_frame->top + drawn, line.data());
        }
        return drawn;
    }

    // The passes fill the frame's rows out of order, so the indexes are kept (a byte a pixel)
    // and the rows handed over at the end; rows a damaged file never reached are left out.
    uint32_t DecodeInterlaced(GifFileType* gif, RowSink& sink)
    {
        const uint32_t width = m_frame->size.width;
        const uint32_t height = m_frame->size.height;
        // A header may claim far more pixels than its data can hold: an LZW code of at least 9
        // bits stands for at most 4096 pixels. Such a frame is damaged, and is not given memory.
        const uint64_t bytesLeft = m_reader.bytes.size - std::min(m_reader.at, m_reader.bytes.size);
        if (uint64_t{width} * height > (bytesLeft * 8 / 9 + 1) * 4096)
            return 0;
        std::vector<GifPixelType> indexes(static_cast<size_t>(width) * height);
        std::vector<bool> reached(height, false);
        uint32_t drawn = 0;
        bool damaged = false;
        for (int pass = 0; pass < 4 && !damaged; ++pass) {
            for (uint32_t y = kPassStart[pass]; y < height; y += kPassStep[pass]) {
                if (DGifGetLine(gif, indexes.data() + static_cast<size_t>(y) * width, static_cast<int>(width)) ==
                    GIF_ERROR) {
                    damaged = true;
                    break;
                }
                reached[y] = true;
                ++drawn;
            }
        }
        for (uint32_t y = 0; y < height; ++y) {
            if (reached[y])
                Hand(sink, m_frame->top + y, indexes.data() + static_cast<size_t>(y) * width);
        }
        return drawn;
    }

    MemoryReader m_reader;
    Size m_size;
    uint32_t m_bits;
    const FirstFrame* m_frame = nullptr; // while a decode runs
    std::vector<uint32_t> m_row;
};

} // namespace

std::unique_ptr<Decoder> OpenGif(Bytes bytes)
{
    if (!bytes.data || bytes.size < 6 || std::memcmp(bytes.data, "GIF8", 4) != 0)
        return nullptr;
    MemoryReader reader{bytes};
    auto frame = std::make_unique<FirstFrame>();
    if (!OpenAtFirstFrame(reader, *frame))
        return nullptr;
    if (frame->screen.width > BoxResampler::kMaxSourceSide || frame->screen.height > BoxResampler::kMaxSourceSide)
        return nullptr;
    return std::make_unique<GifDecoder>(bytes, *frame);
}

} // namespace picture
