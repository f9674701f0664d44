// The desktop clock's real window under the platform: class and styles, stored position and
// visibility, region and paint against the portable face, the screen, the hit test and the tick.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "settings/ConfigKeys.h"
#include "clock/Clock.h"
#include "clock/ClockFace.h"
#include "platform/LocalTime.h"

namespace {

using clockface::FacePixels;
using clockface::kFaceHeight;
using clockface::kFaceWidth;

// ---------------------------------------------------------------------------------------------
// The time the clock reads, set by each test, and the threads that read it.
platform::LocalDateTime g_now{2026, 3, 14, 9, 5, 0};
// Holds the thread id of every read made through TestTime since SetUp emptied the list, so a test
// can check afterwards which thread the clock asked from.
std::vector<DWORD> g_readers;

// SetUp installs this as the platform's time source. The clock then sees a time that stands still
// until a test calls SetTime, however long the test runs.
platform::LocalDateTime TestTime()
{
    g_readers.push_back(GetCurrentThreadId());
    return g_now;
}

// Replaces the whole value but keeps one fixed date, so going from 23:59 to 00:00 changes only the
// time of day.
void SetTime(int hour, int minute, int second = 0) { g_now = {2026, 3, 14, hour, minute, second}; }

// Labels the traces of the time loops. Both fields are padded to two digits, so 9 and 5 give
// "09:05".
std::string TimeText(int hour, int minute)
{
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d", hour, minute);
    return text;
}

// ---------------------------------------------------------------------------------------------
// The clock's three stored values.
struct Stored {
    // False means that the registry holds no such value, which the tests keep apart from a stored
    // 0.
    bool exists = false;
    DWORD value = 0;
    // Two absent values are equal whatever their value field holds; the number counts only when
    // both exist.
    bool operator==(const Stored& o) const { return exists == o.exists && (!exists || value == o.value); }
};
// gtest uses this to print a failed comparison. The value goes through int32_t, so a stored
// 0xFFFFFFFF reads as -1 and not as 4294967295.
std::ostream& operator<<(std::ostream& out, const Stored& s)
{
    return s.exists ? out << static_cast<long>(static_cast<int32_t>(s.value)) : out << "(absent)";
}
// Negative numbers keep their 32 bits: -40 is stored as 4294967256 and compares equal to what
// ReadStored returns for it.
Stored Present(int32_t v) { return {true, static_cast<DWORD>(v)}; }
const Stored kAbsent{};

// Any failure counts as absent: a missing key, a missing value, or a value of another type, which
// RRF_RT_REG_DWORD refuses.
Stored ReadStored(const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return kAbsent;
    return {true, value};
}

// Writing kAbsent deletes the value, so one function serves both for seeding a test and for
// putting back what was there. A failed ASSERT leaves this function only; the calling test goes
// on.
void WriteStored(const wchar_t* name, const Stored& stored)
{
    HKEY key = nullptr;
    // Opens the key, or creates it on an account where it does not exist yet.
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, config::kConfigurationKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    if (stored.exists)
        RegSetValueExW(key, name, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&stored.value), sizeof stored.value);
    else
        RegDeleteValueW(key, name);
    // Deleting a value that is not there returns an error code, which is ignored because the
    // wanted state is already reached.
    RegCloseKey(key);
}

// SetUp fills m_saved in this order and TearDown pairs the two lists by index, so the order must
// not change between them.
const wchar_t* const kClockValues[] = {config::kDisplayClock, config::kStartXClock, config::kStartYClock};

// ---------------------------------------------------------------------------------------------
using testsupport::PumpUntil;

void PumpFor(std::chrono::milliseconds duration)
{
    // The condition is never met, so messages are handled until the time runs out.
    PumpUntil([] { return false; }, duration);
}

bool RunningOnWine()
{
    // Wine's ntdll exports wine_get_version and the one in Windows does not, which makes the
    // export a usable test for the platform.
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    return ntdll && GetProcAddress(ntdll, "wine_get_version");
}

// The window's region as pixels of the face; empty when it has none.
FacePixels RegionPixels(HWND window, int* regionKind = nullptr)
{
    // Starts with no pixel set, and stays so when the window has no region.
    FacePixels pixels{};
    // GetWindowRgn copies into a region that must already exist, so an empty one is made first.
    // The copy belongs to this function and is deleted below.
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    const int kind = GetWindowRgn(window, region);
    if (regionKind)
        *regionKind = kind;
    // ERROR means that the window has no region or the call failed. Only the face's own area is
    // probed here, so a region reaching beyond it has to be caught by its bounding box.
    if (kind != ERROR)
        for (int y = 0; y < kFaceHeight; ++y)
            for (int x = 0; x < kFaceWidth; ++x)
                if (PtInRegion(region, x, y))
                    pixels[y].set(static_cast<size_t>(x));
    DeleteObject(region);
    return pixels;
}

