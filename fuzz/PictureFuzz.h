// What every picture decoder target does with a decoder it opened: read its sizes, decode at a
// small size and at the stored size (bounded, so that a huge header does not exhaust memory), and a
// part of it at a small size.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "wallpaper/picture/Orientation.h"
#include "wallpaper/picture/Picture.h"
#include "wallpaper/picture/RenderArea.h"

namespace fuzz {

inline int DecodeAll(std::unique_ptr<picture::Decoder> decoder)
{
    if (!decoder)
        return 0;
    const picture::Size shown = picture::ShownSize(*decoder);
    picture::Pixels pixels;
    picture::Render(*decoder, picture::Size{7, 5}, pixels);
    if (uint64_t{shown.width} * shown.height <= 1u << 20)
        picture::Render(*decoder, shown, pixels);
    // "Fill"'s cut: the middle third of the picture, as its part is taken from what a damaged
    // file delivers.
    if (shown.width >= 3 && shown.height >= 3)
        picture::RenderArea(*decoder, picture::Area{shown.width / 3, shown.height / 3, shown.width / 3, shown.height / 3},
                            picture::Size{5, 7}, pixels);
    return 0;
}

} // namespace fuzz
