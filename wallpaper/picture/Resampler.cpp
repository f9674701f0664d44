#include "wallpaper/picture/Resampler.h"

#include <algorithm>
#include <cstring>

#if defined(__i386__) || defined(__x86_64__)
#define QUILLON_RESAMPLER_SSE2 1
#include <emmintrin.h>
#endif

namespace picture {

namespace {

using Span = BoxResampler::Span;
using Window = BoxResampler::Window;

// The columns' spans, and the same as windows for the vector code.
struct Columns {
    const Span* spans;
    const uint32_t* weights;
    const Window* windows;
    const uint16_t* windowWeights;
    bool onePair; // every window is one pair (no target pixel takes more than two source pixels)
};

} // namespace

// Down, then across, in integers. Down, a source row's channel c (8 bits) times its weight w
// (16 bits) contributes floor(c * w / 256) to the line, which so holds 1/256 levels in 16 bits
// (steep reductions sum the exact products and divide once). Across, a line value v times its
// weight w (15 bits) contributes floor(v * w / 65536), in 1/128 levels, and the sum is rounded
// to the level. Each floor loses less than 1/128 level and a short span has few of them, so the
// result stays within a level of the exact mean and a solid colour stays exact. These are the
// sums that the SSE2 unsigned high multiply does directly; the portable code does the very same.
struct BoxResampler::Kernels {
    // `count` source rows down into one line, 4 values a pixel.
    void (*down)(const uint32_t* const* rows, const uint32_t* weights, uint32_t count, uint32_t width, uint16_t* line);
    // sums += weight * row, the weight below 1 << 15.
    void (*accumulate)(const uint32_t* row, uint32_t weight, uint32_t width, int32_t* sums);
    // A line from its sums.
    void (*settle)(const int32_t* sums, uint32_t width, uint16_t* line);
    // A line across into target pixels, each from at most kShortSpan source pixels.
    void (*across)(const uint16_t* line, const Columns& columns, uint32_t width, uint32_t* out);
    // The same for spans of any length: the products are summed exactly, then rounded.
    void (*acrossLong)(const uint16_t* line, const Columns& columns, uint32_t width, uint32_t* out);
};

namespace {

constexpr uint32_t kDownOne = 1u << BoxResampler::kDownBits;
// Spans up to this long sum floored products; longer ones, which would lose too much that way
// and whose weights are all small, sum exact products in 32 bits. Down, the same length bounds
// the ring of kept rows, which would otherwise grow with the ratio.
constexpr uint32_t kShortSpan = 8;
constexpr uint32_t kNone = 0xFFFFFFFFu;

// A target pixel from its four levels; premultiplied colour never exceeds alpha, and the clamp
// only matters for pixels that were not premultiplied.
inline uint32_t PixelFromLevels(uint32_t b, uint32_t g, uint32_t r, uint32_t a)
{
    return a << 24 | std::min(r, a) << 16 | std::min(g, a) << 8 | std::min(b, a);
}

// ---- Portable ------------------------------------------------------------------------------------

inline void DownPixel(const uint32_t* const* rows, const uint32_t* weights, uint32_t count, uint32_t x, uint16_t* out)
{
    uint32_t b = 0, g = 0, r = 0, a = 0;
    for (uint32_t j = 0; j < count; ++j) {
        const uint32_t p = rows[j][x];
        const uint32_t w = weights[j];
        b += ((p & 0xFF) * w) >> 8;
        g += (((p >> 8) & 0xFF) * w) >> 8;
        r += (((p >> 16) & 0xFF) * w) >> 8;
        a += ((p >> 24) * w) >> 8;
    }
    out[0] = static_cast<uint16_t>(b);
    out[1] = static_cast<uint16_t>(g);
    out[2] = static_cast<uint16_t>(r);
    out[3] = static_cast<uint16_t>(a);
}

void DownPortable(const uint32_t* const* rows, const uint32_t* weights, uint32_t count, uint32_t width, uint16_t* line)
{
    if (count == 1 && weights[0] == kDownOne) { // a row as it is: each channel times 256
        for (uint32_t x = 0; x < width; ++x, line += 4) {
            const uint32_t p = rows[0][x];
            line[0] = static_cast<uint16_t>((p & 0xFF) << 8);
            line[1] = static_cast<uint16_t>(p & 0xFF00);
            line[2] = static_cast<uint16_t>((p >> 8) & 0xFF00);
            line[3] = static_cast<uint16_t>((p >> 16) & 0xFF00);
        }
        return;
    }
    // Each row's 256 products floor(c * w / 256) in a table: one lookup a channel instead of a
    // multiply and a shift, for the price of 256 of them a row.
    uint16_t products[kShortSpan][256];
    for (uint32_t j = 0; j < count; ++j)
        for (uint32_t c = 0; c < 256; ++c)
            products[j][c] = static_cast<uint16_t>((c * weights[j]) >> 8);
    if (count == 2) { // the usual case of ratios near 1
        const uint32_t* r0 = rows[0];
        const uint32_t* r1 = rows[1];
        const uint16_t* t0 = products[0];
        const uint16_t* t1 = products[1];
        for (uint32_t x = 0; x < width; ++x, line += 4) {
            const uint32_t p = r0[x], q = r1[x];
            line[0] = static_cast<uint16_t>(t0[p & 0xFF] + t1[q & 0xFF]);
            line[1] = static_cast<uint16_t>(t0[(p >> 8) & 0xFF] + t1[(q >> 8) & 0xFF]);
            line[2] = static_cast<uint16_t>(t0[(p >> 16) & 0xFF] + t1[(q >> 16) & 0xFF]);
            line[3] = static_cast<uint16_t>(t0[p >> 24] + t1[q >> 24]);
        }
        return;
    }
    for (uint32_t x = 0; x < width; ++x, line += 4) {
        uint32_t b = 0, g = 0, r = 0, a = 0;
        for (uint32_t j = 0; j < count; ++j) {
            const uint32_t p = rows[j][x];
            b += products[j][p & 0xFF];
            g += products[j][(p >> 8) & 0xFF];
            r += products[j][(p >> 16) & 0xFF];
            a += products[j][p >> 24];
        }
        line[0] = static_cast<uint16_t>(b);
        line[1] = static_cast<uint16_t>(g);
        line[2] = static_cast<uint16_t>(r);
        line[3] = static_cast<uint16_t>(a);
    }
}

void AccumulatePortable(const uint32_t* row, uint32_t weight, uint32_t width, int32_t* sums)
{
    const int32_t w = static_cast<int32_t>(weight);
    for (uint32_t x = 0; x < width; ++x, sums += 4) {
        const uint32_t p = row[x];
        sums[0] += static_cast<int32_t>(p & 0xFF) * w;
        sums[1] += static_cast<int32_t>((p >> 8) & 0xFF) * w;
        sums[2] += static_cast<int32_t>((p >> 16) & 0xFF) * w;
        sums[3] += static_cast<int32_t>(p >> 24) * w;
    }
}

void SettlePortable(const int32_t* sums, uint32_t width, uint16_t* line)
{
    for (size_t i = 0; i < size_t{width} * 4; ++i)
        line[i] = static_cast<uint16_t>(sums[i] >> 8);
}

// Channel by channel, written out: the compiler keeps four sums in registers, not an array in
// memory, and the 32-bit build has few registers to spare.
inline uint32_t AcrossPixel(const uint16_t* line, const Span& span, const uint32_t* weights)
{
    const uint16_t* v = line + size_t{span.first} * 4;
    const uint32_t* w = weights + span.weights;
    uint32_t b, g, r, a;
    if (span.count == 1) { // the whole weight, 1 << 15: (v * w) >> 16 is v >> 1
        b = v[0] >> 1u;
        g = v[1] >> 1u;
        r = v[2] >> 1u;
        a = v[3] >> 1u;
    } else if (span.count == 2) {
        const uint32_t w0 = w[0], w1 = w[1];
        b = ((v[0] * w0) >> 16) + ((v[4] * w1) >> 16);
        g = ((v[1] * w0) >> 16) + ((v[5] * w1) >> 16);
        r = ((v[2] * w0) >> 16) + ((v[6] * w1) >> 16);
        a = ((v[3] * w0) >> 16) + ((v[7] * w1) >> 16);
    } else {
        b = g = r = a = 0;
        for (uint32_t k = 0; k < span.count; ++k, v += 4) {
            const uint32_t wk = w[k];
            b += (v[0] * wk) >> 16;
            g += (v[1] * wk) >> 16;
            r += (v[2] * wk) >> 16;
            a += (v[3] * wk) >> 16;
        }
    }
    // Rounded from 1/128 levels to the level.
    return PixelFromLevels((b + 64) >> 7, (g + 64) >> 7, (r + 64) >> 7, (a + 64) >> 7);
}

void AcrossPortable(const uint16_t* line, const Columns& columns, uint32_t width, uint32_t* out)
{
    for (uint32_t x = 0; x < width; ++x)
        out[x] = AcrossPixel(line, columns.spans[x], columns.weights);
}

inline uint32_t AcrossLongPixel(const uint16_t* line, const Span& span, const uint32_t* weights)
{
    constexpr uint32_t kShift = 7 + BoxResampler::kAcrossBits;
    uint32_t s[4] = {1u << (kShift - 1), 1u << (kShift - 1), 1u << (kShift - 1), 1u << (kShift - 1)};
    for (uint32_t k = 0; k < span.count; ++k) {
        const uint16_t* v = line + size_t{span.first + k} * 4;
        const uint32_t w = weights[span.weights + k];
        for (int c = 0; c < 4; ++c)
            s[c] += (v[c] >> 1) * w;
    }
    return PixelFromLevels(s[0] >> kShift, s[1] >> kShift, s[2] >> kShift, s[3] >> kShift);
}

void AcrossLongPortable(const uint16_t* line, const Columns& columns, uint32_t width, uint32_t* out)
{
    for (uint32_t x = 0; x < width; ++x)
        out[x] = AcrossLongPixel(line, columns.spans[x], columns.weights);
}

const BoxResampler::Kernels kPortable = {DownPortable, AccumulatePortable, SettlePortable, AcrossPortable,
                                         AcrossLongPortable};

// ---- SSE2 ----------------------------------------------------------------------------------------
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

SSE2_INLINE __m128i Load(const void* p) { return _mm_loadu_si128(static_cast<const __m128i*>(p)); }
SSE2_INLINE __m128i LoadHalf(const void* p) { return _mm_loadl_epi64(static_cast<const __m128i*>(p)); }
SSE2_INLINE void Store(void* p, __m128i v) { _mm_storeu_si128(static_cast<__m128i*>(p), v); }

// Colour levels no higher than their pixel's alpha, for two pixels of 16-bit levels.
SSE2_INLINE __m128i ClampToAlpha(__m128i levels)
{
    return _mm_min_epi16(levels, _mm_shufflehi_epi16(_mm_shufflelo_epi16(levels, 0xFF), 0xFF));
}

SSE2_ENTRY void DownSse2(const uint32_t* const* rows, const uint32_t* weights, uint32_t count, uint32_t width,
                         uint16_t* line)
{
    const __m128i zero = _mm_setzero_si128();
    uint32_t x = 0;
    if (count == 1 && weights[0] == kDownOne) { // a row as it is: each channel times 256
        for (; x + 4 <= width; x += 4) {
            const __m128i p = Load(rows[0] + x);
            Store(line + size_t{x} * 4, _mm_unpacklo_epi8(zero, p));
            Store(line + size_t{x} * 4 + 8, _mm_unpackhi_epi8(zero, p));
        }
    } else {
        __m128i w[kShortSpan];
        for (uint32_t j = 0; j < count; ++j)
            w[j] = _mm_set1_epi16(static_cast<short>(weights[j]));
        for (; x + 4 <= width; x += 4) {
            __m128i low = zero, high = zero;
            for (uint32_t j = 0; j < count; ++j) {
                // (c << 8) * w >> 16 is floor(c * w / 256).
                const __m128i p = Load(rows[j] + x);
                low = _mm_add_epi16(low, _mm_mulhi_epu16(_mm_unpacklo_epi8(zero, p), w[j]));
                high = _mm_add_epi16(high, _mm_mulhi_epu16(_mm_unpackhi_epi8(zero, p), w[j]));
            }
            Store(line + size_t{x} * 4, low);
            Store(line + size_t{x} * 4 + 8, high);
        }
    }
    for (; x < width; ++x)
        DownPixel(rows, weights, count, x, line + size_t{x} * 4);
}

SSE2_ENTRY void AccumulateSse2(const uint32_t* row, uint32_t weight, uint32_t width, int32_t* sums)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i w = _mm_set1_epi32(static_cast<int>(weight)); // (w, 0) pairs: one product a lane
    uint32_t x = 0;
    for (; x + 4 <= width; x += 4) {
        const __m128i p = Load(row + x);
        const __m128i halves[2] = {_mm_unpacklo_epi8(p, zero), _mm_unpackhi_epi8(p, zero)};
        int32_t* s = sums + size_t{x} * 4;
        for (int h = 0; h < 2; ++h, s += 8) {
            Store(s, _mm_add_epi32(Load(s), _mm_madd_epi16(_mm_unpacklo_epi16(halves[h], zero), w)));
            Store(s + 4, _mm_add_epi32(Load(s + 4), _mm_madd_epi16(_mm_unpackhi_epi16(halves[h], zero), w)));
        }
    }
    AccumulatePortable(row + x, weight, width - x, sums + size_t{x} * 4);
}

SSE2_ENTRY void SettleSse2(const int32_t* sums, uint32_t width, uint16_t* line)
{
    // Values up to 65280 do not fit the signed pack: moved down by 32768 and back.
    const __m128i offset = _mm_set1_epi32(32768);
    const __m128i back = _mm_set1_epi16(static_cast<short>(0x8000));
    const size_t values = size_t{width} * 4;
    size_t i = 0;
    for (; i + 8 <= values; i += 8) {
        const __m128i low = _mm_sub_epi32(_mm_srli_epi32(Load(sums + i), 8), offset);
        const __m128i high = _mm_sub_epi32(_mm_srli_epi32(Load(sums + i + 4), 8), offset);
        Store(line + i, _mm_xor_si128(_mm_packs_epi32(low, high), back));
    }
    for (; i < values; ++i)
        line[i] = static_cast<uint16_t>(sums[i] >> 8);
}

// One target pixel across: its terms from the even source pixels of its window in the low half,
// from the odd ones in the high half.
SSE2_INLINE __m128i AcrossHalvesSse2(const uint16_t* line, const Columns& columns, uint32_t x)
{
    const Window& window = columns.windows[x];
    const uint16_t* v = line + size_t{window.first} * 4;
    const uint16_t* w = columns.windowWeights + window.weights;
    __m128i sum = _mm_mulhi_epu16(Load(v), Load(w));
    for (uint32_t k = 1; k < window.pairs; ++k)
        sum = _mm_add_epi16(sum, _mm_mulhi_epu16(Load(v + size_t{k} * 8), Load(w + size_t{k} * 8)));
    return sum;
}

// Two target pixels across as 8 levels of 16 bits.
SSE2_INLINE __m128i AcrossTwoSse2(const uint16_t* line, const Columns& columns, uint32_t x, uint32_t y)
{
    const __m128i a = AcrossHalvesSse2(line, columns, x);
    const __m128i b = AcrossHalvesSse2(line, columns, y);
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
    return ClampToAlpha(_mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(64)), 7));
}