// Every pixel of the face that differs, as "(x,y)" of the first few and a count.
std::string Differences(const FacePixels& actual, const FacePixels& expected)
{
    // An empty result means that the two are equal, so the tests compare it with "" and a failure
    // prints the pixels themselves.
    std::string text;
    int count = 0;
    for (int y = 0; y < kFaceHeight; ++y)
        for (int x = 0; x < kFaceWidth; ++x)
            if (actual[y].test(static_cast<size_t>(x)) != expected[y].test(static_cast<size_t>(x))) {
                // Each difference is counted but only the first eight are listed, which keeps the
                // message readable when the whole face is wrong.
                if (++count <= 8)
                    text += "(" + std::to_string(x) + "," + std::to_string(y) +
                            (expected[y].test(static_cast<size_t>(x)) ? " missing) " : " extra) ");
            }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ: " + text;
}

// A 32-bit top-down DIB of the face's size, filled with one colour, to paint into.
class FaceCanvas {
public:
    explicit FaceCanvas(COLORREF fill)
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = kFaceWidth;
        // A negative height puts the top row first in memory, so that At can find a pixel at y *
        // kFaceWidth + x.
        info.bmiHeader.biHeight = -kFaceHeight;
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        m_dc = CreateCompatibleDC(nullptr);
        // The section gives direct access to its pixels through m_bits. GDI owns that memory and
        // frees it with the bitmap, so m_bits must not be used or freed after that.
        m_bitmap = CreateDIBSection(m_dc, &info, DIB_RGB_COLORS, reinterpret_cast<void**>(&m_bits), nullptr, 0);
        // The bitmap that came with the DC is kept, because the destructor has to select it back.
        m_old = SelectObject(m_dc, m_bitmap);
        // At 32 bits a pixel the rows need no padding, so the whole picture can be filled as one
        // run.
        for (int i = 0; i < kFaceWidth * kFaceHeight; ++i)
            m_bits[i] = ToPixel(fill);
    }
    ~FaceCanvas()
    {
        // The order matters: a bitmap still selected into a DC cannot be deleted, so the old one
        // goes back first, and the DC goes last.
        SelectObject(m_dc, m_old);
        DeleteObject(m_bitmap);
        DeleteDC(m_dc);
    }
    FaceCanvas(const FaceCanvas&) = delete;
    FaceCanvas& operator=(const FaceCanvas&) = delete;

    HDC Dc() const { return m_dc; }
    COLORREF At(int x, int y) const
    {
        // GDI may still hold drawing calls in its batch. Without the flush, reading the memory
        // directly could miss the latest strokes.
        GdiFlush();
        // A pixel in memory is 0x00RRGGBB while a COLORREF is 0x00BBGGRR, so red comes from the
        // high byte here and blue from the low one.
        const uint32_t p = m_bits[y * kFaceWidth + x];
        return RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF);
    }

private:
    // The reverse of the conversion in At. RGB(0, 0, 192) is the COLORREF 0x00C00000 and becomes
    // the pixel 0x000000C0.
    static uint32_t ToPixel(COLORREF c) { return GetRValue(c) << 16 | GetGValue(c) << 8 | GetBValue(c); }
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_old = nullptr;
    uint32_t* m_bits = nullptr;
};

std::string ColorText(COLORREF c)
{
    char text[32];
    std::snprintf(text, sizeof text, "(%d,%d,%d)", GetRValue(c), GetGValue(c), GetBValue(c));
    return text;
}

// Pixels of `canvas` that are not `on` where the face is and `off` where it is not.
std::string PaintDifferences(const std::function<COLORREF(int, int)>& at, const FacePixels& face, COLORREF on,
                             COLORREF off)
{
    // Takes the pixels through a function, so the same comparison serves a canvas painted by the
    // clock and a copy of the screen. As in Differences, an empty text means equal.
    std::string text;
    int count = 0;
    for (int y = 0; y < kFaceHeight; ++y)
        for (int x = 0; x < kFaceWidth; ++x) {
            const COLORREF expected = face[y].test(static_cast<size_t>(x)) ? on : off;
            const COLORREF actual = at(x, y);
            // The count rises only for a differing pixel, because && skips the increment when the
            // colours match.
            if (actual != expected && ++count <= 8)
                text += "(" + std::to_string(x) + "," + std::to_string(y) + ") is " + ColorText(actual) + " not " +
                        ColorText(expected) + "; ";
        }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ: " + text;
}

const COLORREF kWhite = RGB(255, 255, 255);
const COLORREF kDarkBlue = RGB(0, 0, 192);

// ---------------------------------------------------------------------------------------------
class ClockTest : public testing::Test {
protected:
    // Each value is read before it is deleted, so every test starts with nothing stored while the
    // user's own settings wait in m_saved.
    void SetUp() override
    {
        for (const wchar_t* name : kClockValues) {
            m_saved.push_back(ReadStored(name));
            WriteStored(name, kAbsent);
        }
        g_readers.clear();
        SetTime(9, 5);
        platform::SetLocalTimeSource(TestTime);
    }

    void TearDown() override
    {
        // The clock has to go before the values are restored: destroying a visible one writes its
        // position to the registry and would overwrite what was just put back.
        m_clock.reset();
        m_background.reset();
        platform::SetLocalTimeSource(nullptr);
        for (size_t i = 0; i < m_saved.size(); ++i)
            WriteStored(kClockValues[i], m_saved[i]);
    }

