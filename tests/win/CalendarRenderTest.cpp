// The month sheet and its blend onto the canvas, against the real GDI, at dates the test picks.
#include <gtest/gtest.h>

#include <windows.h>
#include <objbase.h>
#include <gdiplus.h>

#include <memory>
#include <string>

#include "TestPictures.h"
#include "wallpaper/Composer.h"
#include "calendar/CalendarOverlay.h"
#include "calendar/MonthRenderer.h"
#include "platform/LocalTime.h"
#include "platform/TextConvert.h"

using testpictures::BmpFile;

namespace {

platform::LocalDateTime g_today{2026, 12, 18, 12, 0, 0};
platform::LocalDateTime TestClock() { return g_today; }

std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(c));
    return text;
}

// The day cells and day names of the last sheet drawn.
std::wstring g_cells[42];
std::wstring g_days[7];
std::wstring Cell(int i) { return g_cells[i]; }

// The sheet's cell for a 24-pixel Tahoma: widest character and two average ones, height and 4.
SIZE SheetCellOf24PixelTahoma()
{
    HDC screen = GetDC(nullptr);
    HFONT font = CreateFontW(24, 0, 0, 0, FW_DONTCARE, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                             CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH | FF_DONTCARE, L"Tahoma");
    HGDIOBJ old = SelectObject(screen, font);
    TEXTMETRICW tm{};
    GetTextMetricsW(screen, &tm);
    SelectObject(screen, old);
    DeleteObject(font);
    ReleaseDC(nullptr, screen);
    return SIZE{tm.tmMaxCharWidth + 2 * tm.tmAveCharWidth, tm.tmHeight + 4};
}

class CalendarRenderTest : public testing::Test {
protected:
    void SetUp() override
    {
        testpictures::StartPlatformLibraries();
        platform::SetLocalTimeSource(TestClock);
    }
    void TearDown() override { platform::SetLocalTimeSource(nullptr); }

    // Draws the sheet for a date and returns its size.
    static SIZE DrawSheet(int year, int month, int day, BOOL sundayFirst = FALSE, const std::wstring& font = L"Tahoma",
                          int size = 24)
    {
        g_today = {year, month, day, 12, 0, 0};
        CMonthRenderer renderer(sundayFirst, calendar::LoadCalendarNames(sundayFirst != FALSE));
        renderer.SetFontName(font);
        renderer.SetTextSize(size);
        HDC screen = GetDC(nullptr);
        EXPECT_NE(renderer.Draw(screen), nullptr);
        ReleaseDC(nullptr, screen);
        SIZE drawn{renderer.GetWidth(), renderer.GetHeight()};
        for (int i = 0; i < 42; ++i)
            g_cells[i] = platform::ToWide(renderer.DayCell(i));
        for (int i = 0; i < 7; ++i)
            g_days[i] = platform::ToWide(renderer.Names().days[static_cast<size_t>(i)]);
        renderer.Release();
        return drawn;
    }
};

TEST_F(CalendarRenderTest, DayCellsOfLeapAndCommonFebruaries)
{
    struct Case {
        int year;
        bool has29;
    };
    for (const Case c : {Case{2000, true}, Case{2024, true}, Case{2100, false}, Case{2026, false}}) {
        SCOPED_TRACE(c.year);
        DrawSheet(c.year, 2, 10);
        int last = 0;
        for (int i = 0; i < 42; ++i) {
            if (!Cell(i).empty())
                last = std::stoi(Cell(i));
        }
        EXPECT_EQ(last, c.has29 ? 29 : 28);
    }
}