// The same for windows of one pair each, whose weights follow each other 8 by 8.
SSE2_INLINE __m128i AcrossTwoPairsSse2(const uint16_t* line, const Columns& columns, uint32_t x)
{
    const __m128i* w = reinterpret_cast<const __m128i*>(columns.windowWeights) + x;
    const __m128i a = _mm_mulhi_epu16(Load(line + size_t{columns.windows[x].first} * 4), Load(w));
    const __m128i b = _mm_mulhi_epu16(Load(line + size_t{columns.windows[x + 1].first} * 4), Load(w + 1));
    const __m128i sum = _mm_add_epi16(_mm_unpacklo_epi64(a, b), _mm_unpackhi_epi64(a, b));
    return ClampToAlpha(_mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(64)), 7));
}

SSE2_ENTRY void AcrossSse2(const uint16_t* line, const Columns& columns, uint32_t width, uint32_t* out)
{
    uint32_t x = 0;
    if (columns.onePair) {
        for (; x + 4 <= width; x += 4) {
            const __m128i first = AcrossTwoPairsSse2(line, columns, x);
            const __m128i second = AcrossTwoPairsSse2(line, columns, x + 2);
            Store(out + x, _mm_packus_epi16(first, second));
        }
    }
    for (; x + 4 <= width; x += 4) {
        const __m128i first = AcrossTwoSse2(line, columns, x, x + 1);
        const __m128i second = AcrossTwoSse2(line, columns, x + 2, x + 3);
        Store(out + x, _mm_packus_epi16(first, second));
    }
    if (x + 2 <= width) {
        const __m128i two = AcrossTwoSse2(line, columns, x, x + 1);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + x), _mm_packus_epi16(two, two));
        x += 2;
    }
    if (x < width) {
        const __m128i one = AcrossTwoSse2(line, columns, x, x);
        out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(one, one)));
    }
}