    // Must run before CreateClock, which reads the three values once to place the window.
    void Seed(const Stored& display, const Stored& x, const Stored& y)
    {
        WriteStored(config::kDisplayClock, display);
        WriteStored(config::kStartXClock, x);
        WriteStored(config::kStartYClock, y);
    }

    HWND CreateClock()
    {
        // Assigning here destroys a clock left from an earlier call. That happens before the
        // stored placement is read, so whatever the old clock saves is what the new one finds.
        m_clock = std::make_unique<CClock>();
        // The window stays owned by m_clock; the handle returned below is good only until m_clock
        // is reset or replaced.
        m_clock->CreateClock(CClock::StoredPlacement());
        return m_clock->GetSafeHwnd();
    }

    static RECT WindowRect(HWND window)
    {
        RECT r{};
        GetWindowRect(window, &r);
        return r;
    }

    // A plain window of one colour under the clock, so that the screen around the face is known.
    HWND ShowBackground(const RECT& area, COLORREF color)
    {
        // Replacing the pointer destroys a previous background window. The new one is built first,
        // so both exist for a moment.
        m_background = std::make_unique<Background>(area, color);
        return m_background->window;
    }

    struct Background {
        Background(const RECT& area, COLORREF color) : brush(CreateSolidBrush(color))
        {
            static const wchar_t* const kClass = L"QuillonClockTestBackground";
            WNDCLASSW wc{};
            wc.lpfnWndProc = DefWindowProcW;
            wc.hInstance = GetModuleHandleW(nullptr);
            wc.lpszClassName = kClass;
            // Only the first call in a process registers the class. Later calls fail because it
            // exists, and the window is then created from the class already there.
            RegisterClassW(&wc);
            window = CreateWindowExW(WS_EX_TOOLWINDOW, kClass, L"", WS_POPUP | WS_VISIBLE, area.left, area.top,
                                     area.right - area.left, area.bottom - area.top, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
            // The class is registered without a brush and outlives each window, so the colour for
            // this test is set on the class through the window just made.
            SetClassLongPtrW(window, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(brush));
            // The window became visible before the brush was set, so it is erased again.
            // UpdateWindow has it painted at once instead of waiting for the message loop.
            InvalidateRect(window, nullptr, TRUE);
            UpdateWindow(window);
        }
        ~Background()
        {
            // The window goes before the brush, since its background is still erased with that
            // brush while it exists.
            DestroyWindow(window);
            DeleteObject(brush);
        }
        Background(const Background&) = delete;
        Background& operator=(const Background&) = delete;
        HBRUSH brush;
        HWND window = nullptr;
    };

    std::unique_ptr<CClock> m_clock;
    std::unique_ptr<Background> m_background;
    // What the registry held before the test, one entry for each name in kClockValues and in the
    // same order.
    std::vector<Stored> m_saved;
};

// ---------------------------------------------------------------------------------------------
TEST_F(ClockTest, WindowClassAndStyles)
{
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window));

    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    // The class is called "Clock" and the window's title is "ClockClass", not the other way round.
    EXPECT_STREQ(className, L"Clock");
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"ClockClass");

    const LONG style = GetWindowLongW(window, GWL_STYLE);
    EXPECT_TRUE(style & WS_POPUP);
    // WS_CAPTION is two bits, WS_BORDER and WS_DLGFRAME. Comparing the masked style with 0 demands
    // that both are gone.
    for (LONG cleared : {LONG(WS_CAPTION), LONG(WS_SYSMENU), LONG(WS_THICKFRAME), LONG(WS_MINIMIZEBOX), LONG(WS_MAXIMIZEBOX)})
        EXPECT_EQ(style & cleared, 0) << std::hex << "style 0x" << style << " has 0x" << cleared;
    const LONG exStyle = GetWindowLongW(window, GWL_EXSTYLE);
    // Comparing with the mask itself, not just with nonzero, requires the full flag to be set.
    for (LONG wanted : {LONG(WS_EX_TOPMOST), LONG(WS_EX_TOOLWINDOW), LONG(WS_EX_LAYERED)})
        EXPECT_EQ(exStyle & wanted, wanted) << std::hex << "extended style 0x" << exStyle << " lacks 0x" << wanted;
    // A tool window has no taskbar button; nor has a window without an owner that is not an app window.
    EXPECT_EQ(exStyle & WS_EX_APPWINDOW, 0);
    EXPECT_EQ(GetWindow(window, GW_OWNER), nullptr);
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(GetDlgCtrlID(window), 0);
    EXPECT_EQ(GetWindowThreadProcessId(window, nullptr), GetCurrentThreadId());

    const RECT r = WindowRect(window);
    EXPECT_EQ(r.right - r.left, 120);
    EXPECT_EQ(r.bottom - r.top, 50);
    RECT client{};
    // A client area as large as the window, 120 by 50, shows that no border or caption takes
    // space, so face coordinates are window coordinates.
    GetClientRect(window, &client);
    EXPECT_EQ(client.right, 120) << "the frame was not removed";
    EXPECT_EQ(client.bottom, 50) << "the frame was not removed";

    COLORREF key = 0;
    BYTE alpha = 0;
    DWORD flags = 0;
    // This succeeds only for a window set up through SetLayeredWindowAttributes; one drawn with
    // UpdateLayeredWindow would fail here.
    ASSERT_TRUE(GetLayeredWindowAttributes(window, &key, &alpha, &flags));
    EXPECT_EQ(alpha, 150);
    EXPECT_EQ(flags, static_cast<DWORD>(LWA_ALPHA)) << "no colour key";

    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    ASSERT_TRUE(GetClassInfoExW(GetModuleHandleW(nullptr), L"Clock", &wc));
    EXPECT_EQ(wc.style, 0u);
    EXPECT_EQ(wc.cbClsExtra, 0);
    EXPECT_EQ(wc.cbWndExtra, 0);
    EXPECT_EQ(wc.hCursor, nullptr);
    EXPECT_NE(wc.hIcon, nullptr) << "icon 108";
    // A class may hold a system colour index plus one in place of a brush. COLOR_WINDOW is 5, so
    // the field holds 6.
    EXPECT_EQ(reinterpret_cast<INT_PTR>(wc.hbrBackground), COLOR_WINDOW + 1);
}

