// Tests for the resource generator: the .ico and .bmp files parse as Windows reads them and show what they should.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "resources/tools/Resgen.h"

namespace {

using Bytes = std::vector<std::uint8_t>;
using resgen::Colour;

// A decoded picture, top row first, independent of resgen::Image so the decoder checks the encoder.
struct Picture {
    int width = 0;
    int height = 0;
    std::vector<Colour> pixels;  // 0xAARRGGBB
    // The index is row-major, and only the vector's own bounds are checked. At width 16, At(16, 0)
    // would quietly return pixel (0, 1), so callers must keep x inside the row themselves.
    Colour At(int x, int y) const { return pixels.at(static_cast<std::size_t>(y * width + x)); }
};

// Little-endian, as both file formats store their numbers: bytes 28 00 (hex) give 40. Reading
// through at() makes a truncated file throw instead of reading past its end.
std::uint32_t U16(const Bytes& b, std::size_t at) { return b.at(at) | (static_cast<std::uint32_t>(b.at(at + 1)) << 8); }
// U16 already returns 32 bits, so the high half can be shifted by 16 without losing bits.
std::uint32_t U32(const Bytes& b, std::size_t at) { return U16(b, at) | (U16(b, at + 2) << 16); }
// Heights and widths in the bitmap header are signed. A top-down bitmap has a negative height,
// which must show up as negative here for ParseBmp to refuse it.
std::int32_t S32(const Bytes& b, std::size_t at) { return static_cast<std::int32_t>(U32(b, at)); }

// The generator runs once, on the first call, and the tests share the result, so the returned
// reference stays valid after the call. An unknown name records a failure and yields an empty
// file, which the parsers then stop on at their first size check.
const Bytes& Output(const std::string& name) {
    static const std::vector<resgen::OutputFile> outputs = resgen::AllOutputs();
    for (const auto& file : outputs) {
        if (file.name == name) return file.bytes;
    }
    static const Bytes none;
    ADD_FAILURE() << "no output named " << name;
    return none;
}

// Days below ten are padded to two digits: 7 gives day07.ico, 12 gives day12.ico.
std::string DayName(int day) { return (day < 10 ? "day0" : "day") + std::to_string(day) + ".ico"; }

// Reads an icon the way the Windows loader does and checks every size and offset on the way.
void ParseIco(const Bytes& file, std::vector<Picture>* images) {
    // A fatal assertion returns from this function only. The caller carries on with the images
    // decoded so far, so it has to check for the failure or for the number of images.
    ASSERT_GE(file.size(), 6u);
    EXPECT_EQ(U16(file, 0), 0u);
    EXPECT_EQ(U16(file, 2), 1u) << "type must be icon";
    const std::uint32_t count = U16(file, 4);
    // Fatal because expectedSizes below has exactly two elements and is indexed by the entry
    // number.
    ASSERT_EQ(count, 2u);
    ASSERT_GE(file.size(), 6u + 16u * count);
    // The first image starts right after the header and the two directory entries, at 6 + 16 * 2 =
    // 38. Each pass adds the image's size, so the second is expected at 38 + 1128 = 1166.
    std::uint32_t expectedOffset = 6 + 16 * count;
    const int expectedSizes[] = {16, 32};
    for (std::uint32_t i = 0; i < count; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        const std::size_t entry = 6 + 16 * i;
        const int w = file.at(entry);
        const int h = file.at(entry + 1);
        EXPECT_EQ(w, expectedSizes[i]);
        EXPECT_EQ(h, expectedSizes[i]);
        EXPECT_EQ(file.at(entry + 2), 0) << "colour count";
        EXPECT_EQ(file.at(entry + 3), 0) << "reserved";
        EXPECT_EQ(U16(file, entry + 4), 1u) << "planes";
        EXPECT_EQ(U16(file, entry + 6), 32u) << "bit count";
        const std::uint32_t bytes = U32(file, entry + 8);
        const std::uint32_t offset = U32(file, entry + 12);
        // Mask rows hold one bit per pixel and are padded to whole 32-bit units. Both 16 and 32
        // pixels therefore need 4 bytes; at 16 pixels half of the row is padding.
        const std::uint32_t maskStride = static_cast<std::uint32_t>((w + 31) / 32 * 4);
        // Header, colour pixels and mask together: 40 + 1024 + 64 = 1128 bytes at 16 pixels, 40 +
        // 4096 + 128 = 4264 at 32. The pixel loops below compute their positions from these sizes,
        // so a mismatch ends the parse.
        ASSERT_EQ(bytes, 40u + static_cast<std::uint32_t>(w * h * 4) + maskStride * static_cast<std::uint32_t>(h));
        ASSERT_EQ(offset, expectedOffset) << "images must follow the directory back to back";
        ASSERT_LE(static_cast<std::size_t>(offset) + bytes, file.size());
        expectedOffset += bytes;

        EXPECT_EQ(U32(file, offset), 40u) << "biSize";
        EXPECT_EQ(S32(file, offset + 4), w);
        EXPECT_EQ(S32(file, offset + 8), 2 * h) << "height counts XOR image and AND mask";
        EXPECT_EQ(U16(file, offset + 12), 1u);
        EXPECT_EQ(U16(file, offset + 14), 32u);
        EXPECT_EQ(U32(file, offset + 16), 0u) << "BI_RGB";

        Picture picture{w, h, std::vector<Colour>(static_cast<std::size_t>(w * h))};
        // At 32 bits per pixel without compression there is no palette, so the pixels follow the
        // 40-byte header directly, and the mask follows the pixels.
        const std::size_t xorAt = offset + 40;
        const std::size_t andAt = xorAt + static_cast<std::size_t>(w * h * 4);
        for (int y = 0; y < h; ++y) {
            const int fileRow = h - 1 - y;  // bottom-up
            for (int x = 0; x < w; ++x) {
                const std::size_t p = xorAt + static_cast<std::size_t>((fileRow * w + x) * 4);
                // The bytes are stored blue, green, red, alpha. Each is widened before its shift,
                // because a byte would otherwise be promoted to signed int and an alpha of 0xFF
                // would not fit after moving up 24 bits.
                const Colour c = (static_cast<Colour>(file.at(p + 3)) << 24) |
                                 (static_cast<Colour>(file.at(p + 2)) << 16) |
                                 (static_cast<Colour>(file.at(p + 1)) << 8) | file.at(p);
                // The leftmost pixel is the highest bit of its byte: x = 10 is read from byte 1
                // with a shift of 5.
                const bool masked =
                    (file.at(andAt + fileRow * maskStride + static_cast<std::size_t>(x / 8)) >> (7 - x % 8)) & 1;
                // Systems that ignore alpha draw via the mask, so the two must agree.
                EXPECT_EQ(masked, (c >> 24) == 0) << "mask disagrees with alpha at " << x << "," << y;
                // Where the mask bit is set, mask drawing keeps the screen pixel and XORs the
                // colour onto it. Anything but zero would tint the background.
                if (masked) {
                    EXPECT_EQ(c, 0u) << "transparent pixel must be black in the XOR image";
                }
                picture.pixels[static_cast<std::size_t>(y * w + x)] = c;
            }
            // Checks the bits beyond the image width: 16 to 31 for the small image. At 32 pixels
            // the row is full and the loop does not run.
            for (std::uint32_t pad = static_cast<std::uint32_t>(w); pad < maskStride * 8; ++pad) {
                EXPECT_EQ((file.at(andAt + fileRow * maskStride + pad / 8) >> (7 - pad % 8)) & 1, 0) << "mask padding";
            }
        }
        images->push_back(picture);
    }
    // By now expectedOffset is the end of the second image, 38 + 1128 + 4264 = 5430 for a correct
    // file.
    EXPECT_EQ(expectedOffset, file.size()) << "trailing bytes after the last image";
}

// Decodes an uncompressed 24-bit bitmap. The 54 bytes are the 14-byte file header plus the 40-byte
// info header. The picture is assigned only after the last fatal check, so a failed parse leaves
// the caller's picture as it was.
void ParseBmp(const Bytes& file, Picture* picture) {
    ASSERT_GE(file.size(), 54u);
    EXPECT_EQ(file[0], 'B');
    EXPECT_EQ(file[1], 'M');
    EXPECT_EQ(U32(file, 2), file.size()) << "bfSize";
    EXPECT_EQ(U32(file, 6), 0u) << "reserved";
    ASSERT_EQ(U32(file, 10), 54u) << "bfOffBits";
    EXPECT_EQ(U32(file, 14), 40u) << "biSize";
    const int w = S32(file, 18);
    const int h = S32(file, 22);
    // Fatal, as the width and height go on to size the pixel vector and bound the loops.
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0) << "rows must be bottom-up";
    EXPECT_EQ(U16(file, 26), 1u);
    EXPECT_EQ(U16(file, 28), 24u);
    EXPECT_EQ(U32(file, 30), 0u) << "BI_RGB";
    // Rows are rounded up to a multiple of 4 bytes: 11 pixels take 33 bytes and are stored in 36,
    // while 28 pixels take 84 and need no padding.
    const std::size_t stride = static_cast<std::size_t>((w * 3 + 3) / 4 * 4);
    EXPECT_EQ(U32(file, 34), stride * static_cast<std::size_t>(h)) << "biSizeImage";
    ASSERT_EQ(file.size(), 54 + stride * static_cast<std::size_t>(h));
    *picture = Picture{w, h, std::vector<Colour>(static_cast<std::size_t>(w * h))};
    for (int y = 0; y < h; ++y) {
        // The file's first row is the bottom of the picture, so picture row 0 is read from file
        // row h - 1.
        const std::size_t row = 54 + stride * static_cast<std::size_t>(h - 1 - y);
        for (int x = 0; x < w; ++x) {
            const std::size_t p = row + static_cast<std::size_t>(x * 3);
            picture->pixels[static_cast<std::size_t>(y * w + x)] =
                resgen::Rgb(file.at(p + 2), file.at(p + 1), file.at(p));
        }
        for (std::size_t pad = static_cast<std::size_t>(w) * 3; pad < stride; ++pad) EXPECT_EQ(file.at(row + pad), 0);
    }
}

