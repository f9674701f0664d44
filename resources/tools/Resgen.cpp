// Pixel art for Quillon's icons and bitmaps, and little-endian writers for the .ico and .bmp containers.
#include "Resgen.h"

#include <array>
#include <cstdio>
#include <stdexcept>

namespace resgen {

Image::Image(int width, int height, Colour fill) : width_(width), height_(height) {
    if (width <= 0 || height <= 0 || width > 256 || height > 256) {
        throw std::invalid_argument("image size out of range");
    }
    pixels_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), fill);
}

Colour Image::At(int x, int y) const {
    if (!Contains(x, y)) throw std::out_of_range("pixel outside image");
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

void Image::Set(int x, int y, Colour c) {
    if (!Contains(x, y)) return;
    pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)] = c;
}

void Image::FillRect(int x, int y, int w, int h, Colour c) {
    for (int row = y; row < y + h; ++row) {
        for (int col = x; col < x + w; ++col) Set(col, row, c);
    }
}

void Image::HLine(int x0, int x1, int y, Colour c) {
    for (int x = x0; x <= x1; ++x) Set(x, y, c);
}

void Image::VLine(int x, int y0, int y1, Colour c) {
    for (int y = y0; y <= y1; ++y) Set(x, y, c);
}

void Image::Paint(int x, int y, const std::vector<std::string>& rows, const std::vector<PaletteEntry>& palette) {
    for (std::size_t r = 0; r < rows.size(); ++r) {
        for (std::size_t col = 0; col < rows[r].size(); ++col) {
            for (const PaletteEntry& entry : palette) {
                if (entry.key == rows[r][col]) {
                    Set(x + static_cast<int>(col), y + static_cast<int>(r), entry.colour);
                    break;
                }
            }
        }
    }
}

namespace {

void Put8(std::vector<std::uint8_t>& out, unsigned v) { out.push_back(static_cast<std::uint8_t>(v & 0xFFu)); }

void Put16(std::vector<std::uint8_t>& out, unsigned v) {
    Put8(out, v);
    Put8(out, v >> 8);
}

void Put32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    Put16(out, v & 0xFFFFu);
    Put16(out, v >> 16);
}

void PutInt32(std::vector<std::uint8_t>& out, std::int32_t v) { Put32(out, static_cast<std::uint32_t>(v)); }

unsigned Red(Colour c) { return (c >> 16) & 0xFFu; }
unsigned Green(Colour c) { return (c >> 8) & 0xFFu; }
unsigned Blue(Colour c) { return c & 0xFFu; }
unsigned Alpha(Colour c) { return c >> 24; }

// BITMAPINFOHEADER. For icons the height covers the XOR image and the AND mask stacked, hence heightField.
void PutInfoHeader(std::vector<std::uint8_t>& out, int width, int heightField, unsigned bitCount,
                   std::uint32_t imageBytes, std::int32_t pixelsPerMetre) {
    Put32(out, 40);
    PutInt32(out, width);
    PutInt32(out, heightField);
    Put16(out, 1);
    Put16(out, bitCount);
    Put32(out, 0);  // BI_RGB
    Put32(out, imageBytes);
    PutInt32(out, pixelsPerMetre);
    PutInt32(out, pixelsPerMetre);
    Put32(out, 0);
    Put32(out, 0);
}

std::uint32_t MaskStride(int width) { return static_cast<std::uint32_t>((width + 31) / 32 * 4); }

