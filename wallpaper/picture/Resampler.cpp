#include "wallpaper/picture/Resampler.h"

#include <algorithm>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#define QUILLON_RESAMPLER_SSE2 1
#include <emmintrin.h>
#endif

namespace picture {

// Two passes, both exact integer sums: across, each target pixel of a source row is the weighted
// sum of the source pixels of its span, rounded to kLineBits below the level (16 bits a channel);
// down, each target row is the weighted sum of those rows, rounded to the level. The vector code
// does the same sums with the same rounding, so the two paths agree to the bit.
struct BoxResampler::Kernels {
    // One source row across: 4 channels a target pixel.
    void (*across)(const uint32_t* source, const Span* spans, const int16_t* weights, uint32_t width, uint16_t* line);
    // One target row from `count` rows resampled across, each with its weight.
    void (*blend)(const uint16_t* const* lines, const int16_t* weights, uint32_t count, uint32_t width, uint32_t* out);
    // sums += weight * line, for `values` channel values.
    void (*accumulate)(const uint16_t* line, int16_t weight, uint32_t values, int32_t* sums);
    // One target row from its sums.
    void (*settle)(const int32_t* sums, uint32_t width, uint32_t* out);
};

namespace {

using Span = BoxResampler::Span;
constexpr uint32_t kOne = BoxResampler::kOne;
constexpr uint32_t kAcrossShift = BoxResampler::kWeightBits - BoxResampler::kLineBits;
constexpr uint32_t kAcrossHalf = 1u << (kAcrossShift - 1);
constexpr uint32_t kDownShift = BoxResampler::kWeightBits + BoxResampler::kLineBits;
constexpr uint32_t kDownHalf = 1u << (kDownShift - 1);
// A span of more source rows than this is summed into open target rows instead of blended from
// a ring of kept rows: the ring would grow with the ratio.
constexpr uint32_t kRingLines = 8;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// A target pixel from its four sums (each already holding the rounding half). Premultiplied
// colour never exceeds alpha; the clamp only matters for pixels that were not premultiplied.
inline uint32_t PixelFromSums(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    const uint32_t alpha = std::min<uint32_t>(a >> kDownShift, 255);
    return alpha << 24 | std::min(r >> kDownShift, alpha) << 16 | std::min(g >> kDownShift, alpha) << 8 |
           std::min(b >> kDownShift, alpha);
}

inline void StoreLine(uint16_t* line, uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    line[0] = static_cast<uint16_t>(b >> kAcrossShift);
    line[1] = static_cast<uint16_t>(g >> kAcrossShift);
    line[2] = static_cast<uint16_t>(r >> kAcrossShift);
    line[3] = static_cast<uint16_t>(a >> kAcrossShift);
}

void AcrossPortable(const uint32_t* source, const Span* spans, const int16_t* weights, uint32_t width, uint16_t* line)
{
    for (uint32_t x = 0; x < width; ++x, line += 4) {
        const Span span = spans[x];
        const uint32_t* p = source + span.first;
        const int16_t* w = weights + span.weights;
        if (span.count == 2) { // the usual case of ratios near 1
            const uint32_t p0 = p[0], p1 = p[1];
            const uint32_t w0 = static_cast<uint32_t>(w[0]), w1 = static_cast<uint32_t>(w[1]);
            StoreLine(line, (p0 & 0xFF) * w0 + (p1 & 0xFF) * w1 + kAcrossHalf,
                      ((p0 >> 8) & 0xFF) * w0 + ((p1 >> 8) & 0xFF) * w1 + kAcrossHalf,
                      ((p0 >> 16) & 0xFF) * w0 + ((p1 >> 16) & 0xFF) * w1 + kAcrossHalf,
                      (p0 >> 24) * w0 + (p1 >> 24) * w1 + kAcrossHalf);
            continue;
        }
        uint32_t b = kAcrossHalf, g = kAcrossHalf, r = kAcrossHalf, a = kAcrossHalf;
        for (uint32_t k = 0; k < span.count; ++k) {
            const uint32_t pixel = p[k];
            const uint32_t weight = static_cast<uint32_t>(w[k]);
            b += (pixel & 0xFF) * weight;
            g += ((pixel >> 8) & 0xFF) * weight;
            r += ((pixel >> 16) & 0xFF) * weight;
            a += (pixel >> 24) * weight;
        }
        StoreLine(line, b, g, r, a);
    }
}

// One target pixel blended from `count` lines at pixel x.
inline uint32_t BlendPixel(const uint16_t* const* lines, const int16_t* weights, uint32_t count, uint32_t x)
{
    uint32_t sums[4] = {kDownHalf, kDownHalf, kDownHalf, kDownHalf};
    for (uint32_t j = 0; j < count; ++j) {
        const uint16_t* l = lines[j] + size_t{x} * 4;
        const uint32_t w = static_cast<uint32_t>(weights[j]);
        for (int c = 0; c < 4; ++c)
            sums[c] += l[c] * w;
    }
    return PixelFromSums(sums[0], sums[1], sums[2], sums[3]);
}

void BlendPortable(const uint16_t* const* lines, const int16_t* weights, uint32_t count, uint32_t width, uint32_t* out)
{
    if (count == 1 && weights[0] == static_cast<int16_t>(kOne)) { // a copy of one row (upscaling)
        const uint16_t* l = lines[0];
        constexpr uint32_t kHalf = 1u << (BoxResampler::kLineBits - 1);
        for (uint32_t x = 0; x < width; ++x, l += 4) {
            // (v * kOne + kDownHalf) >> kDownShift, with the factor kOne taken out.
            const uint32_t alpha = std::min<uint32_t>((l[3] + kHalf) >> BoxResampler::kLineBits, 255);
            auto level = [alpha](uint32_t v) { return std::min((v + kHalf) >> BoxResampler::kLineBits, alpha); };
            out[x] = alpha << 24 | level(l[2]) << 16 | level(l[1]) << 8 | level(l[0]);
        }
        return;
    }
    if (count == 2) {
        const uint16_t* l0 = lines[0];
        const uint16_t* l1 = lines[1];
        const uint32_t w0 = static_cast<uint32_t>(weights[0]), w1 = static_cast<uint32_t>(weights[1]);
        for (uint32_t x = 0; x < width; ++x, l0 += 4, l1 += 4)
            out[x] = PixelFromSums(l0[0] * w0 + l1[0] * w1 + kDownHalf, l0[1] * w0 + l1[1] * w1 + kDownHalf,
                                   l0[2] * w0 + l1[2] * w1 + kDownHalf, l0[3] * w0 + l1[3] * w1 + kDownHalf);
        return;
    }
    for (uint32_t x = 0; x < width; ++x)
        out[x] = BlendPixel(lines, weights, count, x);
}

void AccumulatePortable(const uint16_t* line, int16_t weight, uint32_t values, int32_t* sums)
{
    for (uint32_t i = 0; i < values; ++i)
        sums[i] += static_cast<int32_t>(line[i]) * weight;
}

inline uint32_t SettlePixel(const int32_t* s)
{
    return PixelFromSums(static_cast<uint32_t>(s[0]) + kDownHalf, static_cast<uint32_t>(s[1]) + kDownHalf,
                         static_cast<uint32_t>(s[2]) + kDownHalf, static_cast<uint32_t>(s[3]) + kDownHalf);
}

void SettlePortable(const int32_t* sums, uint32_t width, uint32_t* out)
{
    for (uint32_t x = 0; x < width; ++x)
        out[x] = SettlePixel(sums + size_t{x} * 4);
}

const BoxResampler::Kernels kPortable = {AcrossPortable, BlendPortable, AccumulatePortable, SettlePortable};

#ifdef QUILLON_RESAMPLER_SSE2

// The program is built for processors without SSE2, so only these functions may use it, and
// only once the processor has said it has it. Windows keeps a 32-bit stack aligned to 4 bytes
// only; the entry points realign it for the 16-byte spills of vector registers.
#define SSE2_INLINE static inline __attribute__((target("sse2"), always_inline))
#if defined(__i386__)
#define SSE2_ENTRY __attribute__((target("sse2"), force_align_arg_pointer))
#else
#define SSE2_ENTRY __attribute__((target("sse2")))
#endif

// Two 16-bit weights side by side, as the multiply-add pairs them.
SSE2_INLINE __m128i WeightPair(const int16_t* w)
{
    int32_t pair;
    std::memcpy(&pair, w, sizeof(pair));
    return _mm_set1_epi32(pair);
}

SSE2_INLINE __m128i WeightAlone(int16_t w) { return _mm_set1_epi32(static_cast<uint16_t>(w)); }

// One target pixel across: 4 sums of 32 bits, rounded to the line's precision.
SSE2_INLINE __m128i AcrossPixelSse2(const uint32_t* p, const int16_t* w, uint32_t count)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i sum = _mm_set1_epi32(kAcrossHalf);
    uint32_t k = 0;
    for (; k + 1 < count; k += 2) {
        // b0 g0 r0 a0 b1 g1 r1 a1 becomes b0 b1 g0 g1 r0 r1 a0 a1, each pair one multiply-add.
        const __m128i two = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p + k));
        const __m128i paired = _mm_unpacklo_epi8(_mm_unpacklo_epi8(two, _mm_srli_si128(two, 4)), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, WeightPair(w + k)));
    }
    if (k < count) {
        const __m128i one = _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(p[k])), zero);
        sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(one, zero), WeightAlone(w[k])));
    }
    return _mm_srli_epi32(sum, kAcrossShift);
}