// May return fewer than two images when the parse fails, so check the size before indexing the
// result.
std::vector<Picture> DayImages(int day) {
    std::vector<Picture> images;
    ParseIco(Output(DayName(day)), &images);
    return images;
}

TEST(Resgen, WritesExactlyTheFilesTheResourceScriptNames) {
    // Comparing whole sets catches a missing file as well as a surplus one: 8 fixed names plus 31
    // days make 39.
    std::set<std::string> expected = {
        "app.ico",           "tree.bmp",          "arrow_up_black.bmp", "arrow_down_black.bmp", "arrow_down_grey.bmp",
        "arrow_up_grey.bmp", "desktop_empty.bmp", "desktop_icons.bmp"};
    for (int day = 1; day <= 31; ++day) expected.insert(DayName(day));
    std::set<std::string> actual;
    for (const auto& file : resgen::AllOutputs()) {
        // The set alone would swallow a duplicate name, so the insert result is checked too.
        EXPECT_TRUE(actual.insert(file.name).second) << "written twice: " << file.name;
        EXPECT_FALSE(file.bytes.empty()) << file.name;
    }
    EXPECT_EQ(actual, expected);
}

TEST(Resgen, EveryIconParses) {
    std::vector<std::string> names = {"app.ico"};
    for (int day = 1; day <= 31; ++day) names.push_back(DayName(day));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        std::vector<Picture> images;
        // Without this wrapper a fatal failure inside ParseIco would not stop the test, and the
        // loop below would run on a partial list.
        ASSERT_NO_FATAL_FAILURE(ParseIco(Output(name), &images));
        for (const Picture& image : images) {
            // Any alpha above zero counts, so partly transparent pixels are included. A 16-pixel
            // image needs at least 129 of its 256.
            const auto opaque =
                std::count_if(image.pixels.begin(), image.pixels.end(), [](Colour c) { return c >> 24; });
            EXPECT_GT(opaque, image.width * image.height / 2) << image.width << "px image is mostly empty";
        }
    }
}