TEST_F(ClockTest, EmptyRegistryGivesAHiddenClockAtTheDefaultPlace)
{
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window)) << "the window exists whatever \"DisplayClock\" says";
    EXPECT_FALSE(IsWindowVisible(window));
    // From here on the clock is visible and would save its place when destroyed, so the registry
    // is checked below while it still lives.
    m_clock->ShowClock(1);
    EXPECT_TRUE(IsWindowVisible(window));
    const RECT r = WindowRect(window);
    // On a screen 1920 wide the left edge is at 1770. The window is 120 wide, so it ends 30 pixels
    // before the right edge.
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) - 150) << "primary screen width " << GetSystemMetrics(SM_CXSCREEN);
    EXPECT_EQ(r.top, 25);
    // Creating reads the registry; it writes nothing.
    for (const wchar_t* name : kClockValues)
        EXPECT_EQ(ReadStored(name), kAbsent) << "value " << std::string(name, name + wcslen(name));
}

TEST_F(ClockTest, StoredVisibilityAndPosition)
{
    struct Case {
        const char* name;
        Stored display;
        bool visible;
    };
    // Only exactly 1 shows the clock. 2 and -1 would expose a test for nonzero, and 257, which is
    // 0x101, one that looks at the low byte alone.
    const Case cases[] = {
        {"absent", kAbsent, false}, {"0", Present(0), false},   {"1", Present(1), true},
        {"2", Present(2), false},   {"-1", Present(-1), false}, {"257", Present(257), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("DisplayClock ") + c.name);
        // Seeded afresh in each round, because the visible clock of the "1" case saves its values
        // when it is destroyed.
        Seed(c.display, Present(300), Present(200));
        HWND window = CreateClock();
        ASSERT_TRUE(IsWindow(window));
        EXPECT_EQ(IsWindowVisible(window) != FALSE, c.visible);
        const RECT r = WindowRect(window);
        EXPECT_EQ(r.left, 300);
        EXPECT_EQ(r.top, 200);
        // The object goes with the window, hidden ones without saving anything.
        m_clock.reset();
        EXPECT_FALSE(IsWindow(window));
    }
}

TEST_F(ClockTest, ShowClockShowsOnlyForOne)
{
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window));
    struct Step {
        int value;
        bool visible;
    };
    // Showing and hiding alternate, so most steps must really change the state. The step to -1
    // starts from a hidden clock and must leave it hidden.
    const Step steps[] = {{1, true}, {2, false}, {1, true}, {0, false}, {-1, false}, {1, true}};
    for (const Step& s : steps) {
        m_clock->ShowClock(s.value);
        EXPECT_EQ(IsWindowVisible(window) != FALSE, s.visible) << "ShowClock(" << s.value << ")";
    }
}