std::vector<std::uint8_t> EncodeIconImage(const Image& image) {
    const int w = image.Width();
    const int h = image.Height();
    const std::uint32_t xorBytes = static_cast<std::uint32_t>(w * h * 4);
    const std::uint32_t andBytes = MaskStride(w) * static_cast<std::uint32_t>(h);
    std::vector<std::uint8_t> out;
    PutInfoHeader(out, w, 2 * h, 32, xorBytes + andBytes, 0);
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = image.At(x, y);
            // Fully transparent pixels are zeroed so that the XOR pass leaves the screen untouched on
            // systems that ignore alpha and fall back to the AND mask.
            if (Alpha(c) == 0) {
                Put32(out, 0);
            } else {
                Put8(out, Blue(c));
                Put8(out, Green(c));
                Put8(out, Red(c));
                Put8(out, Alpha(c));
            }
        }
    }
    for (int y = h - 1; y >= 0; --y) {
        std::vector<std::uint8_t> row(MaskStride(w), 0);
        for (int x = 0; x < w; ++x) {
            if (Alpha(image.At(x, y)) == 0) {
                row[static_cast<std::size_t>(x / 8)] =
                    static_cast<std::uint8_t>(row[static_cast<std::size_t>(x / 8)] | (0x80u >> (x % 8)));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

}  // namespace

std::vector<std::uint8_t> EncodeIco(const std::vector<Image>& images) {
    if (images.empty()) throw std::invalid_argument("an icon needs at least one image");
    std::vector<std::vector<std::uint8_t>> bodies;
    for (const Image& image : images) bodies.push_back(EncodeIconImage(image));

    std::vector<std::uint8_t> out;
    Put16(out, 0);
    Put16(out, 1);  // icon, not cursor
    Put16(out, static_cast<unsigned>(images.size()));
    std::uint32_t offset = static_cast<std::uint32_t>(6 + 16 * images.size());
    for (std::size_t i = 0; i < images.size(); ++i) {
        // 256 is stored as 0 because the field is one byte.
        Put8(out, static_cast<unsigned>(images[i].Width() % 256));
        Put8(out, static_cast<unsigned>(images[i].Height() % 256));
        Put8(out, 0);  // no palette
        Put8(out, 0);
        Put16(out, 1);
        Put16(out, 32);
        Put32(out, static_cast<std::uint32_t>(bodies[i].size()));
        Put32(out, offset);
        offset += static_cast<std::uint32_t>(bodies[i].size());
    }
    for (const auto& body : bodies) out.insert(out.end(), body.begin(), body.end());
    return out;
}

std::vector<std::uint8_t> EncodeBmp24(const Image& image) {
    const int w = image.Width();
    const int h = image.Height();
    const std::uint32_t stride = static_cast<std::uint32_t>((w * 3 + 3) / 4 * 4);
    const std::uint32_t pixelBytes = stride * static_cast<std::uint32_t>(h);
    const std::uint32_t headerBytes = 14 + 40;

    std::vector<std::uint8_t> out;
    Put8(out, 'B');
    Put8(out, 'M');
    Put32(out, headerBytes + pixelBytes);
    Put16(out, 0);
    Put16(out, 0);
    Put32(out, headerBytes);
    PutInfoHeader(out, w, h, 24, pixelBytes, 2835);  // 72 dpi
    for (int y = h - 1; y >= 0; --y) {
        for (int x = 0; x < w; ++x) {
            const Colour c = image.At(x, y);
            if (Alpha(c) != 0xFF) throw std::invalid_argument("a 24-bit bitmap cannot hold transparency");
            Put8(out, Blue(c));
            Put8(out, Green(c));
            Put8(out, Red(c));
        }
        for (std::uint32_t pad = static_cast<std::uint32_t>(w) * 3; pad < stride; ++pad) Put8(out, 0);
    }
    return out;
}

// ---------------------------------------------------------------------------------------------------------
// Day icons

namespace {

constexpr int kGlyphWidth = 5;
constexpr int kGlyphHeight = 9;

// Upright strokes are two pixels wide because one-pixel strokes look faint at tray size; horizontal strokes
// stay one pixel so the counters of 0, 6, 8 and 9 stay open in only nine rows.
// clang-format off
const char* const kDigitFont[kGlyphHeight] = {
    ".###. ..##. .###. .###. ##.## ##### .###. ##### .###. .###.",
    "##.## .###. ##.## ##.## ##.## ##... ##... ...## ##.## ##.##",
    "##.## ####. ...## ...## ##.## ##... ##... ...## ##.## ##.##",
    "##.## ..##. ...## ...## ##.## ####. ####. ..##. ##.## ##.##",
    "##.## ..##. ..##. ..##. ##### ...## ##.## ..##. .###. .####",
    "##.## ..##. .##.. ...## ...## ...## ##.## .##.. ##.## ...##",
    "##.## ..##. ##... ...## ...## ...## ##.## .##.. ##.## ...##",
    "##.## ..##. ##... ##.## ...## ##.## ##.## .##.. ##.## ##.##",
    ".###. ..##. ##### .###. ...## .###. .###. .##.. .###. .###.",
};
// clang-format on

bool GlyphInk(int digit, int col, int row) {
    if (col < 0 || row < 0 || col >= kGlyphWidth || row >= kGlyphHeight) return false;
    return kDigitFont[row][digit * (kGlyphWidth + 1) + col] == '#';
}

// At 32x32 the glyphs are doubled with the Scale2x rule rather than plain pixel doubling: it rounds the
// outer corners and turns the stair steps of 2, 4 and 7 into diagonals, so the large digits look drawn
// rather than blown up while keeping exactly the small font's shapes. scale is 1 or 2.
void DrawGlyph(Image& image, int digit, int x, int y, int scale) {
    for (int row = 0; row < kGlyphHeight; ++row) {
        for (int col = 0; col < kGlyphWidth; ++col) {
            const bool centre = GlyphInk(digit, col, row);
            if (scale == 1) {
                if (centre) image.Set(x + col, y + row, kDayDigitColour);
                continue;
            }
            const bool up = GlyphInk(digit, col, row - 1);
            const bool down = GlyphInk(digit, col, row + 1);
            const bool left = GlyphInk(digit, col - 1, row);
            const bool right = GlyphInk(digit, col + 1, row);
            bool quarter[2][2] = {{centre, centre}, {centre, centre}};
            if (up != down && left != right) {
                quarter[0][0] = left == up ? up : centre;
                quarter[0][1] = up == right ? right : centre;
                quarter[1][0] = down == left ? left : centre;
                quarter[1][1] = right == down ? down : centre;
            }
            for (int qy = 0; qy < 2; ++qy) {
                for (int qx = 0; qx < 2; ++qx) {
                    if (quarter[qy][qx]) image.Set(x + col * 2 + qx, y + row * 2 + qy, kDayDigitColour);
                }
            }
        }
    }
}

// Centres the number in the page's body; the gap between two digits is wider than a glyph's counter so
// "10" and "00"-like shapes don't run together.
void DrawNumber(Image& image, int number, int left, int right, int top, int scale) {
    const int gap = 2 * scale;
    const int glyph = kGlyphWidth * scale;
    const int width = number >= 10 ? 2 * glyph + gap : glyph;
    const int x = left + (right - left + 1 - width) / 2;
    if (number >= 10) {
        DrawGlyph(image, number / 10, x, top, scale);
        DrawGlyph(image, number % 10, x + glyph + gap, top, scale);
    } else {
        DrawGlyph(image, number, x, top, scale);
    }
}

constexpr Colour kHeaderRed = Rgb(0xD8, 0x34, 0x2C);
constexpr Colour kHeaderLight = Rgb(0xEE, 0x70, 0x66);
constexpr Colour kHeaderEdge = Rgb(0x8C, 0x14, 0x10);
constexpr Colour kPageEdge = Rgb(0x6C, 0x6C, 0x6C);
constexpr Colour kPageShade = Rgb(0xDC, 0xDC, 0xD8);
constexpr Colour kRingDark = Rgb(0x40, 0x40, 0x48);
constexpr Colour kRingLight = Rgb(0xB0, 0xB0, 0xB8);

Image DrawDayPage16(int day) {
    Image image(16, 16);
    image.FillRect(1, 1, 14, 14, kDayPageColour);
    image.HLine(1, 14, 15, kPageEdge);
    image.VLine(0, 4, 14, kPageEdge);
    image.VLine(15, 4, 14, kPageEdge);
    image.HLine(1, 14, 14, kPageShade);
    image.HLine(1, 14, 0, kHeaderEdge);
    image.VLine(0, 1, 3, kHeaderEdge);
    image.VLine(15, 1, 3, kHeaderEdge);
    image.FillRect(1, 1, 14, 3, kHeaderRed);
    image.HLine(1, 14, 1, kHeaderLight);
    DrawNumber(image, day, 1, 14, 5, 1);
    return image;
}

Image DrawDayPage32(int day) {
    Image image(32, 32);
    // The page starts two rows down so the binder rings can stand above it.
    const int top = 2;
    image.FillRect(1, top + 1, 30, 31 - top - 1, kDayPageColour);
    image.HLine(2, 29, 31, kPageEdge);
    image.VLine(0, top + 8, 29, kPageEdge);
    image.VLine(31, top + 8, 29, kPageEdge);
    image.Set(1, 30, kPageEdge);
    image.Set(30, 30, kPageEdge);
    image.HLine(2, 29, 30, kPageShade);

    image.HLine(2, 29, top, kHeaderEdge);
    image.Set(1, top + 1, kHeaderEdge);
    image.Set(30, top + 1, kHeaderEdge);
    image.VLine(0, top + 2, top + 7, kHeaderEdge);
    image.VLine(31, top + 2, top + 7, kHeaderEdge);
    image.FillRect(2, top + 1, 28, 1, kHeaderRed);
    image.FillRect(1, top + 2, 30, 6, kHeaderRed);
    image.HLine(2, 29, top + 1, kHeaderLight);
    image.HLine(1, 30, top + 7, kHeaderEdge);

    for (int ringX : {7, 23}) {
        image.FillRect(ringX, 0, 2, 6, kRingDark);
        image.VLine(ringX, 1, 4, kRingLight);
        image.FillRect(ringX - 1, 5, 4, 1, kHeaderEdge);
    }
    DrawNumber(image, day, 1, 30, 11, 2);
    return image;
}

}  // namespace

Image DrawDayIcon(int day, int size) {
    if (day < 1 || day > 31) throw std::invalid_argument("day of month out of range");
    if (size == 16) return DrawDayPage16(day);
    if (size == 32) return DrawDayPage32(day);
    throw std::invalid_argument("day icons come in 16 and 32 pixels");
}

std::vector<std::uint8_t> MakeDayIcon(int day) { return EncodeIco({DrawDayIcon(day, 16), DrawDayIcon(day, 32)}); }

// ---------------------------------------------------------------------------------------------------------
// Application icon: a framed landscape hung on a nail. A calendar motif would be lost among the day icons in the
// tray, so the program's own icon is deliberately something else.

namespace {

constexpr Colour kFrameEdge = Rgb(0x4A, 0x2A, 0x10);
constexpr Colour kFrameWood = Rgb(0xA8, 0x6A, 0x30);
constexpr Colour kFrameLight = Rgb(0xD8, 0x9E, 0x5A);
constexpr Colour kFrameDark = Rgb(0x74, 0x44, 0x1C);
constexpr Colour kSkyTop = Rgb(0x3C, 0x8C, 0xE0);
constexpr Colour kSkyLow = Rgb(0x9C, 0xCC, 0xF4);
constexpr Colour kSun = Rgb(0xFF, 0xD0, 0x20);
constexpr Colour kMountain = Rgb(0x6C, 0x74, 0x8C);
constexpr Colour kSnow = Rgb(0xF4, 0xF4, 0xFC);
constexpr Colour kGrass = Rgb(0x3C, 0xA0, 0x3C);
constexpr Colour kGrassDark = Rgb(0x24, 0x74, 0x28);

Colour Blend(Colour a, Colour b, int num, int den) {
    auto mix = [&](unsigned ca, unsigned cb) {
        return static_cast<unsigned>((static_cast<int>(ca) * (den - num) + static_cast<int>(cb) * num) / den);
    };
    return Rgb(mix(Red(a), Red(b)), mix(Green(a), Green(b)), mix(Blue(a), Blue(b)));
}

// A bevelled wooden frame: light on the top and left as if lit from the upper left.
void DrawFrame(Image& image, int x, int y, int w, int h, int wood) {
    image.FillRect(x, y, w, h, kFrameEdge);
    image.FillRect(x + 1, y + 1, w - 2, h - 2, kFrameWood);
    image.HLine(x + 1, x + w - 2, y + 1, kFrameLight);
    image.VLine(x + 1, y + 1, y + h - 2, kFrameLight);
    image.HLine(x + 1, x + w - 2, y + h - 2, kFrameDark);
    image.VLine(x + w - 2, y + 2, y + h - 2, kFrameDark);
    image.FillRect(x + wood, y + wood, w - 2 * wood, h - 2 * wood, kFrameEdge);
}

// clang-format off
const std::vector<std::string> kLandscape16 = {
    "........",
    "........",
    "...s....",
    "..###...",
    ".#####..",
    "ggggggGG",
};

const std::vector<std::string> kWire32 = {
    "...............kk...............",
    "..............k..k..............",
    ".............k....k.............",
    "............k......k............",
    "...........k........k...........",
};

const std::vector<std::string> kLandscape32 = {
    "....................",
    "..............ooo...",
    ".............ooooo..",
    ".............ooooo..",
    "......#......ooooo..",
    ".....#s#......ooo...",
    "....#sss#.....#.....",
    "...#######...###....",
    "..#########.#####...",
    ".#################..",
    "####################",
    "gggggggggggggggggggg",
    "ggGgggggggggggGggggg",
    "gGGGggggggGGgggGGGgg",
};
// clang-format on

const std::vector<Image::PaletteEntry> kLandscapePalette = {
    {'#', kMountain}, {'s', kSnow}, {'g', kGrass}, {'G', kGrassDark}, {'o', kSun}, {'k', kFrameEdge},
};

void DrawSky(Image& image, int x, int y, int w, int h) {
    for (int row = 0; row < h; ++row) image.HLine(x, x + w - 1, y + row, Blend(kSkyTop, kSkyLow, row, h));
}

}  // namespace

Image DrawAppIcon(int size) {
    Image image(size, size);
    if (size == 16) {
        DrawFrame(image, 0, 1, 16, 14, 3);
        DrawSky(image, 4, 5, 8, 6);
        image.FillRect(9, 5, 2, 2, kSun);
        image.Paint(4, 5, kLandscape16, kLandscapePalette);
        return image;
    }
    if (size == 32) {
        // The wire and nail give the 32 px frame a silhouette that isn't just a square.
        image.Paint(0, 0, kWire32, kLandscapePalette);
        image.FillRect(15, 0, 2, 1, Rgb(0x90, 0x90, 0x98));
        DrawFrame(image, 0, 5, 32, 26, 5);
        DrawSky(image, 6, 11, 20, 14);
        image.Paint(6, 11, kLandscape32, kLandscapePalette);
        return image;
    }
    throw std::invalid_argument("the application icon comes in 16 and 32 pixels");
}

std::vector<std::uint8_t> MakeAppIcon() { return EncodeIco({DrawAppIcon(16), DrawAppIcon(32)}); }

// ---------------------------------------------------------------------------------------------------------
// Folder tree strip. White is the transparent colour, so the art uses off-white for its highlights.

namespace {

const std::vector<Image::PaletteEntry> kTreePalette = {
    {'K', Rgb(0x10, 0x10, 0x10)},  // outline
    {'k', Rgb(0x50, 0x50, 0x50)},  // dark grey
    {'g', Rgb(0x88, 0x88, 0x88)},  // grey shade
    {'s', Rgb(0xC4, 0xC4, 0xC4)},  // silver face
    {'w', Rgb(0xEC, 0xEC, 0xEC)},  // highlight, deliberately not white
    {'y', Rgb(0x9C, 0x74, 0x18)},  // folder edge
    {'Y', Rgb(0xF2, 0xC8, 0x4C)},  // folder
    {'L', Rgb(0xFC, 0xE6, 0x9C)},  // folder highlight
    {'D', Rgb(0xD4, 0xA4, 0x30)},  // folder shade
    {'G', Rgb(0x10, 0xD0, 0x20)},  // activity light
    {'E', Rgb(0x18, 0x78, 0x28)},  // circuit board
    {'e', Rgb(0x2C, 0xA4, 0x40)},  // circuit board highlight
    {'c', Rgb(0xD8, 0xB0, 0x30)},  // gold contacts
    {'B', Rgb(0x30, 0x60, 0xD0)},  // network cable
    {'r', Rgb(0xE0, 0xA0, 0xC8)},  // disc sheen
    {'b', Rgb(0x9C, 0xC8, 0xF0)},  // disc sheen
    {'t', Rgb(0xA8, 0xE0, 0xB0)},  // disc sheen
};

// clang-format off
const std::vector<std::string> kOpenFolder = {
    ".................",
    ".................",
    ".................",
    ".yyyy............",
    "yLLLLy...........",
    "yLYYYLyyyyyy.....",
    "yLYYYYYYYYYYy....",
    "yLYYYyyyyyyyyyyyy",
    "yLYYyLLLLLLLLLLy.",
    "yLYyLYYYYYYYYYy..",
    "yLyLYYYYYYYYYy...",
    "yyLYYYYYYYYYy....",
    "yDDDDDDDDDDDy....",
    "yyyyyyyyyyyy.....",
    ".................",
    ".................",
};

const std::vector<std::string> kClosedFolder = {
    ".................",
    ".................",
    ".................",
    "..yyyyy..........",
    ".yLLLLLy.........",
    ".yLLLLLLyyyyyyy..",
    ".yLLLLLLLLLLLLLy.",
    ".yLYYYYYYYYYYYYy.",
    ".yLYYYYYYYYYYYYy.",
    ".yLYYYYYYYYYYYYy.",
    ".yLYYYYYYYYYYYYy.",
    ".yLYYYYYYYYYYYYy.",
    ".yLYYYYYYYYYYYYy.",
    ".yDDDDDDDDDDDDDy.",
    ".yyyyyyyyyyyyyyy.",
    ".................",
};

// Removable drive: the faceplate has a disk slot and an eject button.
const std::vector<std::string> kRemovableDrive = {
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    "...KKKKKKKKKKKKK.",
    "..KwwwwwwwwwwwKK.",
    ".KKKKKKKKKKKKKgK.",
    ".KwwwwwwwwwwwwsK.",
    ".KwsKKKKKKKKsgsK.",
    ".KwssssssssssgsK.",
    ".KwsssssssskkgsK.",
    ".KggggggggggggsK.",
    ".KKKKKKKKKKKKKK..",
    ".................",
    ".................",
};

// Fixed drive: a plain slab with its activity light.
const std::vector<std::string> kFixedDrive = {
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    "...KKKKKKKKKKKKK.",
    "..KwwwwwwwwwwwKK.",
    ".KKKKKKKKKKKKKgK.",
    ".KwwwwwwwwwwwwsK.",
    ".KwssssssssssgsK.",
    ".KwsgggggsGGsgsK.",
    ".KwssssssssssgK..",
    ".KggggggggggggK..",
    ".KKKKKKKKKKKKK...",
    ".................",
    ".................",
};

// Network drive: the slab raised on a cable that meets the wire below it.
const std::vector<std::string> kNetworkDrive = {
    ".................",
    ".................",
    "...KKKKKKKKKKKKK.",
    "..KwwwwwwwwwwwKK.",
    ".KKKKKKKKKKKKKgK.",
    ".KwwwwwwwwwwwwsK.",
    ".KwsgggggsGGsgsK.",
    ".KwssssssssssgK..",
    ".KggggggggggggK..",
    ".KKKKKKKKKKKKK...",
    "......KBK........",
    "......KBK........",
    "......KBK........",
    "BBBBBBBBBBBBBBBB.",
    "kkkkkkkkkkkkkkkk.",
    ".................",
};

// CD-ROM: the drive slab, with the disc drawn over it by DrawDisc.
const std::vector<std::string> kCdDrive = {
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    ".................",
    "...KKKKKKKKKKKKK.",
    "..KwwwwwwwwwwwKK.",
    ".KKKKKKKKKKKKKgK.",
    ".KwwwwwwwwwwwwsK.",
    ".KwsgggggsGGsgK..",
    ".KggggggggggggK..",
    ".KKKKKKKKKKKKK...",
};

// RAM disk: a memory module, green board with chips and gold edge contacts.
const std::vector<std::string> kRamDisk = {
    ".................",
    ".................",
    ".................",
    ".................",
    ".KKKKKKKKKKKKKKK.",
    ".KeeeeeeeeeeeeeK.",
    ".KEkkkEkkkEkkkEK.",
    ".KEkkkEkkkEkkkEK.",
    ".KEkkkEkkkEkkkEK.",
    ".KEEEEEEEEEEEEEK.",
    ".KEcEcEcEcEcEcEK.",
    ".KEcEcEcEcEcEcEK.",
    ".KKKKKKKKKKKKKKK.",
    ".................",
    ".................",
    ".................",
};
// clang-format on

// A compact disc: silver with a rainbow sheen radiating from the hub. Circles are hand-tuned rows rather
// than computed so the 11-pixel disc stays symmetric.
void DrawDisc(Image& image, int x, int y) {
    // clang-format off
    image.Paint(x, y, {
        "...KKKKK...",
        ".KKsswrsKK.",
        ".KssswrssK.",
        "KbbsswrsssK",
        "KbbbkkksssK",
        "KssskgksssK",
        "KssskkkstsK",
        "KgssssttssK",
        ".KgsssttsK.",
        ".KKggsggKK.",
        "...KKKKK...",
    }, kTreePalette);
    // clang-format on
}

}  // namespace

Image DrawTreeStrip() {
    Image strip(kTreeImageWidth * kTreeImageCount, kTreeImageHeight, kTreeMaskColour);
    const std::array<const std::vector<std::string>*, kTreeImageCount> art = {
        &kOpenFolder, &kClosedFolder, &kRemovableDrive, &kFixedDrive, &kNetworkDrive, &kCdDrive, &kRamDisk};
    for (int i = 0; i < kTreeImageCount; ++i) {
        strip.Paint(i * kTreeImageWidth, 0, *art[static_cast<std::size_t>(i)], kTreePalette);
    }
    DrawDisc(strip, 5 * kTreeImageWidth + 3, 0);
    return strip;
}

std::vector<std::uint8_t> MakeTreeStrip() { return EncodeBmp24(DrawTreeStrip()); }

// ---------------------------------------------------------------------------------------------------------
// Push-button glyphs

Image DrawArrow(bool up, bool black) {
    constexpr int kSize = 11;
    Image image(kSize, kSize, kButtonFace);
    const Colour ink = black ? Rgb(0, 0, 0) : Rgb(0x80, 0x80, 0x80);
    // A 9-wide, 5-tall triangle centred in the square; both directions use the same rows so the two
    // buttons' glyphs line up when they sit side by side.
    for (int i = 0; i < 5; ++i) image.HLine(5 - i, 5 + i, up ? 3 + i : 7 - i, ink);
    return image;
}

std::vector<std::uint8_t> MakeArrow(bool up, bool black) { return EncodeBmp24(DrawArrow(up, black)); }

namespace {

constexpr Colour kIconRed = Rgb(0xE0, 0x20, 0x20);
constexpr Colour kIconGreen = Rgb(0x20, 0xB0, 0x30);
constexpr Colour kIconBlue = Rgb(0x20, 0x50, 0xE0);
constexpr Colour kIconYellow = Rgb(0xF0, 0xD0, 0x10);

}  // namespace

Image DrawDesktopButton(bool withIcons) {
    // The window fills the bitmap: the button's own face supplies the margin around it.
    Image image(28, 22, Rgb(0x40, 0x40, 0x40));
    for (int x = 1; x <= 26; ++x) image.VLine(x, 1, 4, Blend(Rgb(0x10, 0x34, 0x8C), Rgb(0x5C, 0x9C, 0xE8), x - 1, 25));
    image.FillRect(22, 2, 3, 2, Rgb(0xD8, 0xD8, 0xD8));  // close box
    image.FillRect(1, 6, 26, 15, Rgb(0xFF, 0xFF, 0xFF));
    if (withIcons) {
        const std::array<Colour, 4> colours = {kIconRed, kIconGreen, kIconBlue, kIconYellow};
        for (int i = 0; i < 4; ++i) {
            const int x = 6 + (i % 2) * 11;
            const int y = 7 + (i / 2) * 7;
            image.FillRect(x, y, 5, 4, colours[static_cast<std::size_t>(i)]);
            image.HLine(x + 1, x + 3, y + 5, Rgb(0x90, 0x90, 0x90));  // caption
        }
    }
    return image;
}

std::vector<std::uint8_t> MakeDesktopButton(bool withIcons) { return EncodeBmp24(DrawDesktopButton(withIcons)); }

std::vector<OutputFile> AllOutputs() {
    std::vector<OutputFile> files;
    files.push_back({"app.ico", MakeAppIcon()});
    for (int day = 1; day <= 31; ++day) {
        char name[16];
        std::snprintf(name, sizeof name, "day%02d.ico", day);
        files.push_back({name, MakeDayIcon(day)});
    }
    files.push_back({"tree.bmp", MakeTreeStrip()});
    files.push_back({"arrow_up_black.bmp", MakeArrow(true, true)});
    files.push_back({"arrow_down_black.bmp", MakeArrow(false, true)});
    files.push_back({"arrow_down_grey.bmp", MakeArrow(false, false)});
    files.push_back({"arrow_up_grey.bmp", MakeArrow(true, false)});
    files.push_back({"desktop_empty.bmp", MakeDesktopButton(false)});
    files.push_back({"desktop_icons.bmp", MakeDesktopButton(true)});
    return files;
}

}  // namespace resgen
