// The blend loop over the bytes of three 24-bit sections.
#include "calendar/BlendBytes.h"

namespace calendar {

bool BlendPixelBytes(const uint8_t* sheet, const uint8_t* picture, uint8_t* output, int width, int height,
                     size_t stride, uint32_t weight, uint32_t key, bool keyOn)
{
    if (weight > 255)
        return false;
    const uint32_t inverse = 255 - weight;
    for (int row = 0; row < height; ++row) {
        const uint8_t* a = sheet + stride * static_cast<size_t>(row);
        const uint8_t* b = picture + stride * static_cast<size_t>(row);
        uint8_t* c = output + stride * static_cast<size_t>(row);
        for (int x = 0; x < width; ++x, a += 3, b += 3, c += 3) {
            // Bytes are blue, green, red; read that way the key has a COLORREF's layout.
            const uint32_t colour = static_cast<uint32_t>(a[0]) << 16 | static_cast<uint32_t>(a[1]) << 8 | a[2];
            if (keyOn && colour == key) {
                c[0] = b[0];
                c[1] = b[1];
                c[2] = b[2];
                continue;
            }
            c[0] = static_cast<uint8_t>((b[0] * inverse + a[0] * weight) >> 8);
            c[1] = static_cast<uint8_t>((b[1] * inverse + a[1] * weight) >> 8);
            c[2] = static_cast<uint8_t>((b[2] * inverse + a[2] * weight) >> 8);
        }
    }
    return true;
}

} // namespace calendar
