// The orientation tag (0x0112) of an EXIF block: the TIFF structure that a JPEG's APP1 carries
// after "Exif\0\0", a PNG's eXIf chunk and a WebP's EXIF chunk hold as it is.
#pragma once

#include <cstddef>
#include <cstdint>

namespace picture {

// 1..8 as stored in IFD0; 1 when the block is damaged, names none or names a value outside 1..8.
int ExifOrientation(const uint8_t* tiff, size_t size);

// The same for a JPEG APP1 payload, which starts with "Exif\0\0"; 1 for any other APP1.
int ExifOrientationOfApp1(const uint8_t* payload, size_t size);

} // namespace picture
