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

    // Weights are fixed-point fractions of one target pixel, 1 << bits for the whole of it;
    // those of one target pixel add up to exactly that. Down the rows a weight is a 16-bit
    // fraction (the whole, 1 << 16, only ever stands alone), across a 15-bit one: both keep the
    // error of rounding the source edges far below a level even for extreme ratios.
    static constexpr uint32_t kDownBits = 16;
    // The longest source side taken: the tables of an axis grow with its source length (about
    // 12 bytes a pixel), and a header may claim any size. A longer source leaves the target
    // transparent, as a file that delivers no row.
    static constexpr uint32_t kMaxSourceSide = 1u << 21;
    static constexpr uint32_t kAcrossBits = 15;

    // The source pixels one target pixel covers along one axis: `count` of them from `first`,
    // their weights at `weights` in the axis' weight table. The first and last weights are never
    // zero; one in between may be, for a source pixel too thin to count.
    struct Span {
        uint32_t first;
        uint32_t count;
        uint32_t weights;
    };
    struct Axis {
        std::vector<Span> spans; // one per target index
        std::vector<uint32_t> weights;
    };
    static Axis MakeAxis(uint32_t source, uint32_t target, uint32_t bits);

    // A target pixel across as the vector code reads it: its source pixels two at a time from
    // `first`, `pairs` times, each pair with its 8 weights (4 for each pixel) at `weights` in
    // the table of windows' weights; an odd span ends in a zero weight.
    struct Window {
        uint32_t first;
        uint32_t pairs;
        uint32_t weights;
    };

    // The arithmetic of the passes, one implementation per instruction set.
    struct Kernels;

private:
    uint32_t LastSource(uint32_t targetRow) const;
    void CompleteRowsEndingBefore(uint32_t sourceRow);
    void CompleteRow(uint32_t targetRow);
    bool LineFromKeptRows(uint32_t targetRow);
    bool LineFromSums(uint32_t targetRow);
    void Accumulate(uint32_t sourceRow, const uint32_t* pixels);

    Size m_target;
    Size m_source;
    const Kernels* m_kernels;
    Axis m_columns;
    Axis m_rows;
    std::vector<Window> m_windows;
    std::vector<uint16_t> m_windowWeights;
    bool m_shortColumns = false; // no target pixel takes more than a few source pixels across
    bool m_onePair = false;      // nor more than two
    // Down first, on the source's own pixels: when no target row takes more than a few source
    // rows, the last few are kept in a ring and each target row is made from them at once; beyond
    // that (steep reductions) each row goes into the sums of the two target rows it can touch,
    // which stay open until their last source row. Then the one line across.
    bool m_ring = false;
    std::vector<uint32_t> m_kept;
    std::vector<uint32_t> m_keptRow; // per ring slot, the source row it holds
    std::vector<int32_t> m_sums;     // two rows of sums, for target rows of either parity
    uint32_t m_sumRow[2] = {};       // the target row each holds, or kNone
    std::vector<uint16_t> m_line;    // a target row down, at the source's width (and a pixel more)
    std::vector<uint32_t> m_row;     // a target row done, before it joins the output
    uint32_t m_rowHolds = 0;         // the target row m_row holds, or kNone
    uint32_t m_nextTarget = 0;       // target rows before it are done
    uint32_t m_nextSource = 0;       // rows before it were delivered or skipped
    Pixels m_out;                    // the rows done so far
};

// The whole picture resampled in one call (tests, previews).
Pixels Resample(const Pixels& source, Size target, ResampleCode code = ResampleCode::kFastest);

// Opaque pixels: each premultiplied pixel laid over the colour (a COLORREF, 0x00BBGGRR).
void CompositeOver(Pixels& pixels, uint32_t colorref);

} // namespace picture
