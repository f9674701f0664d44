// A part of a picture at a size: what "Fill" draws, the part with the cell's shape cut from the
// middle of the picture.
#pragma once

#include "wallpaper/picture/Orientation.h"
#include "wallpaper/picture/Picture.h"

namespace picture {

// The part `area` of the picture as it shows (orientation applied, the part in shown pixels) at
// exactly `target` pixels. Decoded at the smallest size offered at which the part still covers the
// target, only the part's rows and columns handed to the one resampler. False when the part is
// empty or not inside the picture, or the decoder gives no row.
bool RenderArea(Decoder& decoder, Area area, Size target, Pixels& out);

// The size the whole stored picture must be decoded to at least, so that its part `stored`
// covers `target` (both stored coordinates): the full size at most.
Size CoveringDecode(Size storedSize, Area stored, Size target);

// The decoded rows of the stored part only, its corner at (0, 0), for another sink. The part is
// given in the stored size's pixels and taken proportionally from whatever size the decoder gives.
class AreaSink : public RowSink {
public:
    AreaSink(Area stored, Size storedSize, RowSink& inner) : m_stored(stored), m_storedSize(storedSize), m_inner(inner) {}
    void Begin(Size decoded) override;
    void Row(uint32_t y, const uint32_t* pixels) override;

private:
    Area m_stored;
    Size m_storedSize;
    RowSink& m_inner;
    Area m_decoded; // the part in the decoded pixels
};

} // namespace picture
