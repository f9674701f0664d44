// Pictures the cases hand to the program, written as files, and the wallpaper file it writes, read back.
#pragma once

#include "Driver.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace e2e {

// The colour at (x, y) of a picture, or of the canvas a case expects, as a COLORREF.
using Painter = std::function<COLORREF(int x, int y)>;

// Not a colour a picture can have (its top byte is set): the desktop colour, which a case
// expectation names before it knows what the session's desktop colour is.
inline constexpr COLORREF kDesktop = 0xFF000000;
// Not a colour either: a pixel whose colour a case does not check.
inline constexpr COLORREF kAnyColour = 0xFE000000;

// Colours far apart from each other, so that a pixel never passes for the wrong picture.
inline constexpr COLORREF kRed = RGB(200, 30, 40);
inline constexpr COLORREF kGreen = RGB(30, 170, 60);
inline constexpr COLORREF kBlue = RGB(40, 60, 210);
inline constexpr COLORREF kYellow = RGB(230, 200, 20);
inline constexpr COLORREF kWhite = RGB(255, 255, 255);
inline constexpr COLORREF kBlack = RGB(0, 0, 0);

// "#rrggbb", or "desktop colour" for kDesktop.
std::string ColourName(COLORREF colour);

struct Patch {
    Box box;
    COLORREF colour;
};
// `outside` everywhere but in the patches; where patches overlap the last one counts.
Painter Patches(COLORREF outside, std::vector<Patch> patches);
inline Painter Solid(COLORREF colour) { return Patches(colour, {}); }

// An uncompressed 24-bit BMP, bottom-up, written byte by byte.
testing::AssertionResult WriteBmp(const std::wstring& path, int width, int height, const Painter& paint);
// A PNG through the GDI+ encoder; GdiPlus must be running.
testing::AssertionResult WritePng(const std::wstring& path, int width, int height, const Painter& paint);
testing::AssertionResult WriteBytes(const std::wstring& path, const std::string& bytes);

// GDI+ for the whole run of the driver, started in main.
class GdiPlus {
public:
    GdiPlus();
    ~GdiPlus();
    GdiPlus(const GdiPlus&) = delete;
    GdiPlus& operator=(const GdiPlus&) = delete;
    bool Running() const { return token_ != 0; }

private:
    ULONG_PTR token_ = 0;
};

// A BMP file as bytes, with its header fields and pixels read the way the format lays them out.
struct BmpFile {
    std::vector<uint8_t> bytes;

    uint32_t Field32(size_t offset) const;
    uint16_t Field16(size_t offset) const;
    int32_t Width() const { return static_cast<int32_t>(Field32(18)); }
    // Positive: the rows are stored bottom-up.
    int32_t StoredHeight() const { return static_cast<int32_t>(Field32(22)); }
    int Height() const { return StoredHeight() < 0 ? -StoredHeight() : StoredHeight(); }
    int Bits() const { return Field16(28); }
    uint32_t RowSize() const;
    // Whether Pixel can read this file: uncompressed 24 or 32 bits, and every row there.
    testing::AssertionResult Readable() const;
    // (0, 0) is the top-left corner as the picture is shown.
    COLORREF Pixel(int x, int y) const;
};
testing::AssertionResult ReadBmp(const std::wstring& path, BmpFile& file);

// Compares every pixel of `file` with `expected`, kDesktop standing for `desktop` and kAnyColour
// for whatever is there; the failure
// tells how many pixels differ, the rectangle they cover and the first few of them.
testing::AssertionResult PixelsMatch(const BmpFile& file, const Painter& expected, COLORREF desktop);

// How many pixels of `area` in `file` differ from `colour`.
int PixelsOtherThan(const BmpFile& file, const Box& area, COLORREF colour);

// The file the program writes its wallpaper into: GetSystemDirectory() + "\Quillon.bmp". This
// driver is a 32-bit process as the program is, so the path names the same file for both.
namespace wallpaper_file {

std::wstring Path();
bool Exists();
// Deletes it, so that seeing it again proves the program wrote it anew.
testing::AssertionResult Remove();
// Waits until the file is there, no writer holds it open any more and its size stays the same.
testing::AssertionResult WaitWritten(Millis timeout);

}  // namespace wallpaper_file

}  // namespace e2e
