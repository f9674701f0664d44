// The desktop clock of the real Quillon.exe, seen and used from outside: created at every start,
// shown or hidden as stored, shaped to the current time, dragged by the mouse, saved at exit.
#include "Case.h"

#include <chrono>
#include <string>
#include <thread>

#include "clock/ClockFace.h"

namespace e2e {
namespace {

constexpr int kClockWidth = 120;
constexpr int kClockHeight = 50;
// A pixel of the upper colon dot, which is lit whatever the time; and one between the two dots.
constexpr POINT kOnColon{57, 16};
constexpr POINT kBetweenDots{57, 21};

Window FindClock(const App& app) {
    for (const Window& window : app.TopLevelWindows())
        if (window.ClassName() == L"Clock") return window;
    return Window();
}

Window WaitForClock(const App& app) {
    Window clock;
    WaitUntil([&] { return static_cast<bool>(clock = FindClock(app)); });
    return clock;
}

Box DefaultClockBox() {
    return Box{PrimaryScreen().width - 150, 25, kClockWidth, kClockHeight};
}

// The face of the window's region, read from outside.
clockface::FacePixels RegionOf(const Window& window, int* kind) {
    clockface::FacePixels pixels{};
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    *kind = GetWindowRgn(window.Handle(), region);
    for (int y = 0; y < clockface::kFaceHeight; ++y)
        for (int x = 0; x < clockface::kFaceWidth; ++x)
            if (PtInRegion(region, x, y)) pixels[y].set(static_cast<size_t>(x));
    DeleteObject(region);
    return pixels;
}

COLORREF ScreenPixel(POINT at) {
    HDC screen = GetDC(nullptr);
    const COLORREF color = GetPixel(screen, at.x, at.y);
    ReleaseDC(nullptr, screen);
    return color;
}

std::string ColorText(COLORREF c) {
    if (c == CLR_INVALID) return "nothing";
    return "(" + std::to_string(GetRValue(c)) + "," + std::to_string(GetGValue(c)) + "," +
           std::to_string(GetBValue(c)) + ")";
}

// One mouse event at a point of the primary screen, in the normalised coordinates of absolute
// input. The position goes with every event, buttons included: under Wine a button event without
// one was seen to land where another process's input had left the cursor, not where
// SetCursorPos had put it.
testing::AssertionResult MouseAt(POINT at, DWORD buttons) {
    const Screen screen = PrimaryScreen();
    INPUT event{};
    event.type = INPUT_MOUSE;
    event.mi.dx = static_cast<LONG>((at.x * 65535LL + (screen.width - 1) / 2) / (screen.width - 1));
    event.mi.dy = static_cast<LONG>((at.y * 65535LL + (screen.height - 1) / 2) / (screen.height - 1));
    event.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE | buttons;
    if (SendInput(1, &event, sizeof(INPUT)) != 1)
        return testing::AssertionFailure() << "SendInput at (" << at.x << ", " << at.y << ") failed, error "
                                           << GetLastError();
    POINT now{};
    if (!WaitUntil([&] { return GetCursorPos(&now) && now.x == at.x && now.y == at.y; }, Millis{1000}))
        return testing::AssertionFailure() << "the cursor went to (" << now.x << ", " << now.y << "), not ("
                                           << at.x << ", " << at.y << ")";
    return testing::AssertionSuccess();
}

// The user's drag: press at `from`, move in steps by `by`, release. Each step gives the system
// time to run its move loop.
testing::AssertionResult Drag(POINT from, POINT by) {
    auto done = MouseAt(from, 0);
    if (!done) return done;
    std::this_thread::sleep_for(Millis{100});
    done = MouseAt(from, MOUSEEVENTF_LEFTDOWN);
    if (!done) return done;
    std::this_thread::sleep_for(Millis{100});
    constexpr int kSteps = 10;
    POINT at = from;
    for (int i = 1; i <= kSteps; ++i) {
        at = POINT{from.x + by.x * i / kSteps, from.y + by.y * i / kSteps};
        done = MouseAt(at, 0);
        if (!done) {
            MouseAt(at, MOUSEEVENTF_LEFTUP);
            return done;
        }
        std::this_thread::sleep_for(Millis{30});
    }
    std::this_thread::sleep_for(Millis{100});
    return MouseAt(at, MOUSEEVENTF_LEFTUP);
}

// Ends the run as the user's Exit does, and waits until the process is gone.
testing::AssertionResult Exit(App& app, const Dialog& dlg) {
    auto posted = dlg.Post(WM_CLOSE, 0, 0);
    if (!posted) return posted;
    if (!app.WaitForExit(kExitWait))
        return testing::AssertionFailure() << "still running " << kExitWait.count() << " ms after WM_CLOSE";
    return testing::AssertionSuccess();
}

class ClockCase : public QuillonCase {
protected:
    // A returning user's ordinary start (the dialog parks), with `seed` on top.
    testing::AssertionResult Start(const profile::Entries& seed) {
        profile::Entries entries = kReturningUser;
        entries.insert(entries.end(), seed.begin(), seed.end());
        auto launched = Launch(L"", entries);
        if (!launched) return launched;
        clock = WaitForClock(app);
        if (!clock) return testing::AssertionFailure() << "no window of class \"Clock\" in the process";
        return testing::AssertionSuccess();
    }

