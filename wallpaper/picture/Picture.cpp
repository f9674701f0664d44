/*
 * Resamples a picture's rows as they are decoded, still in stored axes, and turns only the
 * finished result to the way it shows.
 */
#include "wallpaper/picture/Picture.h"

#include "wallpaper/picture/DecoderCalls.h"
#include "wallpaper/picture/Orientation.h"
#include "wallpaper/picture/Resampler.h"

namespace picture {

Size ShownSize(const Decoder& decoder)
{
    return OrientedSize(decoder.StoredSize(), decoder.Orientation());
}

bool Render(Decoder& decoder, Size shown, Pixels& out)
{
    if (shown.Empty())
        return false;
    const int orientation = decoder.Orientation();
    // With orientation 6, 100x200 shown becomes 200x100 here; Orient swaps the axes back at the
    // end.
    const Size stored = StoredSizeFor(shown, orientation);
    BoxResampler resampler(stored);
    NoteDecode();
    // On failure `out` keeps what it held.
    if (!decoder.Decode(stored, resampler))
        return false;
    out = Orient(resampler.Finish(), orientation);
    return true;
}

} // namespace picture
