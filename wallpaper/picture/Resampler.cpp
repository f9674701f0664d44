#include "wallpaper/picture/Resampler.h"

#include <algorithm>

namespace picture {

BoxResampler::BoxResampler(Size target) : m_target(target)
{
    m_out.size = target;
    m_out.data.assign(static_cast<size_t>(target.width) * target.height, 0);
}

BoxResampler::Shares BoxResampler::MakeShares(uint32_t source, uint32_t target)
{
    Shares result;
    result.first.reserve(size_t{source} + 1);
    result.lastSource.assign(target, 0);
    // Source edges on the target's axis in fixed point; rounding each edge once makes the shares
    // of every target pixel telescope to exactly kOne.
    auto edge = [source, target](uint32_t i) {
        return static_cast<uint64_t>((static_cast<uint64_t>(i) * target * kOne * 2 + source) / (2 * uint64_t{source}));
    };
    for (uint32_t i = 0; i < source; ++i) {
        result.first.push_back(static_cast<uint32_t>(result.shares.size()));
        const uint64_t begin = edge(i);
        const uint64_t end = edge(i + 1);
        for (uint64_t t = begin / kOne; t < target && t * kOne < end; ++t) {
            const uint64_t covered = std::min<uint64_t>(end, (t + 1) * kOne) - std::max<uint64_t>(begin, t * kOne);
            if (covered == 0)
                continue;
            result.shares.push_back({static_cast<uint32_t>(t), static_cast<uint32_t>(covered)});
            result.lastSource[t] = i;
        }
    }
    result.first.push_back(static_cast<uint32_t>(result.shares.size()));
    return result;
}

void BoxResampler::Begin(Size decoded)
{
    m_source = decoded;
    m_open.clear();
    m_firstOpen = 0;
    if (decoded.Empty() || m_target.Empty())
        return;
    m_columns = MakeShares(decoded.width, m_target.width);
    m_rows = MakeShares(decoded.height, m_target.height);
    m_line.assign(size_t{m_target.width} * 4, 0);
}

void BoxResampler::Row(uint32_t y, const uint32_t* pixels)
{
    if (y >= m_source.height || m_target.Empty() || m_columns.first.empty())
        return;
    std::fill(m_line.begin(), m_line.end(), 0u);
    const uint32_t* first = m_columns.first.data();
    const Share* shares = m_columns.shares.data();
    uint32_t* line = m_line.data();
    for (uint32_t x = 0; x < m_source.width; ++x) {
        const uint32_t p = pixels[x];
        const uint32_t b = p & 0xFF;
        const uint32_t g = (p >> 8) & 0xFF;
        const uint32_t r = (p >> 16) & 0xFF;
        const uint32_t a = p >> 24;
        for (uint32_t s = first[x]; s < first[x + 1]; ++s) {
            const Share& share = shares[s];
            uint32_t* out = line + size_t{share.target} * 4;
            out[0] += b * share.weight;
            out[1] += g * share.weight;
            out[2] += r * share.weight;
            out[3] += a * share.weight;
        }
    }
    const size_t lineSums = m_line.size();
    for (uint32_t s = m_rows.first[y]; s < m_rows.first[y + 1]; ++s) {
        const Share& share = m_rows.shares[s];
        if (share.target < m_firstOpen)
            continue;
        while (m_firstOpen + m_open.size() <= share.target)
            m_open.emplace_back(lineSums, 0u);
        uint32_t* accumulator = m_open[share.target - m_firstOpen].data();
        const uint32_t weight = share.weight;
        for (size_t i = 0; i < lineSums; ++i)
            accumulator[i] += line[i] * weight;
    }
    // Target rows whose last source row this was are done.
    while (!m_open.empty() && m_rows.lastSource[m_firstOpen] <= y)
        Complete(m_firstOpen);
}

void BoxResampler::Complete(uint32_t targetRow)
{
    const uint32_t* accumulator = m_open.front().data();
    uint32_t* out = m_out.Row(targetRow);
    constexpr uint32_t kShift = 2 * kWeightBits;
    constexpr uint32_t kHalf = 1u << (kShift - 1);
    for (uint32_t x = 0; x < m_target.width; ++x) {
        const uint32_t* c = accumulator + size_t{x} * 4;
        auto byte = [](uint32_t v) { return std::min<uint32_t>((v + kHalf) >> kShift, 255); };
        const uint32_t a = byte(c[3]);
        const uint32_t r = std::min(byte(c[2]), a);
        const uint32_t g = std::min(byte(c[1]), a);
        const uint32_t b = std::min(byte(c[0]), a);
        out[x] = a << 24 | r << 16 | g << 8 | b;
    }
    m_open.erase(m_open.begin());
    ++m_firstOpen;
}

Pixels BoxResampler::Finish()
{
    while (!m_open.empty() && m_firstOpen < m_target.height)
        Complete(m_firstOpen);
    m_open.clear();
    return std::move(m_out);
}

Pixels Resample(const Pixels& source, Size target)
{
    BoxResampler resampler(target);
    resampler.Begin(source.size);
    for (uint32_t y = 0; y < source.size.height; ++y)
        resampler.Row(y, source.Row(y));
    return resampler.Finish();
}

void CompositeOver(Pixels& pixels, uint32_t colorref)
{
    const uint32_t behind[3] = {(colorref >> 16) & 0xFF, (colorref >> 8) & 0xFF, colorref & 0xFF}; // b, g, r
    for (uint32_t& p : pixels.data) {
        const uint32_t a = p >> 24;
        if (a == 255)
            continue;
        uint32_t result = 0xFF000000u;
        for (int c = 0; c < 3; ++c) {
            const uint32_t mine = (p >> (8 * c)) & 0xFF;
            const uint32_t value = std::min<uint32_t>(mine + (behind[c] * (255 - a) + 127) / 255, 255);
            result |= value << (8 * c);
        }
        p = result;
    }
}

} // namespace picture
