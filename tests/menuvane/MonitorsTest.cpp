// "Send to monitor" on two monitors (Xephyr: 1366x768 primary at (0,0), 1280x1024 to its
// right): which windows get which items, and where the command puts normal, maximised,
// minimised and oversized windows.
#include "QuillonCase.h"

namespace mvtest {
namespace {

struct MonitorInfo {
    HMONITOR handle;
    RECT monitor;
    RECT work;
};

BOOL CALLBACK CollectMonitor(HMONITOR handle, HDC, LPRECT, LPARAM param)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    GetMonitorInfoW(handle, &info);
    reinterpret_cast<std::vector<MonitorInfo>*>(param)->push_back({handle, info.rcMonitor, info.rcWork});
    return TRUE;
}

// In the order the system enumerates them, which is the order of the monitor numbers.
std::vector<MonitorInfo> Monitors()
{
    std::vector<MonitorInfo> monitors;
    EnumDisplayMonitors(nullptr, nullptr, CollectMonitor, reinterpret_cast<LPARAM>(&monitors));
    return monitors;
}

RECT CentredIn(const RECT& area, int width, int height)
{
    const LONG left = area.left + (area.right - area.left - width) / 2;
    const LONG top = area.top + (area.bottom - area.top - height) / 2;
    return {left, top, left + width, top + height};
}

MenuItem SendItem(int number) { return MonitorItem(number, ("Send to monitor " + std::to_string(number)).c_str()); }

class TwoMonitors : public HookedCase {
protected:
    void SetUp() override
    {
        monitors = Monitors();
        ASSERT_EQ(monitors.size(), 2u) << "this case needs the two-monitor session";
        ASSERT_TRUE(SameRect(monitors[0].monitor, RECT{0, 0, 1366, 768})) << monitors[0].monitor;
        ASSERT_TRUE(SameRect(monitors[1].monitor, RECT{1366, 0, 2646, 1024})) << monitors[1].monitor;
        HookedCase::SetUp();
    }

    // Opens and closes the menu (the slot and the items as they were), then sends the window.
    testing::AssertionResult Send(int number, const HostWindow& window)
    {
        auto started = StartOne(window);
        if (!started)
            return started;
        auto ended = host.EndMenu(0);
        if (!ended)
            return ended;
        return host.Choose(0, commands.Monitor(number));
    }

    std::vector<MonitorInfo> monitors;
};

struct Placement1 {
    const char* name;
    RECT rect;
    std::vector<int> items;  // monitor numbers offered
};
// A failing case names its row, not its bytes.
void PrintTo(const Placement1& row, std::ostream* out) { *out << row.name; }

class MonitorItems : public TwoMonitors, public testing::WithParamInterface<Placement1> {};

TEST_P(MonitorItems, NameEveryMonitorButTheOneThatHoldsTheWindow)
{
    const Placement1& row = GetParam();
    HostWindow window;
    window.rect = row.rect;
    ASSERT_TRUE(StartOne(window));
    Menu expected{TopmostItem()};
    for (int number : row.items)
        expected.push_back(SendItem(number));
    expected.push_back(TrayItem());
    EXPECT_EQ(Added(), expected) << "window at " << WindowRect(host.Window(0));
}

INSTANTIATE_TEST_SUITE_P(
    Table, MonitorItems,
    testing::Values(Placement1{"wholly_on_the_first", {300, 200, 700, 500}, {2}},
                    Placement1{"wholly_on_the_second", {1600, 200, 2000, 500}, {1}},
                    Placement1{"across_centre_on_the_first", {1000, 200, 1600, 500}, {2}},
                    Placement1{"across_centre_on_the_second", {1200, 200, 1800, 500}, {1}}),
    RowName());

TEST_F(TwoMonitors, SendingCentresTheWindowInTheOtherWorkArea)
{
    HostWindow window;
    window.rect = {300, 200, 700, 500};
    ASSERT_TRUE(Send(2, window));
    const RECT expected = CentredIn(monitors[1].work, 400, 300);
    RECT now{};
    EXPECT_TRUE(PumpUntil([&] { return SameRect(now = WindowRect(host.Window(0)), expected); }))
        << "at " << now << ", expected " << expected;

    // And back again.
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(), SendItem(1), TrayItem()}));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(host.Choose(0, commands.Monitor(1)));
    const RECT back = CentredIn(monitors[0].work, 400, 300);
    EXPECT_TRUE(PumpUntil([&] { return SameRect(now = WindowRect(host.Window(0)), back); }))
        << "at " << now << ", expected " << back;
}

TEST_F(TwoMonitors, AMaximisedWindowEndsMaximisedOnTheOtherMonitor)
{
    HostWindow window;
    window.rect = {300, 200, 700, 500};
    window.show = L"max";
    ASSERT_TRUE(Send(2, window));
    const HWND moved = host.Window(0);
    // The command restores and centres the window before it maximises it again, so the window
    // passes through the other monitor restored: wait for the end state, then see that it stays.
    EXPECT_TRUE(PumpUntil([&] {
        return MonitorFromWindow(moved, MONITOR_DEFAULTTONULL) == monitors[1].handle && IsZoomed(moved) != FALSE;
    })) << "at " << WindowRect(moved) << ", zoomed " << IsZoomed(moved);
    EXPECT_TRUE(HoldsFor([&] { return IsZoomed(moved) != FALSE; })) << "not maximised";
    EXPECT_EQ(Placement(moved).showCmd, static_cast<UINT>(SW_SHOWMAXIMIZED));
    // Wine reports no maximised position through GetWindowPlacement ((-1,-1), whatever was set),
    // so the position is read off the window: it covers the monitor's work area, its top-left
    // corner within the frame of the monitor's top-left corner.
    RECT covered{};
    const RECT rect = WindowRect(moved);
    IntersectRect(&covered, &rect, &monitors[1].work);
    EXPECT_TRUE(SameRect(covered, monitors[1].work)) << "the window at " << rect << " leaves part of the work area";
    const LONG frame = GetSystemMetrics(SM_CXSIZEFRAME) + GetSystemMetrics(SM_CXPADDEDBORDER);
    EXPECT_LE(rect.left, monitors[1].monitor.left) << rect;
    EXPECT_LE(monitors[1].monitor.left - rect.left, frame) << rect;
    EXPECT_LE(rect.top, monitors[1].monitor.top) << rect;
    EXPECT_LE(monitors[1].monitor.top - rect.top, frame) << rect;
}

