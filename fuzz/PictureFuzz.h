// What every picture decoder target does with a decoder it opened: read its sizes, decode at a
// small size and at the stored size (bounded, so that a huge header does not exhaust memory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "wallpaper/picture/Orientation.h"
#include "wallpaper/picture/Picture.h"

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
    return 0;
}

} // namespace fuzz