SSE2_ENTRY void AcrossSse2(const uint32_t* source, const Span* spans, const int16_t* weights, uint32_t width,
                           uint16_t* line)
{
    uint32_t x = 0;
    for (; x + 1 < width; x += 2) {
        const Span s0 = spans[x], s1 = spans[x + 1];
        const __m128i p0 = AcrossPixelSse2(source + s0.first, weights + s0.weights, s0.count);
        const __m128i p1 = AcrossPixelSse2(source + s1.first, weights + s1.weights, s1.count);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(line + size_t{x} * 4), _mm_packs_epi32(p0, p1));
    }
    if (x < width) {
        const Span s = spans[x];
        const __m128i p = AcrossPixelSse2(source + s.first, weights + s.weights, s.count);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(line + size_t{x} * 4), _mm_packs_epi32(p, p));
    }
}

// Two pixels' sums (with their rounding half) as 8 levels of 16 bits, colours clamped to alpha.
SSE2_INLINE __m128i LevelsSse2(__m128i low, __m128i high)
{
    const __m128i v = _mm_packs_epi32(_mm_srli_epi32(low, kDownShift), _mm_srli_epi32(high, kDownShift));
    const __m128i alpha = _mm_min_epi16(_mm_shufflehi_epi16(_mm_shufflelo_epi16(v, 0xFF), 0xFF), _mm_set1_epi16(255));
    return _mm_min_epi16(v, alpha);
}

