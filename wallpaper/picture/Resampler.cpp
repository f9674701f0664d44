#include "wallpaper/picture/Resampler.h"

#include <algorithm>
#include <cmath>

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
    const double scale = static_cast<double>(target) / source;
    for (uint32_t i = 0; i < source; ++i) {
        result.first.push_back(static_cast<uint32_t>(result.shares.size()));
        const double begin = i * scale;
        const double end = (i + 1) * scale;
        uint32_t t = static_cast<uint32_t>(begin);
        for (; t < target && t < end; ++t) {
            const double covered = std::min<double>(end, t + 1.0) - std::max<double>(begin, t);
            if (covered <= 1e-9)
                continue;
            result.shares.push_back({t, static_cast<float>(covered)});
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
    m_line.assign(size_t{m_target.width} * 4, 0.0f);
}

void BoxResampler::Row(uint32_t y, const uint32_t* pixels)
{
    if (y >= m_source.height || m_target.Empty() || m_columns.first.empty())
        return;
    std::fill(m_line.begin(), m_line.end(), 0.0f);
    for (uint32_t x = 0; x < m_source.width; ++x) {
        const uint32_t p = pixels[x];
        const float b = static_cast<float>(p & 0xFF);
        const float g = static_cast<float>((p >> 8) & 0xFF);
        const float r = static_cast<float>((p >> 16) & 0xFF);
        const float a = static_cast<float>(p >> 24);
        for (uint32_t s = m_columns.first[x]; s < m_columns.first[x + 1]; ++s) {
            const Share& share = m_columns.shares[s];
            float* out = &m_line[size_t{share.target} * 4];
            out[0] += b * share.weight;
            out[1] += g * share.weight;
            out[2] += r * share.weight;
            out[3] += a * share.weight;
        }
    }
    const size_t lineFloats = m_line.size();
    for (uint32_t s = m_rows.first[y]; s < m_rows.first[y + 1]; ++s) {
        const Share& share = m_rows.shares[s];
        if (share.target < m_firstOpen)
            continue;
        while (m_firstOpen + m_open.size() <= share.target)
            m_open.emplace_back(lineFloats, 0.0f);
        std::vector<float>& accumulator = m_open[share.target - m_firstOpen];
        for (size_t i = 0; i < lineFloats; ++i)
            accumulator[i] += m_line[i] * share.weight;
    }
    // Target rows whose last source row this was are done.
    while (!m_open.empty() && m_rows.lastSource[m_firstOpen] <= y)
        Complete(m_firstOpen);
}

void BoxResampler::Complete(uint32_t targetRow)
{
    const std::vector<float>& accumulator = m_open.front();
    uint32_t* out = m_out.Row(targetRow);
    for (uint32_t x = 0; x < m_target.width; ++x) {
        const float* c = &accumulator[size_t{x} * 4];
        // Rounded by adding a half and truncating: lround per channel costs more than the rest.
        auto byte = [](float v) { return static_cast<uint32_t>(std::min(std::max(v, 0.0f), 255.0f) + 0.5f); };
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
