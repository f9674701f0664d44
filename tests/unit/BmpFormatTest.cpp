// The BMP file header and row sizes of the wallpaper file.
#include <gtest/gtest.h>

#include "wallpaper/BmpFormat.h"

using namespace wallpaper;

namespace {

// The top byte is widened to unsigned before the shift; as an int, a byte from 0x80 up would be
// shifted into the sign bit.
uint32_t Read32(const uint8_t* at) { return at[0] | at[1] << 8 | at[2] << 16 | static_cast<uint32_t>(at[3]) << 24; }

TEST(BmpFormat, RowSizes)
{
    EXPECT_EQ(BmpRowSize(3200, 32), 12800u);
    EXPECT_EQ(BmpRowSize(1366, 24), 4100u); // 4098 padded
    EXPECT_EQ(BmpRowSize(1, 24), 4u);
    // Rows are padded to a multiple of four bytes: 3 x 2 = 6 becomes 8.
    EXPECT_EQ(BmpRowSize(3, 16), 8u);
    EXPECT_EQ(BmpRowSize(0, 32), 0u);
}

TEST(BmpFormat, FileHeaderFields)
{
    const uint32_t imageSize = BmpRowSize(3200, 32) * 1080;
    const auto header = BmpFileHeader(imageSize);
    EXPECT_EQ(header[0], 0x42);
    EXPECT_EQ(header[1], 0x4D);
    // 12800 x 1080 = 13824000 bytes of pixels and 54 of headers.
    EXPECT_EQ(Read32(&header[2]), 13824054u);
    EXPECT_EQ(header[6] | header[7] << 8 | header[8] << 16 | header[9] << 24, 0);
    EXPECT_EQ(Read32(&header[10]), 54u);
}

} // namespace