// Two pixels (8 values from `at`) blended from the lines.
SSE2_INLINE __m128i BlendTwoSse2(const uint16_t* const* lines, const __m128i* pairs, const int16_t* weights,
                                 uint32_t count, size_t at)
{
    const __m128i zero = _mm_setzero_si128();
    __m128i low = _mm_set1_epi32(kDownHalf);
    __m128i high = low;
    uint32_t j = 0;
    for (; j + 1 < count; j += 2) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[j] + at));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[j + 1] + at));
        low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, b), pairs[j / 2]));
        high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, b), pairs[j / 2]));
    }
    if (j < count) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lines[j] + at));
        const __m128i w = WeightAlone(weights[j]);
        low = _mm_add_epi32(low, _mm_madd_epi16(_mm_unpacklo_epi16(a, zero), w));
        high = _mm_add_epi32(high, _mm_madd_epi16(_mm_unpackhi_epi16(a, zero), w));
    }
    return LevelsSse2(low, high);
}

SSE2_ENTRY void BlendSse2(const uint16_t* const* lines, const int16_t* weights, uint32_t count, uint32_t width,
                          uint32_t* out)
{
    __m128i pairs[kRingLines / 2];
    for (uint32_t j = 0; j + 1 < count; j += 2)
        pairs[j / 2] = WeightPair(weights + j);
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i first = BlendTwoSse2(lines, pairs, weights, count, size_t{x} * 4);
        const __m128i second = BlendTwoSse2(lines, pairs, weights, count, size_t{x} * 4 + 8);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(first, second));
    }
    for (; x < width; ++x)
        out[x] = BlendPixel(lines, weights, count, x);
}

SSE2_ENTRY void AccumulateSse2(const uint16_t* line, int16_t weight, uint32_t values, int32_t* sums)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = WeightAlone(weight);
    uint32_t i = 0;
    for (; i + 8 <= values; i += 8) {
        const __m128i l = _mm_loadu_si128(reinterpret_cast<const __m128i*>(line + i));
        __m128i* s = reinterpret_cast<__m128i*>(sums + i);
        _mm_storeu_si128(s, _mm_add_epi32(_mm_loadu_si128(s), _mm_madd_epi16(_mm_unpacklo_epi16(l, zero), w)));
        _mm_storeu_si128(s + 1,
                         _mm_add_epi32(_mm_loadu_si128(s + 1), _mm_madd_epi16(_mm_unpackhi_epi16(l, zero), w)));
    }
    for (; i < values; ++i)
        sums[i] += static_cast<int32_t>(line[i]) * weight;
}