TEST(Resgen, EveryBitmapHeaderMatchesItsPixels) {
    struct Case {
        const char* name;
        int width;
        int height;
    };
    const Case cases[] = {
        {"tree.bmp", 119, 16},           {"arrow_up_black.bmp", 11, 11}, {"arrow_down_black.bmp", 11, 11},
        {"arrow_down_grey.bmp", 11, 11}, {"arrow_up_grey.bmp", 11, 11},  {"desktop_empty.bmp", 28, 22},
        {"desktop_icons.bmp", 28, 22},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        ASSERT_NO_FATAL_FAILURE(ParseBmp(Output(c.name), &picture));
        EXPECT_EQ(picture.width, c.width);
        EXPECT_EQ(picture.height, c.height);
    }
}

TEST(Resgen, TreeStripHasSevenDistinctDrawingsOnPureWhite) {
    Picture strip;
    ASSERT_NO_FATAL_FAILURE(ParseBmp(Output("tree.bmp"), &strip));
    ASSERT_EQ(strip.width, resgen::kTreeImageWidth * resgen::kTreeImageCount);
    ASSERT_EQ(strip.height, resgen::kTreeImageHeight);
    const Colour white = resgen::kTreeMaskColour;
    ASSERT_EQ(white, resgen::Rgb(0xFF, 0xFF, 0xFF));
    // Indexed by cell number, so it needs a name for each of the kTreeImageCount cells, in strip
    // order.
    const char* names[] = {"open folder", "closed folder", "removable", "fixed", "network", "cd-rom", "ram disk"};
    std::vector<std::vector<Colour>> cells;
    for (int i = 0; i < resgen::kTreeImageCount; ++i) {
        SCOPED_TRACE(names[i]);
        const int left = i * resgen::kTreeImageWidth;
        const int w = resgen::kTreeImageWidth;
        const int h = resgen::kTreeImageHeight;
        std::vector<Colour> cell;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) cell.push_back(strip.At(left + x, y));
        }
        EXPECT_EQ(cell.front(), white) << "top-left corner is where the mask colour is sampled";
        EXPECT_GT(std::count_if(cell.begin(), cell.end(), [&](Colour c) { return c != white; }), 20);

        // White inside a drawing would punch a hole through it, so every white pixel must be background
        // that reaches the edge of its cell.
        std::vector<bool> reached(cell.size(), false);
        // Flood fill from the border: the white edge pixels are the seeds, and whatever white they
        // cannot reach is enclosed by the drawing.
        std::vector<int> todo;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                if ((x == 0 || y == 0 || x == w - 1 || y == h - 1) &&
                    cell[static_cast<std::size_t>(y * w + x)] == white) {
                    reached[static_cast<std::size_t>(y * w + x)] = true;
                    todo.push_back(y * w + x);
                }
            }
        }
        while (!todo.empty()) {
            const int at = todo.back();
            todo.pop_back();
            const int x = at % w;
            const int y = at / w;
            // Only the four direct neighbours are followed. White that touches the background just
            // at a corner still counts as enclosed.
            const int next[4][2] = {{x + 1, y}, {x - 1, y}, {x, y + 1}, {x, y - 1}};
            for (const auto& n : next) {
                // The bounds are tested on x and y before the index is formed; x = -1 would
                // otherwise land on the last pixel of the row above.
                if (n[0] < 0 || n[1] < 0 || n[0] >= w || n[1] >= h) continue;
                const std::size_t k = static_cast<std::size_t>(n[1] * w + n[0]);
                if (!reached[k] && cell[k] == white) {
                    // Marked when pushed, not when popped, so a pixel enters the list at most once
                    // and the loop ends.
                    reached[k] = true;
                    todo.push_back(n[1] * w + n[0]);
                }
            }
        }
        for (std::size_t k = 0; k < cell.size(); ++k) {
            if (cell[k] == white) {
                EXPECT_TRUE(reached[k]) << "enclosed white at " << k % w << "," << k / w;
            }
        }
        // Comparing with the earlier cells only is enough to cover each pair once.
        for (std::size_t j = 0; j < cells.size(); ++j) EXPECT_NE(cell, cells[j]) << "same as " << names[j];
        cells.push_back(cell);
    }
}

