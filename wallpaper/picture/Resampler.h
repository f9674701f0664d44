// The one resampler of the pipeline: an area (box) average from the decoded size to the target
// size, fed row by row so that only the target and a few accumulator rows stay in memory. Each
// target pixel is the mean of the source area it covers, partial source pixels weighted by the
// part they cover; upscaling degenerates to copies with blended seams. Works on premultiplied
// pixels, which is what makes averaging across transparent edges correct.
#pragma once

#include <vector>

#include "wallpaper/picture/Picture.h"

namespace picture {

class BoxResampler : public RowSink {
public:
    explicit BoxResampler(Size target);

    void Begin(Size decoded) override;
    void Row(uint32_t y, const uint32_t* pixels) override;

    // The target pixels: rows the source never delivered are transparent (a truncated file);
    // a row only partly covered keeps the weight it got, so it fades into what is behind.
    Pixels Finish();

private:
    struct Share {
        uint32_t target;
        float weight;
    };
    // For each source index, the target indices it covers and how much of each (in target units).
    struct Shares {
        std::vector<uint32_t> first; // per source index, its first share; one more at the end
        std::vector<Share> shares;
        std::vector<uint32_t> lastSource; // per target index, the last source index touching it
    };
    static Shares MakeShares(uint32_t source, uint32_t target);
    void Complete(uint32_t targetRow);

    Size m_target;
    Size m_source;
    Shares m_columns;
    Shares m_rows;
    std::vector<float> m_line;             // one source row resampled across, 4 floats a pixel
    std::vector<std::vector<float>> m_open; // accumulators of target rows from m_firstOpen on
    uint32_t m_firstOpen = 0;
    Pixels m_out;
};

// The whole picture resampled in one call (tests, previews).
Pixels Resample(const Pixels& source, Size target);

// Opaque pixels: each premultiplied pixel laid over the colour (a COLORREF, 0x00BBGGRR).
void CompositeOver(Pixels& pixels, uint32_t colorref);

} // namespace picture
