// The colour-table BMP decoder over any bytes: header, a scaled decode into the resampler.
#include "fuzz/PictureFuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    return fuzz::DecodeAll(picture::OpenPaletteBmp(picture::Bytes{data, size}));
}
