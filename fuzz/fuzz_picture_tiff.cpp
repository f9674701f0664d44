// The TIFF decoder over any bytes: header, orientation, a scaled decode into the resampler.
#include "fuzz/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::DecodeAll(picture::OpenTiff(picture::Bytes{data, size}));
}