SSE2_ENTRY void AcrossLongSse2(const uint16_t* line, const Columns& columns, uint32_t width, uint32_t* out)
{
    constexpr int kShift = 7 + BoxResampler::kAcrossBits;
    const __m128i zero = _mm_setzero_si128();
    for (uint32_t x = 0; x < width; ++x) {
        const Span& span = columns.spans[x];
        const uint32_t* w = columns.weights + span.weights;
        const uint16_t* v = line + size_t{span.first} * 4;
        __m128i sum = _mm_set1_epi32(1 << (kShift - 1));
        uint32_t k = 0;
        for (; k + 1 < span.count; k += 2) {
            // Two source pixels b0 g0 r0 a0 b1 g1 r1 a1 as b0 b1 g0 g1 r0 r1 a0 a1: one multiply-add.
            const __m128i two = _mm_srli_epi16(Load(v + size_t{k} * 4), 1);
            const __m128i paired = _mm_unpacklo_epi16(two, _mm_srli_si128(two, 8));
            sum = _mm_add_epi32(sum, _mm_madd_epi16(paired, _mm_set1_epi32(static_cast<int>(w[k] | w[k + 1] << 16))));
        }
        if (k < span.count) {
            const __m128i one = _mm_srli_epi16(LoadHalf(v + size_t{k} * 4), 1);
            sum = _mm_add_epi32(sum, _mm_madd_epi16(_mm_unpacklo_epi16(one, zero), _mm_set1_epi32(static_cast<int>(w[k]))));
        }
        const __m128i levels = _mm_srli_epi32(sum, kShift);
        const __m128i clamped = ClampToAlpha(_mm_packs_epi32(levels, levels));
        out[x] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(clamped, clamped)));
    }
}