SSE2_ENTRY void SettleSse2(const int32_t* sums, uint32_t width, uint32_t* out)
{
    const __m128i half = _mm_set1_epi32(kDownHalf);
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i* s = reinterpret_cast<const __m128i*>(sums + size_t{x} * 4);
        const __m128i first = LevelsSse2(_mm_add_epi32(_mm_loadu_si128(s), half),
                                         _mm_add_epi32(_mm_loadu_si128(s + 1), half));
        const __m128i second = LevelsSse2(_mm_add_epi32(_mm_loadu_si128(s + 2), half),
                                          _mm_add_epi32(_mm_loadu_si128(s + 3), half));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(first, second));
    }
    for (; x < width; ++x)
        out[x] = SettlePixel(sums + size_t{x} * 4);
}

const BoxResampler::Kernels kSse2 = {AcrossSse2, BlendSse2, AccumulateSse2, SettleSse2};

#endif

const BoxResampler::Kernels* KernelsFor(ResampleCode code)
{
#ifdef QUILLON_RESAMPLER_SSE2
    if (code == ResampleCode::kFastest && ResamplerHasVectorCode())
        return &kSse2;
#else
    (void)code;
#endif
    return &kPortable;
}

} // namespace

bool ResamplerHasVectorCode()
{
#ifdef QUILLON_RESAMPLER_SSE2
    static const bool has = __builtin_cpu_supports("sse2");
    return has;
#else
    return false;
#endif
}

BoxResampler::BoxResampler(Size target, ResampleCode code) : m_target(target), m_kernels(KernelsFor(code))
{
    m_out.size = target;
    m_out.data.assign(static_cast<size_t>(target.width) * target.height, 0);
}

BoxResampler::Axis BoxResampler::MakeAxis(uint32_t source, uint32_t target, bool pairs)
{
    Axis axis;
    if (source == 0 || target == 0)
        return axis;
    // Source edges on the target's axis in fixed point, i * target * kOne / source rounded to
    // nearest; rounding each edge once makes the weights of every target pixel telescope to
    // exactly kOne. The division is split so that no product overflows 64 bits.
    std::vector<uint64_t> edges(size_t{source} + 1);
    for (uint32_t i = 0; i <= source; ++i) {
        const uint64_t scaled = uint64_t{i} * target;
        const uint64_t whole = scaled / source;
        const uint64_t rest = scaled % source;
        edges[i] = whole * kOne + (rest * kOne * 2 + source) / (2 * uint64_t{source});
    }
    axis.spans.reserve(target);
    uint32_t first = 0;
    for (uint32_t t = 0; t < target; ++t) {
        const uint64_t left = uint64_t{t} * kOne;
        const uint64_t right = left + kOne;
        while (edges[first + 1] <= left)
            ++first;
        Span span{first, 0, static_cast<uint32_t>(axis.weights.size())};
        for (uint32_t i = first; i < source && edges[i] < right; ++i, ++span.count)
            axis.weights.push_back(static_cast<int16_t>(std::min(edges[i + 1], right) - std::max(edges[i], left)));
        if (pairs && span.count % 2 == 1) {
            if (span.first + span.count < source) {
                axis.weights.push_back(0);
                ++span.count;
            } else if (span.first > 0) {
                axis.weights.insert(axis.weights.begin() + span.weights, int16_t{0});
                --span.first;
                ++span.count;
            }
        }
        axis.spans.push_back(span);
    }
    return axis;
}

void BoxResampler::Begin(Size decoded)
{
    m_source = decoded;
    m_nextTarget = 0;
    m_nextSource = 0;
    m_columns = Axis{};
    m_rows = Axis{};
    if (decoded.Empty() || m_target.Empty())
        return;
    m_columns = MakeAxis(decoded.width, m_target.width, true);
    m_rows = MakeAxis(decoded.height, m_target.height, false);
    uint32_t most = 0;
    for (const Span& span : m_rows.spans)
        most = std::max(most, span.count);
    const size_t lineValues = size_t{m_target.width} * 4;
    m_ring = most <= kRingLines;
    if (m_ring) {
        m_lines.assign(lineValues * most, 0);
        m_lineRow.assign(most, kNone);
        m_sums.clear();
    } else {
        m_lines.assign(lineValues, 0);
        m_lineRow.clear();
        m_sums.assign(lineValues * 2, 0);
        m_sumRow[0] = m_sumRow[1] = kNone;
    }
}

