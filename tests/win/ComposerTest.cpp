// Composition against the real GDI and picture loaders: pictures of known colours and sizes are
// composed into cells, and the written wallpaper file is read back pixel by pixel. The Wine
// session gives one 1920x1080 monitor.
#include <gtest/gtest.h>

#include <windows.h>

#include <memory>
#include <string>

#include "TestPictures.h"
#include "wallpaper/Composer.h"

using testpictures::BmpFile;

namespace {

// The channels of both colours all differ, so a swap of red and blue shows: (220,20,30) would read
// back as (30,20,220).
constexpr COLORREF kRed = RGB(220, 20, 30);
constexpr COLORREF kBlue = RGB(20, 40, 200);

// Prints the COLORREF as a number, so the order is blue, green, red: kRed appears as 1E14DC.
std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(c));
    return text;
}

class ComposerTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Comes first, since the pictures are loaded and encoded through these libraries.
        testpictures::StartPlatformLibraries();
        m_calendar = std::make_unique<CComposer>(nullptr);
        settings::CalendarSettings calendar;
        // With the calendar switched off nothing is drawn over the pictures, and each pixel can be
        // compared exactly.
        calendar.enabled = 0;
        m_calendar->SetSettings(calendar);
        // The colour expected wherever no picture was drawn.
        m_desktop = GetSysColor(COLOR_BACKGROUND);
    }

    // Writes a 24-bit bitmap of one colour to the temporary folder and returns its path. The same
    // name is overwritten, so the cases of a loop can share one file.
    std::wstring Picture(const wchar_t* name, int w, int h, COLORREF colour)
    {
        const std::wstring path = testpictures::TempFolder() + name;
        testpictures::WriteBmp24(path, w, h, [colour](int, int) { return colour; });
        return path;
    }

    // Composes the given cells of monitor 0 and reads back the wallpaper file.
    BmpFile Compose(const std::wstring& path, int style, int columns = 1, int rows = 1, int onlyColumn = -1)
    {
        // Fills the monitor list and makes the canvas, so it has to come before MonitorRect and
        // ComposePicture.
        m_calendar->PrepareCanvas();
        EXPECT_GE(m_calendar->MonitorCount(), 1u);
        RECT monitor{};
        monitor = m_calendar->MonitorRect(0);
        // Kept for RequireFullHdMonitor, because FinishWallpaper below empties the monitor list.
        m_monitor = monitor;
        for (int c = 0; c < columns; ++c) {
            for (int r = 0; r < rows; ++r) {
                // -1 composes every column. Otherwise only the given one is filled, in all its
                // rows, and the other cells must keep the desktop colour.
                if (onlyColumn < 0 || onlyColumn == c)
                    m_calendar->ComposePicture(path, style, 0, c, r, columns, rows);
            }
        }
        m_calendar->FinishWallpaper();
        EXPECT_EQ(m_calendar->HasCanvas(), false) << "the canvas is released";
        EXPECT_EQ(m_calendar->MonitorCount(), 0u) << "the monitors are freed";
        return testpictures::ReadBmp(m_calendar->WallpaperFile());
    }

    // Call it after Compose, which sets m_monitor. A failed ASSERT ends only this helper, and the
    // test's remaining checks still run.
    void RequireFullHdMonitor() const
    {
        ASSERT_EQ(m_monitor.right - m_monitor.left, 1920) << "these cases need the session's 1920x1080 screen";
        ASSERT_EQ(m_monitor.bottom - m_monitor.top, 1080);
    }

    // The rectangle's corners and centre hold `inside`; the pixels just outside hold `outside`.
    static void ExpectRect(const BmpFile& file, RECT r, COLORREF inside, COLORREF outside)
    {
        // The right and bottom edges are exclusive, so the last pixel inside is one less than
        // each.
        const POINT in[] = {{r.left, r.top}, {r.right - 1, r.top}, {r.left, r.bottom - 1},
                            {r.right - 1, r.bottom - 1}, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}};
        for (POINT p : in)
            EXPECT_EQ(Hex(file.Pixel(p.x, p.y)), Hex(inside)) << "inside at " << p.x << "," << p.y;
        const POINT out[] = {{r.left - 1, r.top}, {r.right, r.bottom - 1}, {r.left, r.top - 1}, {r.right - 1, r.bottom}};
        for (POINT p : out) {
            // Neighbours beyond the file's edge are skipped. A rectangle that covers the whole
            // file therefore has only its inside checked.
            if (p.x >= 0 && p.y >= 0 && p.x < file.Width() && p.y < file.Height()) {
                EXPECT_EQ(Hex(file.Pixel(p.x, p.y)), Hex(outside)) << "outside at " << p.x << "," << p.y;
            }
        }
    }

    std::unique_ptr<CComposer> m_calendar;
    COLORREF m_desktop = 0;
    RECT m_monitor{};
};