const BoxResampler::Kernels kSse2 = {DownSse2, AccumulateSse2, SettleSse2, AcrossSse2, AcrossLongSse2};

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

uint32_t MostSources(const BoxResampler::Axis& axis)
{
    uint32_t most = 0;
    for (const Span& span : axis.spans)
        most = std::max(most, span.count);
    return most;
}

// The columns as the vector code reads them: source pixels two at a time. An odd span reads one
// pixel past its end with a zero weight, past the source's last pixel too: the line has room.
void MakeWindows(const BoxResampler::Axis& columns, std::vector<Window>& windows, std::vector<uint16_t>& weights)
{
    windows.clear();
    weights.clear();
    for (const Span& span : columns.spans) {
        windows.push_back({span.first, (span.count + 1) / 2, static_cast<uint32_t>(weights.size())});
        for (uint32_t k = 0; k < span.count; k += 2) {
            const uint16_t even = static_cast<uint16_t>(columns.weights[span.weights + k]);
            const uint16_t odd = k + 1 < span.count ? static_cast<uint16_t>(columns.weights[span.weights + k + 1]) : 0;
            weights.insert(weights.end(), 4, even);
            weights.insert(weights.end(), 4, odd);
        }
    }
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
    // Rows join the output as they are done, so that the output is written once, never cleared first.
    m_out.size = target;
    m_out.data.reserve(static_cast<size_t>(target.width) * target.height);
}