TEST_F(CalendarRenderTest, FirstDayColumnByWeekStart)
{
    // March 2026 begins on a Sunday.
    DrawSheet(2026, 3, 1, FALSE);
    EXPECT_EQ(Cell(6), L"1");
    EXPECT_EQ(Cell(5), L"");
    EXPECT_EQ(Cell(35), L"30") << "the 31 days spill into the sixth week row";
    EXPECT_EQ(g_days[0], L"Mon");
    DrawSheet(2026, 3, 1, TRUE);
    EXPECT_EQ(Cell(0), L"1");
    EXPECT_EQ(g_days[0], L"Sun");
    EXPECT_EQ(g_days[6], L"Sat");
    // A shorter month after a longer one shows nothing beyond its last day: February 2026 begins
    // on a Sunday too.
    DrawSheet(2026, 2, 1, FALSE);
    EXPECT_EQ(Cell(33), L"28");
    EXPECT_EQ(Cell(34), L"");
    EXPECT_EQ(Cell(35), L"");
    EXPECT_EQ(Cell(36), L"");
}

TEST_F(CalendarRenderTest, SheetSizeRule)
{
    const SIZE cell = SheetCellOf24PixelTahoma();
    const int cw = cell.cx;
    const int ch = cell.cy;
    auto even = [](int v) { return v % 2 ? v + 1 : v; };

    const SIZE eight = DrawSheet(2026, 3, 1); // sixth week row used
    EXPECT_EQ(eight.cx, even(7 * cw + cw / 2));
    EXPECT_EQ(eight.cy, even(8 * ch));
    const SIZE seven = DrawSheet(2026, 12, 18); // December 2026 leaves cell 35 empty
    EXPECT_EQ(seven.cy, even(7 * ch));
    EXPECT_EQ(seven.cx % 2, 0);

    // A size of 0 keeps 24; an empty face name keeps "Garamond".
    const SIZE zero = DrawSheet(2026, 12, 18, FALSE, L"Tahoma", 0);
    EXPECT_EQ(zero.cx, seven.cx);
    EXPECT_EQ(zero.cy, seven.cy);
    const SIZE unnamed = DrawSheet(2026, 12, 18, FALSE, L"", 24);
    const SIZE garamond = DrawSheet(2026, 12, 18, FALSE, L"Garamond", 24);
    EXPECT_EQ(unnamed.cx, garamond.cx);
    EXPECT_EQ(unnamed.cy, garamond.cy);
}

// Composes a solid picture with the calendar on and reads the wallpaper file back.
class CalendarOnCanvasTest : public CalendarRenderTest {
protected:
    BmpFile ComposeWithCalendar(bool enabled, int32_t weight, bool keyOn, CComposer** keep = nullptr)
    {
        const std::wstring path = testpictures::TempFolder() + L"calendar-picture.bmp";
        testpictures::WriteBmp24(path, 16, 16, [](int, int) { return kPicture; });
        m_calendar = std::make_unique<CComposer>(nullptr);
        settings::CalendarSettings calendar;
        calendar.enabled = enabled;
        calendar.fontName = L"Tahoma";
        calendar.textSize = 24;
        calendar.textColor = RGB(0, 128, 0);
        calendar.backColor = kBack;
        calendar.transparency = weight;
        calendar.transparentBack = keyOn;
        calendar.startX = 100;
        calendar.startY = 60;
        calendar.weekStartsOnSunday = false;
        m_calendar->SetSettings(calendar);
        m_calendar->PrepareCanvas();
        m_calendar->ComposePicture(path, 2, 0, 0, 0, 1, 1);
        m_calendar->FinishWallpaper();
        if (keep)
            *keep = m_calendar.get();
        return testpictures::ReadBmp(m_calendar->WallpaperFile());
    }

    static constexpr COLORREF kPicture = RGB(220, 20, 30);
    static constexpr COLORREF kBack = RGB(250, 240, 200);
    std::unique_ptr<CComposer> m_calendar;
};

