// The GIF decoder over any bytes: the first frame's header, a scaled decode into the resampler.
#include "fuzz/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::DecodeAll(picture::OpenGif(picture::Bytes{data, size}));
}