uint32_t BoxResampler::LastSource(uint32_t targetRow) const
{
    const Span& span = m_rows.spans[targetRow];
    return span.first + span.count - 1;
}

void BoxResampler::Row(uint32_t y, const uint32_t* pixels)
{
    if (m_rows.spans.empty() || y >= m_source.height || y < m_nextSource)
        return;
    // Target rows that end in rows the file skipped are done, and in the ring they must be
    // blended before this row takes the place of one of theirs.
    CompleteRowsEndingBefore(y);
    const size_t lineValues = size_t{m_target.width} * 4;
    const size_t slot = m_ring ? y % m_lineRow.size() : 0;
    uint16_t* line = m_lines.data() + slot * lineValues;
    m_kernels->across(pixels, m_columns.spans.data(), m_columns.weights.data(), m_target.width, line);
    if (m_ring)
        m_lineRow[slot] = y;
    else
        Accumulate(y, line);
    m_nextSource = y + 1;
    CompleteRowsEndingBefore(y + 1);
}

void BoxResampler::CompleteRowsEndingBefore(uint32_t sourceRow)
{
    while (m_nextTarget < m_target.height && LastSource(m_nextTarget) < sourceRow)
        CompleteRow(m_nextTarget++);
}

void BoxResampler::CompleteRow(uint32_t targetRow)
{
    if (m_ring)
        BlendFromLines(targetRow);
    else
        SettleAccumulator(targetRow);
}

void BoxResampler::BlendFromLines(uint32_t targetRow)
{
    const Span span = m_rows.spans[targetRow];
    const uint16_t* lines[kRingLines];
    int16_t weights[kRingLines];
    uint32_t count = 0;
    const size_t lineValues = size_t{m_target.width} * 4;
    for (uint32_t k = 0; k < span.count; ++k) {
        const uint32_t y = span.first + k;
        const size_t slot = y % m_lineRow.size();
        const int16_t weight = m_rows.weights[span.weights + k];
        if (m_lineRow[slot] != y || weight == 0)
            continue; // a row the file did not deliver adds nothing
        lines[count] = m_lines.data() + slot * lineValues;
        weights[count++] = weight;
    }
    if (count == 0)
        return;
    uint32_t* out = m_out.Row(targetRow);
    // Upscaling repeats a source row over several target rows.
    if (span.count == 1 && targetRow > 0 && m_rows.spans[targetRow - 1].count == 1 &&
        m_rows.spans[targetRow - 1].first == span.first) {
        std::memcpy(out, m_out.Row(targetRow - 1), size_t{m_target.width} * 4);
        return;
    }
    m_kernels->blend(lines, weights, count, m_target.width, out);
}

void BoxResampler::Accumulate(uint32_t sourceRow, const uint16_t* line)
{
    const size_t lineValues = size_t{m_target.width} * 4;
    // The target rows still open that this row reaches; a steep reduction reaches two at most.
    for (uint32_t t = m_nextTarget; t < m_target.height && m_rows.spans[t].first <= sourceRow; ++t) {
        const Span& span = m_rows.spans[t];
        const int16_t weight = m_rows.weights[span.weights + (sourceRow - span.first)];
        if (weight == 0)
            continue;
        int32_t* sums = m_sums.data() + (t & 1) * lineValues;
        if (m_sumRow[t & 1] != t) {
            std::fill(sums, sums + lineValues, 0);
            m_sumRow[t & 1] = t;
        }
        m_kernels->accumulate(line, weight, static_cast<uint32_t>(lineValues), sums);
    }
}

void BoxResampler::SettleAccumulator(uint32_t targetRow)
{
    if (m_sumRow[targetRow & 1] != targetRow)
        return; // no row of the file reached it
    m_kernels->settle(m_sums.data() + (targetRow & 1) * size_t{m_target.width} * 4, m_target.width,
                      m_out.Row(targetRow));
    m_sumRow[targetRow & 1] = kNone;
}

Pixels BoxResampler::Finish()
{
    // Rows the file began but did not finish keep the weight they got.
    if (!m_rows.spans.empty()) {
        while (m_nextTarget < m_target.height && m_rows.spans[m_nextTarget].first < m_nextSource)
            CompleteRow(m_nextTarget++);
    }
    m_lines = {};
    m_sums = {};
    return std::move(m_out);
}

Pixels Resample(const Pixels& source, Size target, ResampleCode code)
{
    BoxResampler resampler(target, code);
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