TEST_F(CalendarOnCanvasTest, BlendArithmeticPerChannel)
{
    g_today = {2026, 12, 18, 12, 0, 0};
    const SIZE sheet = DrawSheet(2026, 12, 18);
    // The extra half column at the right of the sheet holds only background.
    const int x = 100 + sheet.cx - 2;
    const int y = 60 + sheet.cy - 2;
    for (int32_t weight : {0, 88, 255}) {
        SCOPED_TRACE(weight);
        const BmpFile file = ComposeWithCalendar(true, weight, false);
        auto channel = [weight](int picture, int back) { return (picture * (255 - weight) + back * weight) >> 8; };
        const COLORREF expected = RGB(channel(220, 250), channel(20, 240), channel(30, 200));
        EXPECT_EQ(Hex(file.Pixel(x, y)), Hex(expected));
        EXPECT_EQ(Hex(file.Pixel(99, 59)), Hex(kPicture)) << "outside the sheet the picture is untouched";
        EXPECT_EQ(Hex(file.Pixel(100 + sheet.cx, 60 + sheet.cy)), Hex(kPicture));
    }
}

TEST_F(CalendarOnCanvasTest, ColourKeyAndTodaysCell)
{
    g_today = {2026, 12, 18, 12, 0, 0};
    const SIZE sheet = DrawSheet(2026, 12, 18);
    const BmpFile keyed = ComposeWithCalendar(true, 255, true);
    EXPECT_EQ(Hex(keyed.Pixel(100 + sheet.cx - 2, 60 + sheet.cy - 2)), Hex(kPicture)) << "background keyed out";

    // Today's cell, the 18th: December 2026 begins on a Tuesday (column 1), so the 18th is day cell
    // 18: column 4 of sheet row 4. It is filled with the desktop colour and blended at full weight,
    // (v x 255) >> 8.
    const SIZE cell = SheetCellOf24PixelTahoma();
    const int cw = cell.cx;
    const int ch = cell.cy;
    const COLORREF desktop = GetSysColor(COLOR_BACKGROUND);
    const COLORREF marked = RGB((GetRValue(desktop) * 255) >> 8, (GetGValue(desktop) * 255) >> 8,
                                (GetBValue(desktop) * 255) >> 8);
    EXPECT_EQ(Hex(keyed.Pixel(100 + 4 * cw + 1, 60 + 4 * ch + 1)), Hex(marked)) << "the cell's corner";
}

// Which stored numbers switch the calendar on is the settings store's rule (exactly 1).
TEST_F(CalendarOnCanvasTest, DisabledCalendarOrRefusedWeightLeavesThePicture)
{
    const SIZE sheet = DrawSheet(2026, 12, 18);
    const BmpFile disabled = ComposeWithCalendar(false, 255, false);
    EXPECT_EQ(Hex(disabled.Pixel(100 + sheet.cx - 2, 60 + sheet.cy - 2)), Hex(kPicture));
    // Weights outside 0..255 are refused: the canvas keeps the picture, the file is still written.
    const BmpFile refused = ComposeWithCalendar(true, 256, false);
    EXPECT_EQ(Hex(refused.Pixel(100 + sheet.cx - 2, 60 + sheet.cy - 2)), Hex(kPicture));
}

TEST_F(CalendarOnCanvasTest, SavesARenderedWallpaperForPeople)
{
    g_today = {2026, 12, 18, 12, 0, 0};
    const BmpFile file = ComposeWithCalendar(true, 88, false);
    ASSERT_GT(file.bytes.size(), 54u);
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    folder = folder.substr(0, folder.rfind(L'\\')) + L"\\..\\artifacts";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::unique_ptr<Gdiplus::Bitmap> bitmap(Gdiplus::Bitmap::FromFile(m_calendar->WallpaperFile().c_str()));
    ASSERT_TRUE(bitmap && bitmap->GetLastStatus() == Gdiplus::Ok);
    CLSID png;
    CLSIDFromString(L"{557CF406-1A04-11D3-9A73-0000F81EF32E}", &png);
    EXPECT_EQ(bitmap->Save((folder + L"\\calendar-wallpaper.png").c_str(), &png, nullptr), Gdiplus::Ok);
}

} // namespace