BoxResampler::Axis BoxResampler::MakeAxis(uint32_t source, uint32_t target, uint32_t bits)
{
    Axis axis;
    if (source == 0 || target == 0)
        return axis;
    const uint64_t one = uint64_t{1} << bits;
    // Source edges on the target's axis in fixed point, i * target * one / source rounded to
    // nearest; rounding each edge once makes the weights of every target pixel telescope to
    // exactly `one`. The division is split so that no product overflows 64 bits.
    std::vector<uint64_t> edges(size_t{source} + 1);
    for (uint32_t i = 0; i <= source; ++i) {
        const uint64_t scaled = uint64_t{i} * target;
        edges[i] = scaled / source * one + (scaled % source * one * 2 + source) / (2 * uint64_t{source});
    }
    axis.spans.reserve(target);
    uint32_t first = 0;
    for (uint32_t t = 0; t < target; ++t) {
        const uint64_t left = t * one;
        const uint64_t right = left + one;
        while (edges[first + 1] <= left)
            ++first;
        Span span{first, 0, static_cast<uint32_t>(axis.weights.size())};
        for (uint32_t i = first; i < source && edges[i] < right; ++i, ++span.count)
            axis.weights.push_back(static_cast<uint32_t>(std::min(edges[i + 1], right) - std::max(edges[i], left)));
        axis.spans.push_back(span);
    }
    return axis;
}

