// The screens as the program follows them: which changes call for a new composition, how a burst
// of changes settles into one, and where a window whose place is on no monitor is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ScreenLayout.h"

namespace {

using platform::MonitorLayout;
using platform::Offset;
using platform::Rect;
using platform::ScreenLayout;
using Step = platform::ScreenSettle::Step;

MonitorLayout Monitor(Rect rect, int taskbar = 0)
{
    MonitorLayout monitor;
    monitor.monitor = rect;
    monitor.work = {rect.left, rect.top, rect.right, rect.bottom - taskbar};
    return monitor;
}

ScreenLayout OneScreen(int width = 1280, int height = 1024)
{
    return {{0, 0, width, height}, {Monitor({0, 0, width, height}, 40)}};
}

// 1280x1024 primary, and 800x600 to its right.
ScreenLayout TwoScreens()
{
    return {{0, 0, 2080, 1024}, {Monitor({0, 0, 1280, 1024}, 40), Monitor({1280, 0, 2080, 600})}};
}

TEST(ScreenLayout, ACompositionIsDueForTheScreenAMonitorItsOrientationOrScaleNotForAWorkArea)
{
    struct Case {
        const char* name;
        ScreenLayout after;
        bool composes;
    };
    ScreenLayout smaller = OneScreen(1024, 768);
    ScreenLayout turned = OneScreen();
    turned.monitors[0].orientation = 1;
    ScreenLayout scaled = OneScreen();
    scaled.monitors[0].dpi = 144;
    ScreenLayout taskbarMoved = OneScreen();
    taskbarMoved.monitors[0].work = {0, 40, 1280, 1024};
    ScreenLayout moved = OneScreen();
    moved.monitors[0].monitor = {10, 0, 1290, 1024};
    const Case cases[] = {
        {"nothing", OneScreen(), false},
        {"another mode", smaller, true},
        {"a monitor added", TwoScreens(), true},
        {"turned", turned, true},
        {"scaled", scaled, true},
        {"monitor moved", moved, true},
        {"work area only", taskbarMoved, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(platform::ComposesDifferently(OneScreen(), c.after), c.composes);
    }
    EXPECT_FALSE(platform::SameLayout(OneScreen(), taskbarMoved));
    EXPECT_TRUE(platform::SameLayout(OneScreen(), OneScreen()));
}

TEST(ScreenLayout, ABurstOfChangesSettlesIntoOneComposition)
{
    platform::ScreenSettle settle(OneScreen());
    // Three notices while the mode changes twice; the looks follow the last of them.
    EXPECT_EQ(settle.OnNotice(OneScreen(1024, 768)), Step::Wait);
    EXPECT_EQ(settle.OnNotice(OneScreen(800, 600)), Step::Wait);
    EXPECT_EQ(settle.OnNotice(OneScreen(1024, 768)), Step::Wait);
    EXPECT_TRUE(settle.Waiting());
    EXPECT_EQ(settle.OnTimer(OneScreen(1024, 768)), Step::Compose);
    EXPECT_FALSE(settle.Waiting());
    // A timer that fires once more changes nothing.
    EXPECT_EQ(settle.OnTimer(OneScreen(1024, 768)), Step::Settled);
}

TEST(ScreenLayout, TheCompositionWaitsWhileTheScreensStillChange)
{
    platform::ScreenSettle settle(OneScreen());
    EXPECT_EQ(settle.OnNotice(OneScreen(1024, 768)), Step::Wait);
    // The look finds yet another layout than the notice did: not settled.
    EXPECT_EQ(settle.OnTimer(TwoScreens()), Step::Wait);
    EXPECT_EQ(settle.OnTimer(TwoScreens()), Step::Compose);
}

TEST(ScreenLayout, AChangeThatEndsWhereItBeganOrOnlyMovesTheTaskbarComposesNothing)
{
    platform::ScreenSettle settle(OneScreen());
    settle.OnNotice(OneScreen(1024, 768));
    EXPECT_EQ(settle.OnTimer(OneScreen(1024, 768)), Step::Compose);
    // Back again: composed for the first layout once more...
    settle.OnNotice(OneScreen());
    EXPECT_EQ(settle.OnTimer(OneScreen()), Step::Compose);
    // ...and a taskbar moved gives only a look.
    ScreenLayout taskbarMoved = OneScreen();
    taskbarMoved.monitors[0].work = {0, 40, 1280, 1024};
    settle.OnNotice(taskbarMoved);
    EXPECT_EQ(settle.OnTimer(taskbarMoved), Step::Settled);
    // An application made for the new layout meanwhile leaves nothing to compose.
    settle.NoteComposed(TwoScreens());
    settle.OnNotice(TwoScreens());
    EXPECT_EQ(settle.OnTimer(TwoScreens()), Step::Settled);
}

TEST(ScreenLayout, AWindowWhosePlaceIsOnNoMonitorIsShownWholeOnTheNearest)
{
    // The clock: 113 x 34 at its stored top-left.
    constexpr int kWidth = 113;
    constexpr int kHeight = 34;
    struct Case {
        const char* name;
        ScreenLayout layout;
        Offset stored;
        Offset shown;
    };
    const Case cases[] = {
        {"on the screen", OneScreen(), {1130, 25}, {1130, 25}},
        {"partly off, still on it", OneScreen(), {1270, 25}, {1270, 25}},
        {"far right", OneScreen(), {6000, 25}, {1280 - kWidth, 25}},
        {"far left", OneScreen(), {-4096, 25}, {0, 25}},
        {"far left and below", OneScreen(), {-4096, 5000}, {0, 1024 - 40 - kHeight}},
        {"above", OneScreen(), {500, -300}, {500, 0}},
        {"on the removed second monitor", OneScreen(), {1500, 100}, {1280 - kWidth, 100}},
        {"on the second monitor while it is there", TwoScreens(), {1500, 100}, {1500, 100}},
        {"below the short second monitor, inside the virtual screen", TwoScreens(), {1900, 900}, {1900, 600 - kHeight}},
        {"beyond the second monitor", TwoScreens(), {4000, 100}, {2080 - kWidth, 100}},
        {"no monitors known", ScreenLayout{}, {6000, 25}, {6000, 25}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Offset shown = platform::PlaceOnSomeMonitor(c.stored, kWidth, kHeight, c.layout);
        EXPECT_EQ(shown.x, c.shown.x);
        EXPECT_EQ(shown.y, c.shown.y);
    }
}

TEST(ScreenLayout, AWindowLargerThanTheWorkAreaStartsAtItsCorner)
{
    const Offset shown = platform::PlaceOnSomeMonitor({5000, 5000}, 2000, 2000, OneScreen());
    EXPECT_EQ(shown.x, 0);
    EXPECT_EQ(shown.y, 0);
}

TEST(ScreenLayout, AWindowIsOffEveryMonitorOnlyWhenItMeetsNone)
{
    EXPECT_FALSE(platform::IsOffEveryMonitor({1270, 0, 1400, 100}, OneScreen()));
    EXPECT_TRUE(platform::IsOffEveryMonitor({1280, 0, 1400, 100}, OneScreen()));
    EXPECT_FALSE(platform::IsOffEveryMonitor({1280, 0, 1400, 100}, TwoScreens()));
    EXPECT_TRUE(platform::IsOffEveryMonitor({1300, 700, 1400, 800}, TwoScreens()));
}

} // namespace
