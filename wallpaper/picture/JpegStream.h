// One whole JPEG stream decoded at full size, for containers that hold JPEG pieces (TIFF strips
// and tiles), which name their colours outside the stream.
#pragma once

#include "wallpaper/picture/Picture.h"

namespace picture {

enum class JpegColour {
    kAsMarked, // as the stream's markers and component ids say
    kRgb,      // three components that are red, green, blue
    kRgba,     // four components: red, green, blue and unassociated alpha
};

bool DecodeJpegStream(Bytes bytes, JpegColour colour, RowSink& sink);

} // namespace picture