TEST(Resgen, EveryDayIconDiffersFromEveryOther) {
    std::vector<std::vector<Picture>> days;
    for (int day = 1; day <= 31; ++day) {
        SCOPED_TRACE(DayName(day));
        days.push_back(DayImages(day));
        // The comparison below indexes both sizes, so a day whose icon failed to parse must end
        // the test here.
        ASSERT_EQ(days.back().size(), 2u);
    }
    // Index 0 is the 16-pixel image and 1 the 32-pixel one, the order ParseIco insists on. Each
    // size is compared by itself, over 31 * 30 / 2 = 465 pairs of days.
    for (int size = 0; size < 2; ++size) {
        for (std::size_t a = 0; a < days.size(); ++a) {
            for (std::size_t b = a + 1; b < days.size(); ++b) {
                EXPECT_NE(days[a][static_cast<std::size_t>(size)].pixels,
                          days[b][static_cast<std::size_t>(size)].pixels)
                    << "day " << a + 1 << " and day " << b + 1 << " look the same at " << (size ? 32 : 16) << "px";
            }
        }
    }
}

// Opaque and light: the page or its shading, but not the header, the outline or the transparent corners.
bool IsPaper(Colour c) {
    return (c >> 24) == 0xFF && (c & 0xFF) >= 0xC0 && ((c >> 8) & 0xFF) >= 0xC0 && ((c >> 16) & 0xFF) >= 0xC0;
}

