// "Fill"'s part of a picture: cut where it shows, found in the stored pixels, averaged to its size.
#include "wallpaper/picture/RenderArea.h"

#include <algorithm>

#include "wallpaper/picture/DecoderCalls.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

namespace {

// `length` of `from` pixels measured in `to` pixels, rounded to the nearest.
uint32_t Proportional(uint64_t length, uint32_t from, uint32_t to)
{
    return static_cast<uint32_t>((length * to * 2 + from) / (2 * static_cast<uint64_t>(from)));
}

// The smallest whole number of pixels at which `part` of `whole` is at least `target`.
uint32_t Covering(uint32_t whole, uint32_t part, uint32_t target)
{
    const uint64_t wanted = (static_cast<uint64_t>(whole) * target + part - 1) / part;
    return static_cast<uint32_t>(std::min<uint64_t>(wanted, whole));
}

} // namespace

Size CoveringDecode(Size storedSize, Area stored, Size target)
{
    if (storedSize.Empty() || stored.width == 0 || stored.height == 0)
        return Size{};
    return Size{Covering(storedSize.width, stored.width, target.width),
                Covering(storedSize.height, stored.height, target.height)};
}

void AreaSink::Begin(Size decoded)
{
    // The part's edges where they fall in the decoded pixels, at least one pixel of it.
    const auto axis = [](uint32_t start, uint32_t length, uint32_t stored, uint32_t now, uint32_t& first,
                         uint32_t& count) {
        first = std::min(Proportional(start, stored, now), now - 1);
        const uint32_t end = std::min(std::max(Proportional(uint64_t{start} + length, stored, now), first + 1), now);
        count = end - first;
    };
    m_decoded = Area{};
    if (!decoded.Empty() && !m_storedSize.Empty()) {
        axis(m_stored.left, m_stored.width, m_storedSize.width, decoded.width, m_decoded.left, m_decoded.width);
        axis(m_stored.top, m_stored.height, m_storedSize.height, decoded.height, m_decoded.top, m_decoded.height);
    }
    m_inner.Begin(Size{m_decoded.width, m_decoded.height});
}

void AreaSink::Row(uint32_t y, const uint32_t* pixels)
{
    if (m_decoded.height == 0 || y < m_decoded.top || y - m_decoded.top >= m_decoded.height)
        return;
    m_inner.Row(y - m_decoded.top, pixels + m_decoded.left);
}

bool RenderArea(Decoder& decoder, Area area, Size target, Pixels& out)
{
    const int orientation = decoder.Orientation();
    const Size shown = ShownSize(decoder);
    if (target.Empty() || area.width == 0 || area.height == 0 || area.left >= shown.width ||
        area.top >= shown.height || area.width > shown.width - area.left || area.height > shown.height - area.top)
        return false;
    // The part is cut in the picture as it shows, then found in the stored pixels the decoder
    // delivers; the resampler works there, and the result is turned the way the picture shows.
    const Size storedSize = decoder.StoredSize();
    const Area stored = StoredArea(area, shown, orientation);
    const Size storedTarget = StoredSizeFor(target, orientation);
    BoxResampler resampler(storedTarget);
    AreaSink part(stored, storedSize, resampler);
    NoteDecode();
    if (!decoder.Decode(CoveringDecode(storedSize, stored, storedTarget), part))
        return false;
    out = Orient(resampler.Finish(), orientation);
    return true;
}

} // namespace picture