TEST_F(ClockTest, DestructionSavesOnlyWhileVisible)
{
    struct Case {
        const char* name;
        Stored display, x, y;
        int show; // -1: leave as created
        // What the three values hold after the object is gone.
        Stored afterDisplay, afterX, afterY;
    };
    // Whether the clock is visible at the end decides, not what was stored. Stored 0, shown by
    // ShowClock(1) and moved to 640,480, leaves 1, 640 and 480. Stored 1 but hidden by
    // ShowClock(0) leaves all three as they were, which also shows that ShowClock itself does not
    // write.
    const Case cases[] = {
        {"shown from the registry, moved", Present(1), Present(300), Present(200), -1, Present(1), Present(640),
         Present(480)},
        {"shown by ShowClock, moved", Present(0), Present(300), Present(200), 1, Present(1), Present(640),
         Present(480)},
        {"hidden, moved", Present(0), Present(300), Present(200), -1, Present(0), Present(300), Present(200)},
        {"hidden by ShowClock, moved", Present(1), Present(300), Present(200), 0, Present(1), Present(300),
         Present(200)},
        {"hidden with 2, moved", Present(2), Present(300), Present(200), -1, Present(2), Present(300), Present(200)},
        {"hidden, nothing stored", kAbsent, kAbsent, kAbsent, -1, kAbsent, kAbsent, kAbsent},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Seed(c.display, c.x, c.y);
        HWND window = CreateClock();
        ASSERT_TRUE(IsWindow(window));
        // With -1 ShowClock is not called, so the visibility comes from the registry alone.
        if (c.show >= 0)
            m_clock->ShowClock(c.show);
        // SWP_NOSIZE makes the two zeros for the size meaningless; only the position changes.
        SetWindowPos(window, nullptr, 640, 480, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        // Without this check a move that did not happen would look the same as a position that was
        // not saved.
        ASSERT_EQ(WindowRect(window).left, 640);
        m_clock.reset();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_EQ(ReadStored(config::kDisplayClock), c.afterDisplay) << "DisplayClock";
        EXPECT_EQ(ReadStored(config::kStartXClock), c.afterX) << "StartXClock";
        EXPECT_EQ(ReadStored(config::kStartYClock), c.afterY) << "StartYClock";
    }
}

TEST_F(ClockTest, DestroyWindowSavesThePlaceItStandsAt)
{
    Seed(Present(1), Present(300), Present(200));
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window));
    // A position left of the primary screen is kept as it is. -40 has to survive the trip through
    // an unsigned DWORD.
    SetWindowPos(window, nullptr, -40, 700, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    EXPECT_TRUE(m_clock->DestroyWindow());
    EXPECT_FALSE(IsWindow(window));
    EXPECT_EQ(m_clock->GetSafeHwnd(), nullptr);
    EXPECT_EQ(ReadStored(config::kStartXClock), Present(-40));
    EXPECT_EQ(ReadStored(config::kStartYClock), Present(700));
    EXPECT_EQ(ReadStored(config::kDisplayClock), Present(1));
    // Without a window there is nothing to destroy or save, and the object goes quietly.
    WriteStored(config::kStartXClock, Present(5));
    // The 5 stored just before serves as a marker: a second save would replace it with some
    // position.
    EXPECT_FALSE(m_clock->DestroyWindow());
    m_clock.reset();
    EXPECT_EQ(ReadStored(config::kStartXClock), Present(5));
}

// The region is the face and nothing else, pixel for pixel, at each time.
TEST_F(ClockTest, RegionHoldsExactlyTheLitSegmentsAndTheColon)
{
    const int times[][2] = {{9, 5}, {0, 0}, {23, 59}};
    for (const auto& t : times) {
        SCOPED_TRACE(TimeText(t[0], t[1]));
        SetTime(t[0], t[1], 30);
        HWND window = CreateClock();
        ASSERT_TRUE(IsWindow(window));
        // Starts as ERROR so that the check below cannot pass on a value that was not filled in.
        int kind = ERROR;
        const FacePixels region = RegionPixels(window, &kind);
        // COMPLEXREGION means more than one rectangle, as separate segments and colon dots must
        // give.
        EXPECT_EQ(kind, COMPLEXREGION);
        EXPECT_EQ(Differences(region, clockface::FacePixelsAt(t[0], t[1])), "");
        // Nothing outside the 120 x 50 window either.
        HRGN copy = CreateRectRgn(0, 0, 0, 0);
        GetWindowRgn(window, copy);
        RECT box{};
        // RegionPixels looks only inside the face, so the bounding box is what catches anything
        // beyond it. Its right and bottom edges are exclusive, hence 120 and 50 are still inside.
        GetRgnBox(copy, &box);
        DeleteObject(copy);
        EXPECT_TRUE(box.left >= 0 && box.top >= 0 && box.right <= 120 && box.bottom <= 50)
            << box.left << "," << box.top << "," << box.right << "," << box.bottom;
        EXPECT_EQ(m_clock->ShownHour(), t[0]);
        EXPECT_EQ(m_clock->ShownMinute(), t[1]);
    }
}

// What is painted covers the region exactly, in the digit and colon colour.
TEST_F(ClockTest, PaintTimePaintsExactlyTheFace)
{
    CClock clock;
    // This clock has no window. InitFace alone prepares what PaintTime needs, and painting goes to
    // any DC.
    clock.InitFace();
    const int times[][2] = {{9, 5}, {0, 0}, {23, 59}, {18, 48}};
    for (const auto& t : times) {
        SCOPED_TRACE(TimeText(t[0], t[1]));
        // A fresh canvas for each time, so pixels left from the previous one cannot hide a missing
        // segment or pass for an extra one.
        FaceCanvas canvas(kWhite);
        HGDIOBJ penBefore = GetCurrentObject(canvas.Dc(), OBJ_PEN);
        // The time is passed in, so the test time and the shown time play no part in this.
        clock.PaintTime(canvas.Dc(), t[0], t[1]);
        EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_PEN), penBefore) << "the previous pen was not put back";
        EXPECT_EQ(PaintDifferences([&](int x, int y) { return canvas.At(x, y); },
                                   clockface::FacePixelsAt(t[0], t[1]), kDarkBlue, kWhite),
                  "");
    }
}