// The digits must sit wholly on the page: a clear pixel of paper all round them (so nothing is cut off at
// the icon's edge or runs into the header), and one separate group of columns per digit.
TEST(Resgen, DayDigitsSitInsideThePage) {
    for (int day = 1; day <= 31; ++day) {
        for (const Picture& image : DayImages(day)) {
            SCOPED_TRACE(DayName(day) + " at " + std::to_string(image.width) + "px");
            // The bounding box starts inside out, so the first ink pixel sets all four sides. If
            // there is no ink, right stays at -1, which the first assertion below detects.
            int left = image.width, right = -1, top = image.height, bottom = -1;
            std::vector<bool> inkColumn(static_cast<std::size_t>(image.width), false);
            for (int y = 0; y < image.height; ++y) {
                for (int x = 0; x < image.width; ++x) {
                    // Only the exact digit colour is ink. A blended edge pixel is not, and fails
                    // the paper check if it lies dark on the ring around the digits.
                    if (image.At(x, y) != resgen::kDayDigitColour) continue;
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = std::max(bottom, y);
                    inkColumn[static_cast<std::size_t>(x)] = true;
                }
            }
            ASSERT_GE(right, 0) << "no digit ink";
            // These four limits leave room for the one-pixel ring read below. They must be fatal,
            // because At would wrap into a neighbouring row or throw.
            ASSERT_GE(left, 1);
            ASSERT_GE(top, 1);
            ASSERT_LE(right, image.width - 2);
            ASSERT_LE(bottom, image.height - 2);
            for (int x = left - 1; x <= right + 1; ++x) {
                EXPECT_TRUE(IsPaper(image.At(x, top - 1))) << "above the digits at x=" << x;
                EXPECT_TRUE(IsPaper(image.At(x, bottom + 1))) << "below the digits at x=" << x;
            }
            for (int y = top - 1; y <= bottom + 1; ++y) {
                EXPECT_TRUE(IsPaper(image.At(left - 1, y))) << "left of the digits at y=" << y;
                EXPECT_TRUE(IsPaper(image.At(right + 1, y))) << "right of the digits at y=" << y;
            }
            // A group starts at an ink column whose left neighbour has none. Digits that touch
            // merge into one group, and a digit with a blank column inside it splits into two.
            int groups = 0;
            for (int x = 0; x < image.width; ++x) {
                if (inkColumn[static_cast<std::size_t>(x)] && (x == 0 || !inkColumn[static_cast<std::size_t>(x - 1)]))
                    ++groups;
            }
            EXPECT_EQ(groups, day >= 10 ? 2 : 1);
            // Centred to the pixel, except that a final 1 leaves its glyph's right-hand column blank.
            const int scale = image.width / 16;
            // One pixel of difference is allowed since an odd remainder cannot be halved. A final
            // 1 adds its blank column, which is 2 pixels wide in the 32-pixel image: day 21 may be
            // off by 3 there, day 20 by 1.
            const int slack = 1 + (day % 10 == 1 ? scale : 0);
            EXPECT_LE(std::abs(left - (image.width - 1 - right)), slack) << "ink spans x=" << left << ".." << right;
        }
    }
}

