// Drawings of Quillon's icons and button bitmaps, and the .ico/.bmp encoders that the build generator uses.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace resgen {

// 0xAARRGGBB. Alpha 0 is transparent; everything we draw is either 0 or 255.
using Colour = std::uint32_t;

constexpr Colour Rgb(unsigned r, unsigned g, unsigned b) {
    return 0xFF000000u | ((r & 0xFFu) << 16) | ((g & 0xFFu) << 8) | (b & 0xFFu);
}
constexpr Colour kTransparent = 0;

class Image {
public:
    Image(int width, int height, Colour fill = kTransparent);

    int Width() const { return width_; }
    int Height() const { return height_; }
    bool Contains(int x, int y) const { return x >= 0 && y >= 0 && x < width_ && y < height_; }

    // Reading outside the image is a bug in the caller, so it throws; drawing outside is clipped so
    // that shapes may overhang an edge on purpose.
    Colour At(int x, int y) const;
    void Set(int x, int y, Colour c);

    void FillRect(int x, int y, int w, int h, Colour c);
    void HLine(int x0, int x1, int y, Colour c);
    void VLine(int x, int y0, int y1, Colour c);
    // Pixel art: each character of a row picks its colour from the palette; characters the palette
    // doesn't list leave the pixel alone, so art can be laid over an existing drawing.
    struct PaletteEntry {
        char key;
        Colour colour;
    };
    void Paint(int x, int y, const std::vector<std::string>& rows, const std::vector<PaletteEntry>& palette);

    bool operator==(const Image& other) const {
        return width_ == other.width_ && height_ == other.height_ && pixels_ == other.pixels_;
    }
    bool operator!=(const Image& other) const { return !(*this == other); }

private:
    int width_;
    int height_;
    std::vector<Colour> pixels_;
};

// Windows icon container holding one 32-bit BGRA image with AND mask per entry, in the given order.
std::vector<std::uint8_t> EncodeIco(const std::vector<Image>& images);
// Bottom-up 24-bit BMP file; the image must be fully opaque because the format has no alpha.
std::vector<std::uint8_t> EncodeBmp24(const Image& image);

// Day-of-month tray icon. size is 16 or 32; day is 1..31 (std::invalid_argument otherwise).
Image DrawDayIcon(int day, int size);
Image DrawAppIcon(int size);
Image DrawTreeStrip();
Image DrawArrow(bool up, bool black);
Image DrawDesktopButton(bool withIcons);

std::vector<std::uint8_t> MakeDayIcon(int day);
std::vector<std::uint8_t> MakeAppIcon();
std::vector<std::uint8_t> MakeTreeStrip();
std::vector<std::uint8_t> MakeArrow(bool up, bool black);
std::vector<std::uint8_t> MakeDesktopButton(bool withIcons);

struct OutputFile {
    std::string name;
    std::vector<std::uint8_t> bytes;
};
// Every file the resource script includes, under the name it uses.
std::vector<OutputFile> AllOutputs();

// Colours that callers (the tree control's mask, tests) depend on.
constexpr Colour kTreeMaskColour = Rgb(0xFF, 0xFF, 0xFF);
constexpr int kTreeImageWidth = 17;
constexpr int kTreeImageHeight = 16;
constexpr int kTreeImageCount = 7;
constexpr Colour kButtonFace = Rgb(0xF0, 0xF0, 0xF0);
constexpr Colour kDayDigitColour = Rgb(0x1A, 0x1A, 0x1A);
constexpr Colour kDayPageColour = Rgb(0xFC, 0xFC, 0xFA);

}  // namespace resgen