    Window clock;
};

struct StartCase {
    std::string name;
    profile::Entries seed;
    bool visible;
    // Where it stands; the default place when not given.
    bool storedPlace;
};
void PrintTo(const StartCase& c, std::ostream* out) { *out << c.name; }

const StartCase kStarts[] = {
    {"nothing_stored", {}, false, false},
    {"DisplayClock_0", {{L"DisplayClock", Dword(0)}}, false, false},
    {"DisplayClock_1", {{L"DisplayClock", Dword(1)}}, true, false},
    {"DisplayClock_2", {{L"DisplayClock", Dword(2)}}, false, false},
    {"DisplayClock_1_at_stored_place",
     {{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}}, true, true},
    {"DisplayClock_0_at_stored_place",
     {{L"DisplayClock", Dword(0)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}}, false, true},
};

class ClockStart : public ClockCase, public testing::WithParamInterface<StartCase> {};

// The clock window is made at every start; "DisplayClock" decides only whether it is shown.
TEST_P(ClockStart, CreatedWhateverDisplayClockHolds) {
    const StartCase& c = GetParam();
    ASSERT_TRUE(Start(c.seed));
    EXPECT_EQ(clock.Text(), L"ClockClass");
    EXPECT_EQ(clock.Visible(), c.visible);
    EXPECT_TRUE(HoldsFor([&] { return clock.Visible() == c.visible; }, Millis{500}));
    const Box expected = c.storedPlace ? Box{400, 300, kClockWidth, kClockHeight} : DefaultClockBox();
    EXPECT_EQ(clock.Bounds(), expected);
    const LONG exStyle = clock.ExStyle();
    EXPECT_EQ(exStyle & WS_EX_TOPMOST, WS_EX_TOPMOST) << std::hex << exStyle;
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW) << "a taskbar button; " << std::hex << exStyle;
    EXPECT_EQ(exStyle & WS_EX_LAYERED, WS_EX_LAYERED) << std::hex << exStyle;
    EXPECT_EQ(clock.ThreadId(), dlg.ThreadId()) << "the clock belongs to the main dialog's thread";
}

INSTANTIATE_TEST_SUITE_P(Table, ClockStart, testing::ValuesIn(kStarts), CaseName());

// The region is the face of the local time, read here as the program reads it.
TEST_F(ClockCase, ShapedToTheCurrentTime) {
    ASSERT_TRUE(Start({{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}}));
    std::string differences = "not read";
    SYSTEMTIME now{};
    // A minute may turn between our reading of the time and the program's tick.
    WaitUntil([&] {
        GetLocalTime(&now);
        int kind = ERROR;
        const clockface::FacePixels region = RegionOf(clock, &kind);
        const clockface::FacePixels expected = clockface::FacePixelsAt(now.wHour, now.wMinute);
        differences.clear();
        for (int y = 0; y < clockface::kFaceHeight; ++y)
            if (region[y] != expected[y]) differences += "row " + std::to_string(y) + " ";
        if (kind == ERROR) differences = "no region";
        return differences.empty();
    }, Millis{3000});
    EXPECT_EQ(differences, "") << "at " << now.wHour << ":" << now.wMinute;

    // On screen the colon is dark blue and the gap between its dots is whatever lies below.
    // Wine hands the constant alpha to the X server as an opacity property that only a
    // compositing manager applies, so on the bare X server of this run the colour is unblended;
    // the blend is checked on a composited screen by ClockBlend.
    COLORREF colon = CLR_INVALID;
    const bool painted = WaitUntil([&] {
        colon = ScreenPixel(POINT{400 + kOnColon.x, 300 + kOnColon.y});
        return colon == RGB(0, 0, 192);
    });
    EXPECT_TRUE(painted) << "the colon shows " << ColorText(colon);
    const COLORREF gap = ScreenPixel(POINT{400 + kBetweenDots.x, 300 + kBetweenDots.y});
    EXPECT_NE(gap, RGB(0, 0, 192)) << "the gap shows the face colour";
    SaveScreenshot("clock-shaped-to-the-current-time");
}

// Only the face is window: the point between the dots belongs to whatever lies below.
TEST_F(ClockCase, GapsAreNotTheClock) {
    ASSERT_TRUE(Start({{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}}));
    ASSERT_TRUE(WaitUntil([&] { return clock.Visible(); }));
    EXPECT_EQ(Window(WindowFromPoint(POINT{400 + kOnColon.x, 300 + kOnColon.y})), clock);
    const Window below(WindowFromPoint(POINT{400 + kBetweenDots.x, 300 + kBetweenDots.y}));
    EXPECT_FALSE(below == clock) << below;
}

// A real drag: the mouse presses on the face, the window answers "caption", the system moves it.
// Exiting while it is shown stores where it now stands.
TEST_F(ClockCase, DraggedThenExitStoresTheNewPlace) {
    ASSERT_TRUE(Start({{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}}));
    ASSERT_TRUE(WaitUntil([&] { return clock.Visible(); }));
    ASSERT_TRUE(Drag(POINT{400 + kOnColon.x, 300 + kOnColon.y}, POINT{200, 100}));
    const Box moved =
        WaitForValue([&] { return clock.Bounds(); }, [](const Box& b) { return b.left == 600 && b.top == 400; });
    ASSERT_EQ(moved, (Box{600, 400, kClockWidth, kClockHeight}));
    // Moving stores nothing by itself.
    EXPECT_EQ(profile::Read(L"StartXClock"), Dword(400));
    EXPECT_EQ(profile::Read(L"StartYClock"), Dword(300));
    ASSERT_TRUE(Exit(app, dlg));
    EXPECT_EQ(profile::Read(L"StartXClock"), Dword(600));
    EXPECT_EQ(profile::Read(L"StartYClock"), Dword(400));
    EXPECT_EQ(profile::Read(L"DisplayClock"), Dword(1));
}

// A drag that starts in a gap is no drag of the clock.
TEST_F(ClockCase, PressInAGapDoesNotMoveIt) {
    ASSERT_TRUE(Start({{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}}));
    ASSERT_TRUE(WaitUntil([&] { return clock.Visible(); }));
    ASSERT_TRUE(Drag(POINT{400 + kBetweenDots.x, 300 + kBetweenDots.y}, POINT{200, 100}));
    EXPECT_TRUE(HoldsFor([&] { return clock.Bounds() == Box{400, 300, kClockWidth, kClockHeight}; }, Millis{800}))
        << clock.Bounds();
}

struct LostPlaceCase {
    std::string name;
    DWORD x;  // "StartXClock" as stored, a REG_DWORD of the signed value
    DWORD y;
};
void PrintTo(const LostPlaceCase& c, std::ostream* out) { *out << c.name; }

// What a clock left on a monitor that was removed becomes.
const LostPlaceCase kLostPlaces[] = {
    {"far_right", 6000, 25},
    {"far_left", static_cast<DWORD>(-4096), 25},
    {"far_below", 400, 5000},
};

class ClockOffTheScreens : public ClockCase, public testing::WithParamInterface<LostPlaceCase> {};

// A stored place on no monitor: the clock is shown whole on the nearest one, and the place stays
// stored for when that monitor returns.
TEST_P(ClockOffTheScreens, IsShownOnTheScreenAndKeepsItsPlace) {
    const LostPlaceCase& c = GetParam();
    ASSERT_TRUE(Start({{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(c.x)}, {L"StartYClock", Dword(c.y)}}));
    ASSERT_TRUE(WaitUntil([&] { return clock.Visible(); }));
    const Box shown = clock.Bounds();
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    EXPECT_GE(shown.left, 0) << shown;
    EXPECT_GE(shown.top, 0) << shown;
    EXPECT_LE(shown.left + shown.width, screenWidth) << shown;
    EXPECT_LE(shown.top + shown.height, screenHeight) << shown;
    ASSERT_TRUE(Exit(app, dlg));
    EXPECT_EQ(profile::Read(L"StartXClock"), Dword(c.x));
    EXPECT_EQ(profile::Read(L"StartYClock"), Dword(c.y));
}

INSTANTIATE_TEST_SUITE_P(Table, ClockOffTheScreens, testing::ValuesIn(kLostPlaces), CaseName());

// Dragged from where it was shown for a lost place, the clock has a new place.
TEST_F(ClockCase, DraggedFromALostPlaceStoresTheNewOne) {
    ASSERT_TRUE(Start({{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(6000)}, {L"StartYClock", Dword(300)}}));
    ASSERT_TRUE(WaitUntil([&] { return clock.Visible(); }));
    const Box shown = clock.Bounds();
    ASSERT_TRUE(Drag(POINT{shown.left + kOnColon.x, shown.top + kOnColon.y}, POINT{-300, 100}));
    const Box moved = WaitForValue([&] { return clock.Bounds(); },
                                   [&](const Box& b) { return b.left == shown.left - 300 && b.top == shown.top + 100; });
    ASSERT_EQ(moved.left, shown.left - 300);
    ASSERT_TRUE(Exit(app, dlg));
    EXPECT_EQ(profile::Read(L"StartXClock"), Dword(static_cast<DWORD>(shown.left - 300)));
    EXPECT_EQ(profile::Read(L"StartYClock"), Dword(static_cast<DWORD>(shown.top + 100)));
}

struct ExitCase {
    std::string name;
    profile::Entries seed;
    // The three values after the exit.
    profile::Value display, x, y;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

std::vector<ExitCase> ExitCases() {
    const Box place = DefaultClockBox();
    return {
        {"shown_at_its_stored_place",
         {{L"DisplayClock", Dword(1)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}},
         Dword(1), Dword(400), Dword(300)},
        {"shown_at_the_default_place", {{L"DisplayClock", Dword(1)}},
         Dword(1), Dword(static_cast<DWORD>(place.left)), Dword(static_cast<DWORD>(place.top))},
        {"hidden_keeps_the_stored_place",
         {{L"DisplayClock", Dword(0)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}},
         Dword(0), Dword(400), Dword(300)},
        {"hidden_by_2_keeps_the_stored_place",
         {{L"DisplayClock", Dword(2)}, {L"StartXClock", Dword(400)}, {L"StartYClock", Dword(300)}},
         Dword(2), Dword(400), Dword(300)},
        {"hidden_with_nothing_stored_stores_nothing", {}, Absent(), Absent(), Absent()},
    };
}

class ClockExit : public ClockCase, public testing::WithParamInterface<ExitCase> {};

TEST_P(ClockExit, StoresThePlaceOnlyWhileShown) {
    const ExitCase& c = GetParam();
    ASSERT_TRUE(Start(c.seed));
    ASSERT_TRUE(Exit(app, dlg));
    EXPECT_EQ(profile::Read(L"DisplayClock"), c.display);
    EXPECT_EQ(profile::Read(L"StartXClock"), c.x);
    EXPECT_EQ(profile::Read(L"StartYClock"), c.y);
}

INSTANTIATE_TEST_SUITE_P(Table, ClockExit, testing::ValuesIn(ExitCases()), CaseName());

}  // namespace
}  // namespace e2e