TEST_F(ClockTest, NothingIsPaintedBeforeTheFirstShapeUpdate)
{
    CClock clock;
    clock.InitFace();
    // -1 marks that no time has been shown yet. It is outside both ranges, so PaintShownTime draws
    // nothing.
    EXPECT_EQ(clock.ShownHour(), -1);
    EXPECT_EQ(clock.ShownMinute(), -1);
    const FacePixels nothing{};
    {
        SCOPED_TRACE("the shown time of a new clock");
        FaceCanvas canvas(kWhite);
        clock.PaintShownTime(canvas.Dc());
        EXPECT_EQ(PaintDifferences([&](int x, int y) { return canvas.At(x, y); }, nothing, kDarkBlue, kWhite), "");
    }
    // 24 and 60 are the first values past each range. The last two pairs have one good half each,
    // so a check of the hour alone or the minute alone would let one of them through.
    const int times[][2] = {{-1, -1}, {24, 0}, {0, 60}, {-1, 30}, {12, -1}};
    for (const auto& t : times) {
        SCOPED_TRACE(std::to_string(t[0]) + ":" + std::to_string(t[1]));
        FaceCanvas canvas(kWhite);
        clock.PaintTime(canvas.Dc(), t[0], t[1]);
        EXPECT_EQ(PaintDifferences([&](int x, int y) { return canvas.At(x, y); }, nothing, kDarkBlue, kWhite), "");
    }
}

TEST_F(ClockTest, SegmentAndDotPaintingRestoreThePen)
{
    CClock clock;
    clock.InitFace();
    FaceCanvas canvas(kWhite);
    HGDIOBJ penBefore = GetCurrentObject(canvas.Dc(), OBJ_PEN);
    // Digit 3 is the last of the four, counted from 0, and segment 6 is its middle bar.
    clock.PaintSegment(canvas.Dc(), 3, 6);
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_PEN), penBefore);
    clock.PaintColonDot(canvas.Dc(), 55, 14);
    EXPECT_EQ(GetCurrentObject(canvas.Dc(), OBJ_PEN), penBefore);
    // The middle of digit 3 and the upper dot, and nothing else.
    std::vector<platform::Rect> rects = clockface::SegmentRects(clockface::MakeSegmentTable()[3][6]);
    for (const platform::Rect& r : clockface::ColonDotRects(55, 14))
        rects.push_back(r);
    EXPECT_EQ(PaintDifferences([&](int x, int y) { return canvas.At(x, y); }, clockface::PixelsOf(rects), kDarkBlue,
                               kWhite),
              "");
    // Out of the table: nothing.
    FaceCanvas other(kWhite);
    // The first digit past 0 to 3, the first segment past 0 to 6, and a negative digit. Each must
    // be refused before the table is read.
    clock.PaintSegment(other.Dc(), 4, 0);
    clock.PaintSegment(other.Dc(), 0, 7);
    clock.PaintSegment(other.Dc(), -1, 0);
    EXPECT_EQ(PaintDifferences([&](int x, int y) { return other.At(x, y); }, FacePixels{}, kDarkBlue, kWhite), "");
}

// Every point of the window answers "caption", so that a drag anywhere moves it; the gaps are
// not part of the window at all, so clicks there reach the window below.
TEST_F(ClockTest, HitTestAndGaps)
{
    Seed(Present(1), Present(400), Present(300));
    // The background reaches 20 pixels beyond the clock's 400,300 to 520,350 on every side, so
    // every gap in the face has a known window beneath it.
    HWND background = ShowBackground(RECT{380, 280, 540, 370}, RGB(200, 120, 40));
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window));
    ASSERT_TRUE(IsWindowVisible(window));
    // Gives the windows time to appear before the system is asked which one lies at a point.
    PumpFor(std::chrono::milliseconds(200));
    struct Case {
        const char* name;
        int x, y;
        bool onFace;
    };
    const Case cases[] = {
        {"top of digit 0", 10, 2, true},    {"inside digit 0", 10, 10, false}, {"upper colon dot", 57, 16, true},
        {"between the dots", 57, 21, false}, {"middle of digit 3 (5)", 100, 21, true},
        {"right of the digits", 118, 25, false}, {"below the digits", 60, 47, false}, {"corner", 0, 0, false},
    };
    const FacePixels face = clockface::FacePixelsAt(9, 5);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Checks the table against the face at 09:05 first, so a wrong coordinate is reported as
        // such and not as a fault of the window.
        ASSERT_EQ(face[c.y].test(static_cast<size_t>(c.x)), c.onFace) << "the case does not fit the face";
        // The message carries screen coordinates, so the clock's position is added. Sending it
        // directly reaches the window even for points outside its region, so the gaps answer as
        // well.
        const LRESULT hit = SendMessageW(window, WM_NCHITTEST, 0, MAKELPARAM(400 + c.x, 300 + c.y));
        EXPECT_EQ(hit, HTCAPTION);
        // WindowFromPoint does respect the region, so it returns the background in the gaps.
        const HWND under = WindowFromPoint(POINT{400 + c.x, 300 + c.y});
        EXPECT_EQ(under, c.onFace ? window : background);
    }
}