void BoxResampler::Begin(Size decoded)
{
    m_source = decoded;
    m_nextTarget = 0;
    m_nextSource = 0;
    m_rowHolds = kNone;
    m_columns = Axis{};
    m_rows = Axis{};
    m_out.data.clear();
    if (decoded.Empty() || m_target.Empty() || decoded.width > kMaxSourceSide || decoded.height > kMaxSourceSide)
        return;
    m_columns = MakeAxis(decoded.width, m_target.width, kAcrossBits);
    m_rows = MakeAxis(decoded.height, m_target.height, kDownBits);
    m_shortColumns = MostSources(m_columns) <= kShortSpan;
    if (m_shortColumns)
        MakeWindows(m_columns, m_windows, m_windowWeights);
    m_onePair = m_shortColumns && MostSources(m_columns) <= 2;
    const uint32_t mostRows = MostSources(m_rows);
    m_ring = mostRows <= kShortSpan;
    if (m_ring) {
        m_kept.assign(size_t{decoded.width} * mostRows, 0);
        m_keptRow.assign(mostRows, kNone);
        m_sums.clear();
    } else {
        m_kept.clear();
        m_keptRow.clear();
        m_sums.assign(size_t{decoded.width} * 4 * 2, 0);
        m_sumRow[0] = m_sumRow[1] = kNone;
    }
    m_line.assign((size_t{decoded.width} + 1) * 4, 0);
    m_row.assign(m_target.width, 0);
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
    // made before this row takes the place of one of theirs.
    CompleteRowsEndingBefore(y);
    if (m_ring) {
        const size_t slot = y % m_keptRow.size();
        std::memcpy(m_kept.data() + slot * m_source.width, pixels, size_t{m_source.width} * 4);
        m_keptRow[slot] = y;
    } else {
        Accumulate(y, pixels);
    }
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
    const Span& span = m_rows.spans[targetRow];
    // Enlarging repeats one source row over several target rows.
    const bool repeat = m_ring && span.count == 1 && targetRow > 0 && m_rowHolds == targetRow - 1 &&
                        m_rows.spans[targetRow - 1].count == 1 && m_rows.spans[targetRow - 1].first == span.first;
    if (!repeat) {
        if (!(m_ring ? LineFromKeptRows(targetRow) : LineFromSums(targetRow))) {
            // No row of the file reached it: transparent.
            m_out.data.resize(m_out.data.size() + m_target.width, 0);
            m_rowHolds = kNone;
            return;
        }
        const Columns columns{m_columns.spans.data(), m_columns.weights.data(), m_windows.data(), m_windowWeights.data(),
                                m_onePair};
        (m_shortColumns ? m_kernels->across : m_kernels->acrossLong)(m_line.data(), columns, m_target.width,
                                                                     m_row.data());
    }
    m_out.data.insert(m_out.data.end(), m_row.begin(), m_row.end());
    m_rowHolds = targetRow;
}