TEST_F(TwoMonitors, AMinimisedWindowEndsRestoredAndCentred)
{
    HostWindow window;
    window.rect = {300, 200, 700, 500};
    window.show = L"min";
    ASSERT_TRUE(Send(2, window));
    const HWND moved = host.Window(0);
    const RECT expected = CentredIn(monitors[1].work, 400, 300);
    RECT now{};
    EXPECT_TRUE(PumpUntil([&] { return !IsIconic(moved) && SameRect(now = WindowRect(moved), expected); }))
        << "iconic " << IsIconic(moved) << ", at " << now << ", expected " << expected;
}

TEST_F(TwoMonitors, AWindowLargerThanTheWorkAreaShrinksToIt)
{
    HostWindow window;
    window.rect = {20, 0, 1320, 1100};  // centre on the first monitor, taller than the second
    ASSERT_TRUE(Send(2, window));
    RECT now{};
    EXPECT_TRUE(PumpUntil([&] { return SameRect(now = WindowRect(host.Window(0)), monitors[1].work); }))
        << "at " << now << ", expected the work area " << monitors[1].work;

    // From the second monitor's full size back to the first, which is wider and less tall.
    ASSERT_TRUE(host.Choose(0, commands.Monitor(1)));
    const RECT centred = CentredIn(monitors[0].work, 1280, 1024);
    RECT expected{};
    IntersectRect(&expected, &centred, &monitors[0].work);
    EXPECT_TRUE(PumpUntil([&] { return SameRect(now = WindowRect(host.Window(0)), expected); }))
        << "at " << now << ", expected " << expected;
}

// Right after the window was toggled topmost it is the last window of its process, and a window
// that already reaches into the other monitor stays where it is.
TEST_F(TwoMonitors, AStraddlingWindowStaysRightAfterATopmostToggle)
{
    HostWindow window;
    window.rect = {1000, 200, 1600, 500};
    ASSERT_TRUE(StartOne(window));
    ASSERT_EQ(Added(), (Menu{TopmostItem(), SendItem(2), TrayItem()}));
    ASSERT_TRUE(host.EndMenu(0));
    const HWND straddling = host.Window(0);
    const RECT before = WindowRect(straddling);
    ASSERT_TRUE(host.Choose(0, commands.topmost));
    ASSERT_TRUE(PumpUntil([&] { return IsTopmost(straddling); }));
    const LONG commandsBefore = host.SystemCommands(0);
    ASSERT_TRUE(host.Choose(0, commands.Monitor(2)));
    ASSERT_TRUE(PumpUntil([&] { return host.SystemCommands(0) > commandsBefore; }));
    EXPECT_TRUE(HoldsFor([&] { return SameRect(WindowRect(straddling), before); }))
        << "moved to " << WindowRect(straddling);
}

// A window just sent to another monitor is the last window of its process; toggling its topmost
// state must still work the first time.
TEST_F(TwoMonitors, TopmostTogglesRightAfterASend)
{
    HostWindow window;
    window.rect = {300, 200, 700, 500};
    ASSERT_TRUE(Send(2, window));
    const HWND moved = host.Window(0);
    ASSERT_TRUE(PumpUntil([&] { return MonitorFromWindow(moved, MONITOR_DEFAULTTONULL) == monitors[1].handle; }));
    ASSERT_TRUE(host.Choose(0, commands.topmost));
    EXPECT_TRUE(PumpUntil([&] { return IsTopmost(moved); })) << "the toggle after the send did nothing";
}

using QuillonOnTwoMonitors = QuillonOwner;

TEST_F(QuillonOnTwoMonitors, SendsAWindowToTheOtherMonitor)
{
    const std::vector<MonitorInfo> monitors = Monitors();
    ASSERT_EQ(monitors.size(), 2u) << "this case needs the two-monitor session";
    ASSERT_TRUE(StartQuillon(1));
    const std::wstring monitorTemplate = ReadText(L"T180");
    ASSERT_EQ(Narrow(monitorTemplate), "Send to monitor %d");
    HostWindow window;
    window.rect = {300, 200, 700, 500};
    ASSERT_TRUE(StartHost({window}));
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(), SendItem(2), TrayItem()})) << "whole menu: " << host.AtOpen(0);
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(host.Choose(0, commands.Monitor(2)));
    const RECT expected = CentredIn(monitors[1].work, 400, 300);
    RECT now{};
    EXPECT_TRUE(PumpUntil([&] { return SameRect(now = WindowRect(host.Window(0)), expected); }))
        << "at " << now << ", expected " << expected;
}

} // namespace
} // namespace mvtest