// What the screen shows at the clock's place, compared pixel by pixel with the face at a time:
// the digit colour blended over `below` on the face, `below` elsewhere. Waits a little, since the
// last frames may still be on their way to the X server.
std::string ScreenDifferences(int left, int top, int hour, int minute, COLORREF below)
{
    // Blended at 150 of 255: (face * 150 + below * 105) / 255 for each channel.
    const auto blend = [](int face, int under) { return (face * 150 + under * 105 + 127) / 255; };
    // Adding 127 before the division rounds to the nearest value. Over a background of
    // (200,120,40) red gives 21127 / 255 = 82, green 12727 / 255 = 49 and blue 33127 / 255 = 129.
    COLORREF onFace = RGB(blend(0, GetRValue(below)), blend(0, GetGValue(below)), blend(192, GetBValue(below)));
    if (RunningOnWine()) {
        // Wine hands a constant alpha to the X server as the window's opacity property, which only
        // a compositing manager applies; on the test's bare X server the face shows unblended.
        // tests/clock checks the blend on a composited screen.
        onFace = kDarkBlue;
    }
    const FacePixels face = clockface::FacePixelsAt(hour, minute);
    std::string differences;
    // The screen is copied again and again until it matches or three seconds are over. What is
    // returned then describes the last copy.
    PumpUntil(
        [&] {
            FaceCanvas shot(kWhite);
            HDC screen = GetDC(nullptr);
            // CAPTUREBLT is needed to have layered windows in the copy, and the clock is one.
            BitBlt(shot.Dc(), 0, 0, kFaceWidth, kFaceHeight, screen, left, top, SRCCOPY | CAPTUREBLT);
            ReleaseDC(nullptr, screen);
            differences = PaintDifferences([&](int x, int y) { return shot.At(x, y); }, face, onFace, below);
            return differences.empty();
        },
        std::chrono::milliseconds(3000));
    return differences;
}

// Each channel differs from the digit colour (0,0,192), so a missing or extra pixel cannot pass
// for the other colour.
const COLORREF kBelow = RGB(200, 120, 40);

// On screen the face is the digit colour and around it the window below shows through.
TEST_F(ClockTest, ScreenShowsTheFaceOverWhatLiesBelow)
{
    Seed(Present(1), Present(400), Present(300));
    ShowBackground(RECT{380, 280, 540, 370}, kBelow);
    const int times[][2] = {{9, 5}, {0, 0}, {23, 59}};
    for (const auto& t : times) {
        SCOPED_TRACE(TimeText(t[0], t[1]));
        // Set before the clock is created, because the first shape is made from the time at
        // creation.
        SetTime(t[0], t[1]);
        HWND window = CreateClock();
        ASSERT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(ScreenDifferences(400, 300, t[0], t[1], kBelow), "");
        // The visible clock saves its unchanged place and visibility here, so the next round
        // starts from the same 400,300.
        m_clock.reset();
    }
}

// A new minute adds segments, which must be painted, and takes some away, which must show the
// window below again.
TEST_F(ClockTest, ScreenFollowsTheMinute)
{
    Seed(Present(1), Present(400), Present(300));
    ShowBackground(RECT{380, 280, 540, 370}, kBelow);
    SetTime(23, 59);
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindowVisible(window));
    ASSERT_EQ(ScreenDifferences(400, 300, 23, 59, kBelow), "");
    // From 00:00 to 00:01 a single digit changes, while 01:11 to 18:48 changes all but the first.
    const int times[][2] = {{0, 0}, {0, 1}, {1, 11}, {18, 48}, {7, 17}};
    for (const auto& t : times) {
        SCOPED_TRACE(TimeText(t[0], t[1]));
        SetTime(t[0], t[1]);
        // The tick is sent by hand and is finished when the call returns. A real tick during the
        // wait below does no harm, as it reads the same time.
        SendMessageW(window, WM_TIMER, CClock::kTickTimerId, 0);
        EXPECT_EQ(ScreenDifferences(400, 300, t[0], t[1], kBelow), "");
    }
}

// Setting a window region tells the window through WM_WINDOWPOSCHANGED with SWP_FRAMECHANGED; a
// subclass counts those, so a test sees each region the clock hands to its window.
class RegionChanges {
public:
    explicit RegionChanges(HWND window) : m_window(window)
    {
        // The property must be there before the procedure is replaced, because Proc finds its
        // object through it.
        SetPropW(window, kProp, this);
        m_previous = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrW(window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RegionChanges::Proc)));
    }
    ~RegionChanges()
    {
        // The window may be gone already. If not, the old procedure is put back first and the
        // property removed after, so Proc cannot run without its object.
        if (IsWindow(m_window)) {
            SetWindowLongPtrW(m_window, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(m_previous));
            RemovePropW(m_window, kProp);
        }
    }
    RegionChanges(const RegionChanges&) = delete;
    RegionChanges& operator=(const RegionChanges&) = delete;
    int Count() const { return m_count; }

private:
    static constexpr const wchar_t* kProp = L"QuillonClockTestRegionChanges";
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        auto* self = static_cast<RegionChanges*>(GetPropW(window, kProp));
        if (message == WM_WINDOWPOSCHANGED && (reinterpret_cast<const WINDOWPOS*>(lParam)->flags & SWP_FRAMECHANGED))
            ++self->m_count;
        // Everything is passed on unchanged, so the clock behaves as it does without the counter.
        return CallWindowProcW(self->m_previous, window, message, wParam, lParam);
    }
    HWND m_window;
    WNDPROC m_previous = nullptr;
    int m_count = 0;
};