TEST(Resgen, ArrowsPointTheWayTheirNamesSay) {
    struct Case {
        const char* name;
        bool up;
        Colour ink;
    };
    const Case cases[] = {
        {"arrow_up_black.bmp", true, resgen::Rgb(0, 0, 0)},
        {"arrow_down_black.bmp", false, resgen::Rgb(0, 0, 0)},
        {"arrow_down_grey.bmp", false, resgen::Rgb(0x80, 0x80, 0x80)},
        {"arrow_up_grey.bmp", true, resgen::Rgb(0x80, 0x80, 0x80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Picture picture;
        ASSERT_NO_FATAL_FAILURE(ParseBmp(Output(c.name), &picture));
        // Ink pixels per row from top to bottom, blank rows left out. An arrow pointing up starts
        // narrow and ends wide.
        std::vector<int> widths;
        for (int y = 0; y < picture.height; ++y) {
            int inked = 0;
            for (int x = 0; x < picture.width; ++x) {
                const Colour p = picture.At(x, y);
                if (p == resgen::kButtonFace) continue;
                EXPECT_EQ(p, c.ink) << "at " << x << "," << y;
                ++inked;
            }
            if (inked > 0) widths.push_back(inked);
        }
        // Also guarantees that front() and back() below have something to return.
        ASSERT_GE(widths.size(), 3u);
        if (c.up) {
            EXPECT_LT(widths.front(), widths.back());
        } else {
            EXPECT_GT(widths.front(), widths.back());
        }
    }
}

TEST(Resgen, DesktopIconsAreDrawnInsideTheEmptyWindowsClientArea) {
    Picture empty, icons;
    ASSERT_NO_FATAL_FAILURE(ParseBmp(Output("desktop_empty.bmp"), &empty));
    ASSERT_NO_FATAL_FAILURE(ParseBmp(Output("desktop_icons.bmp"), &icons));
    ASSERT_EQ(empty.width, icons.width);
    ASSERT_EQ(empty.height, icons.height);
    // Pixels may differ only where the empty window is white.
    const Colour client = resgen::Rgb(0xFF, 0xFF, 0xFF);
    std::set<Colour> emptyColours(empty.pixels.begin(), empty.pixels.end());
    std::set<Colour> added;
    for (std::size_t i = 0; i < empty.pixels.size(); ++i) {
        if (empty.pixels[i] == icons.pixels[i]) continue;
        EXPECT_EQ(empty.pixels[i], client) << "icon drawn over the window frame at pixel " << i;
        // A colour the empty window already contains is not counted, so each icon has to bring a
        // colour of its own.
        if (!emptyColours.count(icons.pixels[i])) added.insert(icons.pixels[i]);
    }
    EXPECT_GE(added.size(), 4u) << "four differently coloured icons";
}

TEST(Resgen, RejectsSizesAndDaysItCannotDraw) {
    // 0 and 32 lie just outside the days of a month, and 24 is a size between the two that the
    // icons contain. The bitmap format written here has no alpha, so an image with transparent
    // pixels is refused rather than flattened.
    EXPECT_THROW(resgen::MakeDayIcon(0), std::invalid_argument);
    EXPECT_THROW(resgen::MakeDayIcon(32), std::invalid_argument);
    EXPECT_THROW(resgen::DrawDayIcon(1, 24), std::invalid_argument);
    EXPECT_THROW(resgen::EncodeBmp24(resgen::Image(2, 2)), std::invalid_argument) << "transparent pixels in a BMP";
}

}  // namespace
