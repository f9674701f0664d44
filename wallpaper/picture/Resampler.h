// The one resampler of the pipeline: an area (box) average from the decoded size to the target
// size, fed row by row so that only the target and a few rows beside it stay in memory. Each
// target pixel is the mean of the source area it covers, partial source pixels weighted by the
// part they cover; upscaling degenerates to copies with blended seams. Works on premultiplied
// pixels, which is what makes averaging across transparent edges correct.
#pragma once

#include <vector>

#include "wallpaper/picture/Picture.h"

namespace picture {

// Which code does the arithmetic. Both give the same pixels to the bit; the portable code is for
// processors without SSE2 (the program is 32-bit and still runs on them) and for the test that
// holds the two paths to each other.
enum class ResampleCode { kFastest, kPortable };

// Whether kFastest has vector code on this processor (else it runs the portable code).
bool ResamplerHasVectorCode();

class BoxResampler : public RowSink {
public:
    explicit BoxResampler(Size target, ResampleCode code = ResampleCode::kFastest);

    void Begin(Size decoded) override;
    void Row(uint32_t y, const uint32_t* pixels) override;

    // The target pixels: rows the source never delivered are transparent (a truncated file);
    // a row only partly covered keeps the weight it got, so it fades into what is behind.
    Pixels Finish();

    // Weights are fixed-point fractions of one target pixel, kOne for the whole of it; those of
    // one target pixel add up to exactly kOne. 14 bits keep the error of rounding the source
    // edges far below a level even for extreme ratios, and a weight still fits the signed 16
    // bits that the vector multiply-add takes.
    static constexpr uint32_t kWeightBits = 14;
    static constexpr uint32_t kOne = 1u << kWeightBits;
    // A row resampled across holds each channel with this many bits below the level: 255 of
    // them still fit a signed 16-bit lane.
    static constexpr uint32_t kLineBits = 7;

    // The source pixels one target pixel covers along one axis: `count` of them from `first`,
    // their weights at `weights` in the axis' weight table.
    struct Span {
        uint32_t first;
        uint32_t count;
        uint32_t weights;
    };
    struct Axis {
        std::vector<Span> spans; // one per target index
        std::vector<int16_t> weights;
    };
    // `pairs` pads odd spans with a zero weight where the source allows, so that the vector
    // code reads source pixels two at a time.
    static Axis MakeAxis(uint32_t source, uint32_t target, bool pairs);

    // The arithmetic of the passes, one implementation per instruction set.
    struct Kernels;

private:
    uint32_t LastSource(uint32_t targetRow) const;
    void CompleteRowsEndingBefore(uint32_t sourceRow);
    void CompleteRow(uint32_t targetRow);
    void BlendFromLines(uint32_t targetRow);
    void SettleAccumulator(uint32_t targetRow);
    void Accumulate(uint32_t sourceRow, const uint16_t* line);

    Size m_target;
    Size m_source;
    const Kernels* m_kernels;
    Axis m_columns;
    Axis m_rows;
    // Source rows resampled across, 4 channels a pixel. When no target row takes more than a few
    // source rows, the last few are kept in a ring and each target row is blended from them at
    // once; beyond that (steep reductions) each row goes into the sums of the two target rows
    // it can touch, which stay open until their last source row.
    bool m_ring = false;
    std::vector<uint16_t> m_lines;
    std::vector<uint32_t> m_lineRow; // per ring slot, the source row it holds
    std::vector<int32_t> m_sums;     // two rows of sums, for target rows of either parity
    uint32_t m_sumRow[2] = {};       // the target row each holds, or kNone
    uint32_t m_nextTarget = 0;       // target rows before it are done
    uint32_t m_nextSource = 0;       // rows before it were delivered or skipped
    Pixels m_out;
};

// The whole picture resampled in one call (tests, previews).
Pixels Resample(const Pixels& source, Size target, ResampleCode code = ResampleCode::kFastest);

// Opaque pixels: each premultiplied pixel laid over the colour (a COLORREF, 0x00BBGGRR).
void CompositeOver(Pixels& pixels, uint32_t colorref);

} // namespace picture