// The shape follows the minute: rebuilt when it changes, left alone within it.
TEST_F(ClockTest, ShapeChangesAtTheMinuteOnly)
{
    Seed(Present(1), Present(400), Present(300));
    SetTime(23, 59, 10);
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindowVisible(window));
    // The first paint has to be over, or its update region would look like a repaint asked for by
    // a step.
    PumpUntil([&] { return !GetUpdateRect(window, nullptr, FALSE); }, std::chrono::milliseconds(2000));
    ASSERT_FALSE(GetUpdateRect(window, nullptr, FALSE));
    ASSERT_EQ(Differences(RegionPixels(window), clockface::FacePixelsAt(23, 59)), "");
    // Attached after the window was created, so the region set at creation is not counted.
    RegionChanges changes(window);

    struct Step {
        const char* name;
        int hour, minute, second;
        UINT_PTR timer;
        bool rebuilt;
        int shownHour, shownMinute;
    };
    // The step on timer 1 comes when the time has already changed, so only the check of the
    // timer's id keeps 23:59 shown. The last step goes from 00:01 to 01:01, which a comparison of
    // minutes alone would miss.
    const Step steps[] = {
        {"23:59:40, same minute", 23, 59, 40, CClock::kTickTimerId, false, 23, 59},
        {"23:59:59, same minute", 23, 59, 59, CClock::kTickTimerId, false, 23, 59},
        {"00:00:00 on another timer", 0, 0, 0, 1, false, 23, 59},
        {"00:00:01, a new day", 0, 0, 1, CClock::kTickTimerId, true, 0, 0},
        {"00:00:30, same minute", 0, 0, 30, CClock::kTickTimerId, false, 0, 0},
        {"00:01:00", 0, 1, 0, CClock::kTickTimerId, true, 0, 1},
        {"01:01:00, the hour alone", 1, 1, 0, CClock::kTickTimerId, true, 1, 1},
    };
    // No messages are pumped in this loop, so the window's real timer cannot tick between the
    // steps and disturb the count.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        SetTime(s.hour, s.minute, s.second);
        // Clears what an earlier rebuild left to paint, so an update region found below comes from
        // this step.
        ValidateRect(window, nullptr);
        const int before = changes.Count();
        SendMessageW(window, WM_TIMER, s.timer, 0);
        EXPECT_EQ(changes.Count() - before, s.rebuilt ? 1 : 0) << "regions set";
        if (!s.rebuilt) {
            EXPECT_FALSE(GetUpdateRect(window, nullptr, FALSE)) << "a repaint was asked for";
        }
        EXPECT_EQ(m_clock->ShownHour(), s.shownHour);
        EXPECT_EQ(m_clock->ShownMinute(), s.shownMinute);
        EXPECT_EQ(Differences(RegionPixels(window), clockface::FacePixelsAt(s.shownHour, s.shownMinute)), "");
    }
}

// Nobody calls Tick here: the window's own timer does, about once a second, on the window's thread.
TEST_F(ClockTest, TicksByItselfOnItsOwnThread)
{
    Seed(Present(1), Present(400), Present(300));
    SetTime(10, 0);
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window));
    for (int minute : {1, 2, 3}) {
        SCOPED_TRACE(TimeText(10, minute));
        SetTime(10, minute);
        const auto start = std::chrono::steady_clock::now();
        // Pumping is what delivers the timer message; the time was changed just before, so only a
        // tick can bring the new minute into view.
        const bool followed = PumpUntil([&] { return m_clock->ShownMinute() == minute; }, std::chrono::seconds(5));
        const auto waited =
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start);
        ASSERT_TRUE(followed) << "no tick within 5 s";
        // One period and some slack for a loaded machine.
        EXPECT_LE(waited.count(), 2500) << "the tick came after " << waited.count() << " ms";
        EXPECT_EQ(Differences(RegionPixels(window), clockface::FacePixelsAt(10, minute)), "");
    }
    // Includes the reads made while the clock was being created, not just those of the ticks.
    for (DWORD reader : g_readers)
        EXPECT_EQ(reader, GetCurrentThreadId()) << "the time was read on another thread";
}

// A hidden clock goes on ticking, so that it shows the right time when it is shown.
TEST_F(ClockTest, HiddenClockKeepsTime)
{
    SetTime(7, 30);
    HWND window = CreateClock();
    ASSERT_TRUE(IsWindow(window));
    ASSERT_FALSE(IsWindowVisible(window));
    SetTime(7, 31);
    // ShownMinute can change only through a tick here, since nothing shows the window or sends it
    // a message by hand.
    EXPECT_TRUE(PumpUntil([&] { return m_clock->ShownMinute() == 31; }, std::chrono::seconds(5)));
    // The region is rebuilt while the window is hidden too, so showing it later needs no extra
    // update.
    EXPECT_EQ(Differences(RegionPixels(window), clockface::FacePixelsAt(7, 31)), "");
}

} // namespace
