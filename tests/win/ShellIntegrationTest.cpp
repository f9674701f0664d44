// The notification-area rule over real windows of the taskbar's classes, laid out as a bottom
// taskbar with its clock and as a right-edge taskbar with the clock above the icons.
#include <gtest/gtest.h>

#include <windows.h>

#include "app/ShellIntegration.h"

namespace {

void RegisterClassOnce(const wchar_t* name)
{
    WNDCLASSW wc{};
    wc.lpfnWndProc = DefWindowProcW;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    RegisterClassW(&wc);
}

// A hidden top-level taskbar with its area and clock, positioned in screen coordinates.
class FakeTaskbar {
public:
    FakeTaskbar(RECT bar, RECT area, RECT clock)
    {
        for (const wchar_t* name : {L"QuillonTestTaskbar", L"TrayNotifyWnd", L"TrayClockWClass", L"ToolbarWindow32x"})
            RegisterClassOnce(name);
        m_bar = CreateWindowExW(WS_EX_TOOLWINDOW, L"QuillonTestTaskbar", L"", WS_POPUP, bar.left, bar.top,
                                bar.right - bar.left, bar.bottom - bar.top, nullptr, nullptr, nullptr, nullptr);
        HWND notify = Child(m_bar, L"TrayNotifyWnd", bar, area);
        Child(notify, L"ToolbarWindow32x", area, RECT{area.left + 2, area.top + 2, area.left + 20, area.top + 20});
        Child(notify, L"TrayClockWClass", area, clock);
    }
    ~FakeTaskbar() { DestroyWindow(m_bar); }
    FakeTaskbar(const FakeTaskbar&) = delete;
    FakeTaskbar& operator=(const FakeTaskbar&) = delete;
    HWND Get() const { return m_bar; }

private:
    static HWND Child(HWND parent, const wchar_t* name, RECT parentRect, RECT rect)
    {
        return CreateWindowExW(0, name, L"", WS_CHILD | WS_VISIBLE, rect.left - parentRect.left,
                               rect.top - parentRect.top, rect.right - rect.left, rect.bottom - rect.top, parent,
                               nullptr, nullptr, nullptr);
    }
    HWND m_bar = nullptr;
};

TEST(ShellIntegration, TrayRectangleOfRealTaskbarWindows)
{
    struct Case {
        const char* name;
        RECT bar, area, clock, expected;
    };
    const Case cases[] = {
        {"bottom taskbar, clock at the right", {0, 1040, 1920, 1080}, {1700, 1040, 1920, 1080},
         {1850, 1042, 1918, 1078}, {1700, 1040, 1850, 1080}},
        {"right-edge taskbar, clock above the icons", {1860, 0, 1920, 1080}, {1860, 800, 1920, 1080},
         {1862, 802, 1918, 840}, {1860, 840, 1920, 1080}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FakeTaskbar taskbar(c.bar, c.area, c.clock);
        ASSERT_NE(taskbar.Get(), nullptr);
        const RECT r = TrayRectOfTaskbar(taskbar.Get());
        EXPECT_EQ(r.left, c.expected.left);
        EXPECT_EQ(r.top, c.expected.top);
        EXPECT_EQ(r.right, c.expected.right);
        EXPECT_EQ(r.bottom, c.expected.bottom);
    }
}

// Wine's own taskbar window is hidden and has no size; the rectangle then comes from the shell's
// answer or the work area, never from that empty window.
TEST(ShellIntegration, SomeRectangleAlways)
{
    RECT r{-1, -1, -1, -1};
    GetTrayNotifyRect(r);
    EXPECT_LT(r.left, r.right);
    EXPECT_LE(r.top, r.bottom);
}

} // namespace