bool BoxResampler::LineFromKeptRows(uint32_t targetRow)
{
    const Span& span = m_rows.spans[targetRow];
    const uint32_t* rows[kShortSpan];
    uint32_t weights[kShortSpan];
    uint32_t count = 0;
    for (uint32_t k = 0; k < span.count; ++k) {
        const uint32_t y = span.first + k;
        const size_t slot = y % m_keptRow.size();
        const uint32_t weight = m_rows.weights[span.weights + k];
        if (m_keptRow[slot] != y || weight == 0)
            continue; // a row the file did not deliver adds nothing
        rows[count] = m_kept.data() + slot * m_source.width;
        weights[count++] = weight;
    }
    if (count == 0)
        return false;
    m_kernels->down(rows, weights, count, m_source.width, m_line.data());
    return true;
}

void BoxResampler::Accumulate(uint32_t sourceRow, const uint32_t* pixels)
{
    const size_t values = size_t{m_source.width} * 4;
    // The target rows still open that this row reaches; a steep reduction reaches two at most.
    for (uint32_t t = m_nextTarget; t < m_target.height && m_rows.spans[t].first <= sourceRow; ++t) {
        const Span& span = m_rows.spans[t];
        const uint32_t weight = m_rows.weights[span.weights + (sourceRow - span.first)];
        if (weight == 0)
            continue;
        int32_t* sums = m_sums.data() + (t & 1) * values;
        if (m_sumRow[t & 1] != t) {
            std::fill(sums, sums + values, 0);
            m_sumRow[t & 1] = t;
        }
        m_kernels->accumulate(pixels, weight, m_source.width, sums);
    }
}

bool BoxResampler::LineFromSums(uint32_t targetRow)
{
    if (m_sumRow[targetRow & 1] != targetRow)
        return false;
    m_kernels->settle(m_sums.data() + (targetRow & 1) * size_t{m_source.width} * 4, m_source.width, m_line.data());
    m_sumRow[targetRow & 1] = kNone;
    return true;
}

Pixels BoxResampler::Finish()
{
    // Rows the file began but did not finish keep the weight they got; rows it never reached
    // are transparent.
    if (!m_rows.spans.empty()) {
        while (m_nextTarget < m_target.height && m_rows.spans[m_nextTarget].first < m_nextSource)
            CompleteRow(m_nextTarget++);
    }
    m_out.data.resize(static_cast<size_t>(m_target.width) * m_target.height, 0);
    m_kept = {};
    m_sums = {};
    m_line = {};
    m_row = {};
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
