// The frame of the wallpaper cases: pictures in the queue, the wallpaper file the program writes.
#pragma once

#include "Case.h"
#include "Pictures.h"

#include <string>
#include <vector>

namespace e2e {

// Composing a canvas of the whole virtual screen and writing some 8 MB of it, at start-up, in a
// prefix that may still be warming up.
inline constexpr Millis kWallpaperWait{20000};

// One entry of the queue: the file to write for it and its placement.
struct QueuedPicture {
    enum class Kind { kBmp, kPng, kNotAPicture, kMissing };
    int width = 0;
    int height = 0;
    Painter paint;
    int style = style::kStretch;
    Kind kind = Kind::kBmp;
};

// A solid BMP that covers its cell whatever the cell's size.
inline QueuedPicture Covering(COLORREF colour) { return {16, 16, Solid(colour), style::kStretch}; }

// Two cells side by side on the one monitor of the ordinary session.
inline Painter Halves(COLORREF left, COLORREF right) { return Patches(left, {{{960, 0, 960, 1080}, right}}); }

// Covering pictures in kRed, kGreen, kBlue, kYellow order.
std::vector<QueuedPicture> ColourQueue(int length);

// "NbRows" is the number of cells side by side on each monitor, "NbCols" the number of cells one
// above the other; the names are the program's, the cases say what they mean.
profile::Entries Grid(int sideBySide, int oneAboveTheOther);

class WallpaperCase : public QuillonCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes a file for each picture and gives the profile entries of the queue: "NumImages" and
    // one "path,style" per picture.
    testing::AssertionResult MakeQueue(const std::vector<QueuedPicture>& pictures,
                                       profile::Entries& queue);
    // The same with the queue added to `seed`.
    testing::AssertionResult AddQueue(const std::vector<QueuedPicture>& pictures,
                                      profile::Entries& seed);

    // Waits until the program has written the wallpaper file and reads it.
    testing::AssertionResult ReadWallpaper(BmpFile& file, Millis timeout = kWallpaperWait);
    // ReadWallpaper, then the file's size against the virtual screen's and every pixel against
    // `expected`.
    testing::AssertionResult WallpaperIs(const Painter& expected, Millis timeout = kWallpaperWait);

    // Adds to `seed` one cell over red, green, blue and yellow with "CurrentImage" 0: each
    // application shows the next colour, green first.
    testing::AssertionResult AddOneCellOverFour(profile::Entries& seed);
    // LaunchShown over that queue, and its first wallpaper (green) written.
    testing::AssertionResult LaunchShownOverFour();

    // Removes the wallpaper file, so that the next one read is what follows, then posts a tray
    // command as its menu sends it (WM_COMMAND, code 0), or any message to the dialog.
    testing::AssertionResult PostTrayCommand(unsigned command);
    testing::AssertionResult PostAfterRemovingTheFile(UINT message, WPARAM wParam, LPARAM lParam);

    // The session's screen must be the one the case's coordinates were worked out for.
    static testing::AssertionResult MonitorsAre(const std::vector<Box>& expected);

    COLORREF desktop = 0;  // GetSysColor(COLOR_BACKGROUND), the colour of every empty cell

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

// The one monitor of the ordinary session.
inline const std::vector<Box> kFullHdScreen = {{0, 0, 1920, 1080}};

}  // namespace e2e