TEST_F(ComposerTest, EachStyleInItsCell)
{
    struct Case {
        const char* name;
        int style;
        int w, h;
        RECT drawn; // in the 1920x1080 cell
    };
    // Centring 200x100 leaves (1920 - 200) / 2 = 860 and (1080 - 100) / 2 = 490. The 400x2000
    // picture is too tall, so it is scaled to 1080 high and 216 wide, from 852 to 1068. Adjusting
    // also enlarges: 400x800 becomes 540 wide, from 690 to 1230. At 4000x1000 the width decides,
    // giving 480 rows from 300 to 780.
    const Case cases[] = {
        {"center small", 1, 200, 100, {860, 490, 1060, 590}},
        {"center exact", 1, 1920, 1080, {0, 0, 1920, 1080}},
        {"center as wide, shorter", 1, 1920, 500, {0, 290, 1920, 790}},
        {"center taller is adjusted", 1, 400, 2000, {852, 0, 1068, 1080}},
        {"adjust 400x800", 3, 400, 800, {690, 0, 1230, 1080}},
        {"adjust wide picture fits the width", 3, 4000, 1000, {0, 300, 1920, 780}},
        {"stretch covers the cell", 2, 17, 3000, {0, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BmpFile file = Compose(Picture(L"style.bmp", c.w, c.h, kRed), c.style);
        RequireFullHdMonitor();
        ExpectRect(file, c.drawn, kRed, m_desktop);
    }
}

TEST_F(ComposerTest, TiledRepeatsUnscaledAndClipsAtTheCell)
{
    // Left half red, right half blue: tiles of 300 x 200 from the cell's corner.
    const std::wstring path = testpictures::TempFolder() + L"tile.bmp";
    testpictures::WriteBmp24(path, 300, 200, [](int x, int) { return x < 150 ? kRed : kBlue; });
    // Style 0 tiles. Three columns of a 1920 screen are 640 wide, so two full tiles fit and the
    // third is cut after 40 pixels.
    const BmpFile file = Compose(path, 0, 3, 1, 0); // only the first of three cells, 640 wide
    RequireFullHdMonitor();
    EXPECT_EQ(Hex(file.Pixel(0, 0)), Hex(kRed));
    EXPECT_EQ(Hex(file.Pixel(149, 0)), Hex(kRed));
    EXPECT_EQ(Hex(file.Pixel(150, 0)), Hex(kBlue));
    EXPECT_EQ(Hex(file.Pixel(300, 0)), Hex(kRed)) << "second tile";
    EXPECT_EQ(Hex(file.Pixel(600, 199)), Hex(kRed)) << "third tile starts at 600";
    EXPECT_EQ(Hex(file.Pixel(639, 1079)), Hex(kRed)) << "clipped inside the cell";
    EXPECT_EQ(Hex(file.Pixel(640, 0)), Hex(m_desktop)) << "nothing reaches the next cell";
    // 450 is 150 pixels into the second tile, the first blue column, and row 1000 is where the
    // sixth row of tiles begins.
    EXPECT_EQ(Hex(file.Pixel(450, 1000)), Hex(kBlue)) << "tiles go down the cell too";

    // A tile larger than the cell must be cut on both sides. The middle column spans 640 to 1279,
    // and the pixel beyond each end has to stay untouched.
    const BmpFile large = Compose(Picture(L"large.bmp", 3000, 3000, kBlue), 0, 3, 1, 1);
    EXPECT_EQ(Hex(large.Pixel(640, 0)), Hex(kBlue));
    EXPECT_EQ(Hex(large.Pixel(1279, 1079)), Hex(kBlue));
    EXPECT_EQ(Hex(large.Pixel(1280, 0)), Hex(m_desktop));
    EXPECT_EQ(Hex(large.Pixel(639, 0)), Hex(m_desktop));
}

TEST_F(ComposerTest, GridCellsShareTheirEdges)
{
    // Both rows of the middle column are composed. ExpectRect also samples the centre at 960,540,
    // the first row of the lower cell, so a gap where the two cells meet would show.
    const BmpFile file = Compose(Picture(L"grid.bmp", 8, 8, kBlue), 2, 3, 2, 1);
    RequireFullHdMonitor();
    ExpectRect(file, RECT{640, 0, 1280, 1080}, kBlue, m_desktop);
}

TEST_F(ComposerTest, CellsWithoutAPictureKeepTheDesktopColour)
{
    const std::wstring garbage = testpictures::TempFolder() + L"garbage.jpg";
    {
        HANDLE f = CreateFileW(garbage.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD written = 0;
        WriteFile(f, "this is not a picture", 21, &written, nullptr);
        // Closed before composing, so that the loader can open the file.
        CloseHandle(f);
    }
    struct Case {
        const char* name;
        std::wstring path;
        int style;
    };
    // The first three have a valid style but no usable picture; the last two have a good picture
    // but a style outside the 0 to 3 used by the other tests.
    const Case cases[] = {
        {"undecodable file", garbage, 2},
        {"missing file", testpictures::TempFolder() + L"missing.bmp", 2},
        {"empty path", L"", 2},
        {"placement code 7", Picture(L"seven.bmp", 64, 64, kRed), 7},
        {"negative code", Picture(L"negative.bmp", 64, 64, kRed), -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const BmpFile file = Compose(c.path, c.style);
        ExpectRect(file, RECT{0, 0, file.Width(), file.Height()}, m_desktop, m_desktop);
    }
}

TEST_F(ComposerTest, PngAndJpegAreDrawn)
{
    const std::wstring png = testpictures::TempFolder() + L"picture.png";
    // PNG loses nothing, so the colour must come back exactly, even stretched over the whole
    // screen.
    ASSERT_TRUE(testpictures::WriteEncoded(png, 64, 32, [](int, int) { return kRed; }, L"image/png"));
    const BmpFile file = Compose(png, 2);
    ExpectRect(file, RECT{0, 0, file.Width(), file.Height()}, kRed, kRed);

    const std::wstring jpeg = testpictures::TempFolder() + L"picture.jpg";
    ASSERT_TRUE(testpictures::WriteEncoded(jpeg, 64, 64, [](int, int) { return RGB(0, 0, 255); }, L"image/jpeg"));
    const BmpFile blue = Compose(jpeg, 2);
    const COLORREF middle = blue.Pixel(blue.Width() / 2, blue.Height() / 2);
    // JPEG is lossy, so the middle pixel only has to be close to pure blue.
    EXPECT_LT(GetRValue(middle), 24) << Hex(middle);
    EXPECT_GT(GetBValue(middle), 230) << Hex(middle);

    // A format that only GDI+ reads still fills its cell.
    const std::wstring tiff = testpictures::TempFolder() + L"picture.tif";
    ASSERT_TRUE(testpictures::WriteEncoded(tiff, 40, 40, [](int, int) { return kBlue; }, L"image/tiff"));
    const BmpFile fromTiff = Compose(tiff, 2);
    EXPECT_EQ(Hex(fromTiff.Pixel(fromTiff.Width() / 2, fromTiff.Height() / 2)), Hex(kBlue));
}

TEST_F(ComposerTest, WallpaperFileLayout)
{
    const BmpFile file = Compose(Picture(L"layout.bmp", 8, 8, kRed), 2);
    // The file covers the whole virtual screen, not just the primary monitor.
    const int width = GetSystemMetrics(SM_CXVIRTUALSCREEN);
    const int height = GetSystemMetrics(SM_CYVIRTUALSCREEN);
    HDC screen = GetDC(nullptr);
    const int bits = GetDeviceCaps(screen, BITSPIXEL);
    ReleaseDC(nullptr, screen);
    // Rows are padded to a multiple of four bytes. At 1920 pixels of 32 bits that is 7680 with no
    // padding; 1366 pixels of 24 bits are 4098 bytes and would take 4100.
    const uint32_t row = static_cast<uint32_t>((width * bits + 31) / 32 * 4);
    const uint32_t image = row * static_cast<uint32_t>(height);

    // 54 is the 14-byte file header and the 40-byte info header. With no colour table the pixels
    // follow at once.
    ASSERT_EQ(file.bytes.size(), 54u + image);
    EXPECT_EQ(file.bytes[0], 'B');
    EXPECT_EQ(file.bytes[1], 'M');
    EXPECT_EQ(file.Field32(2), 54u + image);
    EXPECT_EQ(file.Field32(6), 0u);
    EXPECT_EQ(file.Field32(10), 54u);
    EXPECT_EQ(file.Field32(14), 40u);
    EXPECT_EQ(file.Width(), width);
    EXPECT_EQ(file.Height(), height) << "positive: bottom row first";
    EXPECT_EQ(file.Field16(26), 1);
    EXPECT_EQ(file.Bits(), bits);
    EXPECT_EQ(file.Field32(30), 0u) << "uncompressed";
    EXPECT_EQ(file.Field32(34), image);
    for (size_t offset : {38u, 42u, 46u, 50u})
        EXPECT_EQ(file.Field32(offset), 0u) << "offset " << offset;
    if (width == 1920 && height == 1080 && bits == 32) {
        // 7680 bytes times 1080 rows is 8294400, plus the 54 of the headers.
        EXPECT_EQ(file.bytes.size(), 8294454u);
    }
    if (bits == 32) {
        // The fourth byte of every pixel is 0, so that no reader takes it for transparency.
        size_t set = 0;
        // Starts at the fourth byte of the first pixel and moves on by one pixel each time.
        for (size_t at = 54 + 3; at < file.bytes.size(); at += 4)
            set += file.bytes[at] != 0;
        EXPECT_EQ(set, 0u) << "pixels with a fourth byte";
    }
}

TEST_F(ComposerTest, ComposingWithoutACanvasDoesNothing)
{
    // PrepareCanvas was not called here. The call must report false and must not make a canvas on
    // its own.
    EXPECT_FALSE(m_calendar->ComposePicture(Picture(L"x.bmp", 4, 4, kRed), 2, 0, 0, 0, 1, 1));
    EXPECT_EQ(m_calendar->HasCanvas(), false);
}

// A monitor outside the list is refused without an exception, and its cell notes nothing: the
// picture composed on the monitor that is listed still shows, and only there.
TEST_F(ComposerTest, AMonitorOutsideTheListLeavesItsCellEmpty)
{
    const std::wstring red = Picture(L"red.bmp", 4, 4, kRed);
    const std::wstring blue = Picture(L"blue.bmp", 4, 4, kBlue);
    m_calendar->PrepareCanvas();
    ASSERT_TRUE(m_calendar->HasCanvas());
    // Valid indexes run from 0 to one less than this, so the count itself is the first one
    // refused.
    const int monitors = static_cast<int>(m_calendar->MonitorCount());
    m_monitor = m_calendar->MonitorRect(0);
    EXPECT_FALSE(m_calendar->ComposePicture(red, 2, monitors, 0, 0, 1, 1)) << "one past the list";
    EXPECT_FALSE(m_calendar->ComposePicture(red, 2, -1, 0, 0, 1, 1)) << "a negative index";
    // 1920 pixels shared among 4000 columns leave the first cell no width at all.
    EXPECT_FALSE(m_calendar->ComposePicture(red, 2, 0, 0, 0, 4000, 1)) << "a cell narrower than a pixel";
    // The three refused calls must leave the canvas usable. They used the red picture, so any
    // trace of them would show against the blue.
    EXPECT_TRUE(m_calendar->ComposePicture(blue, 2, 0, 0, 0, 1, 1));
    m_calendar->FinishWallpaper();
    RequireFullHdMonitor();
    ExpectRect(testpictures::ReadBmp(m_calendar->WallpaperFile()), m_monitor, kBlue, m_desktop);
}

} // namespace
