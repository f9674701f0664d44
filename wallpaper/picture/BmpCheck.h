// What a BMP's headers promise, checked against the file before any decoder sees it: a pixel
// offset or a pixel array reaching past the end of the file made the platform's reader crash.
// Also turns a header-less DIB (an info header at offset 0) into a BMP the platform reads.
#pragma once

#include <cstdint>
#include <vector>

#include "wallpaper/picture/Picture.h"

namespace picture {

enum class BmpVerdict {
    kNotBmp,  // neither "BM" nor a DIB info header: some other format
    kSound,   // the headers fit inside the file
    kDamaged, // a BMP whose headers point outside the file, or that names no picture
};

// `size`, when given, receives the picture's size from a sound BMP's or DIB's header (rows
// counted whichever way they are stored); it is left as it was for any other verdict.
BmpVerdict CheckBmp(Bytes bytes, Size* size = nullptr);

// A header-less DIB (40-, 108- or 124-byte info header at offset 0) as a whole BMP file: a file
// header in front. Empty when the bytes are not such a DIB.
std::vector<uint8_t> DibAsBmp(Bytes bytes);

} // namespace picture
