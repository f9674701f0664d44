// Times the box resampler as the decoders drive it (one row at a time) against the version it
// replaced and against a plain copy of the target's bytes, side by side in one run, and prints the
// ratios. Built natively and for Windows by bench/run.sh.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "wallpaper/picture/Resampler.h"

namespace {

using picture::Pixels;
using picture::RowSink;
using picture::Size;

// ---- The previous version, kept for comparison -------------------------------------------------
// The resampler as it was before the span-based passes: per source pixel a variable list of
// shares, 4 channel multiply-adds in 32 bits each, and every source row multiply-added into the
// 32-bit sums of each target row it touches. Copied unchanged but for its name.
class ReferenceBoxResampler : public RowSink {
public:
    explicit ReferenceBoxResampler(Size target);

    void Begin(Size decoded) override;
    void Row(uint32_t y, const uint32_t* pixels) override;
    Pixels Finish();

private:
    static constexpr uint32_t kWeightBits = 12;
    static constexpr uint32_t kOne = 1u << kWeightBits;
    struct Share {
        uint32_t target;
        uint32_t weight;
    };
    struct Shares {
        std::vector<uint32_t> first;
        std::vector<Share> shares;
        std::vector<uint32_t> lastSource;
    };
    static Shares MakeShares(uint32_t source, uint32_t target);
    void Complete(uint32_t targetRow);

    Size m_target;
    Size m_source;
    Shares m_columns;
    Shares m_rows;
    std::vector<uint32_t> m_line;
    std::vector<std::vector<uint32_t>> m_open;
    uint32_t m_firstOpen = 0;
    Pixels m_out;
};

ReferenceBoxResampler::ReferenceBoxResampler(Size target) : m_target(target)
{
    m_out.size = target;
    m_out.data.assign(static_cast<size_t>(target.width) * target.height, 0);
}

ReferenceBoxResampler::Shares ReferenceBoxResampler::MakeShares(uint32_t source, uint32_t target)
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

void ReferenceBoxResampler::Begin(Size decoded)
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

void ReferenceBoxResampler::Row(uint32_t y, const uint32_t* pixels)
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

void ReferenceBoxResampler::Complete(uint32_t targetRow)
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

Pixels ReferenceBoxResampler::Finish()
{
    while (!m_open.empty() && m_firstOpen < m_target.height)
        Complete(m_firstOpen);
    m_open.clear();
    return std::move(m_out);
}

// ---- The measurement ---------------------------------------------------------------------------

// Photo-like opaque rows: smooth ramps with noise from a fixed linear congruential sequence. A
// decoder hands over each row from a small buffer of its own, so a few distinct rows are cycled
// rather than a whole source held in memory.
constexpr uint32_t kDistinctRows = 16;

std::vector<uint32_t> MakeRows(uint32_t width)
{
    std::vector<uint32_t> rows(size_t{width} * kDistinctRows);
    uint32_t state = 12345u;
    for (uint32_t y = 0; y < kDistinctRows; ++y) {
        for (uint32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const uint32_t noise = state >> 28;
            const uint32_t b = (x * 255 / width + noise) & 0xFF;
            const uint32_t g = (y * 16 + noise * 3) & 0xFF;
            const uint32_t r = ((x + y * 7) / 3 + (state >> 24)) & 0xFF;
            rows[size_t{y} * width + x] = 0xFF000000u | r << 16 | g << 8 | b;
        }
    }
    return rows;
}

template <class Resampler>
Pixels Feed(Resampler& resampler, Size source, const std::vector<uint32_t>& rows)
{
    resampler.Begin(source);
    for (uint32_t y = 0; y < source.height; ++y)
        resampler.Row(y, rows.data() + size_t{y % kDistinctRows} * source.width);
    return resampler.Finish();
}

double Milliseconds(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

// What the compiler cannot see through: the copies and resamplings must really happen.
volatile uint32_t g_sink = 0;

// The largest difference of one channel between two pictures of the same size.
uint32_t LargestDifference(const Pixels& a, const Pixels& b)
{
    uint32_t largest = 0;
    for (size_t i = 0; i < a.data.size(); ++i)
        for (int shift = 0; shift < 32; shift += 8) {
            const int d = static_cast<int>((a.data[i] >> shift) & 0xFF) - static_cast<int>((b.data[i] >> shift) & 0xFF);
            largest = std::max<uint32_t>(largest, static_cast<uint32_t>(std::abs(d)));
        }
    return largest;
}

// Returns false when the new resampler strays more than one level from the previous one.
bool Bench(Size source, Size target, int passes)
{
    const std::vector<uint32_t> rows = MakeRows(source.width);
    const size_t bytes = size_t{target.width} * target.height * 4;
    std::vector<uint8_t> from(bytes, 1);
    std::vector<uint8_t> to(bytes);

    double copyMs = 1e30, previousMs = 1e30, fastestMs = 1e30, portableMs = 1e30;
    uint32_t differs = 0;
    // Interleaved passes, so that all four see the same state of the machine.
    for (int pass = 0; pass < passes; ++pass) {
        auto start = std::chrono::steady_clock::now();
        from[static_cast<size_t>(pass) % bytes] ^= 1;
        std::memcpy(to.data(), from.data(), bytes);
        copyMs = std::min(copyMs, Milliseconds(start));
        g_sink = g_sink + to[bytes / 2];

        start = std::chrono::steady_clock::now();
        ReferenceBoxResampler previous(target);
        const Pixels old = Feed(previous, source, rows);
        previousMs = std::min(previousMs, Milliseconds(start));

        start = std::chrono::steady_clock::now();
        picture::BoxResampler fastest(target, picture::ResampleCode::kFastest);
        const Pixels now = Feed(fastest, source, rows);
        fastestMs = std::min(fastestMs, Milliseconds(start));

        start = std::chrono::steady_clock::now();
        picture::BoxResampler portable(target, picture::ResampleCode::kPortable);
        const Pixels plain = Feed(portable, source, rows);
        portableMs = std::min(portableMs, Milliseconds(start));

        g_sink = g_sink + old.data[bytes / 8] + now.data[bytes / 8] + plain.data[bytes / 8];
        if (pass == 0)
            differs = std::max(LargestDifference(old, now), LargestDifference(old, plain));
    }
    std::printf("resample %ux%u -> %ux%u: memcpy %.2f ms, previous %.2f ms, now %.2f ms (%s), portable %.2f ms\n",
                source.width, source.height, target.width, target.height, copyMs, previousMs, fastestMs,
                picture::ResamplerHasVectorCode() ? "SSE2" : "portable", portableMs);
    std::printf("    now/previous %.2f, portable/previous %.2f; over memcpy: previous %.1f, now %.1f, portable %.1f;"
                " largest difference from previous %u level%s\n",
                fastestMs / previousMs, portableMs / previousMs, previousMs / copyMs, fastestMs / copyMs,
                portableMs / copyMs, differs, differs == 1 ? "" : "s");
    return differs <= 1;
}

} // namespace

int main()
{
    bool close = true;
    close &= Bench({1632, 1224}, {1920, 1080}, 15);
    close &= Bench({2000, 1500}, {1920, 1080}, 15);
    close &= Bench({4000, 3000}, {3840, 2160}, 5);
    close &= Bench({8000, 6000}, {1920, 1080}, 5);
    return close && g_sink != 0xFFFFFFFFu ? 0 : 1;
}
