// For the demo run's screenshots: waits until the running program shows everything, and tells
// where its windows are, in the screen's physical pixels.
//
//   quillon_demo_windows [--desktop NAME] [--seconds N] [--open-options | --close-options | --exit]
//
// Without a switch it waits until the main dialog is shown, the clock is shown, the tray icon is
// in the taskbar and the wallpaper file is written, then prints one line per window:
// "dialog|clock|taskbar LEFT TOP WIDTH HEIGHT", and "clock-face whole|incomplete LIT SHAPE": how
// many pixels of the clock's shape show its face colour on the screen. --open-options picks the
// tray menu's "Options" command and prints "options ..." once the options dialog is up;
// --close-options cancels it; --exit ends the program as its tray menu's Exit does and waits until
// its windows are gone. On a time-out it says what it still waited for and ends with 1.
#include "Driver.h"
#include "Pictures.h"
#include "app/Messages.h"
#include "clock/Clock.h"
#include "resources/ResourceIds.h"

#include <shellapi.h>

#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

namespace {

using e2e::Box;
using e2e::Millis;
using e2e::Window;

struct Found {
    Window dialog;
    Window clock;
    Window options;
};

BOOL CALLBACK Collect(HWND window, LPARAM param) {
    auto* found = reinterpret_cast<Found*>(param);
    const Window w(window);
    if (w.ClassName() == L"Clock") {
        found->clock = w;
    } else if (w.ClassName() == L"#32770") {
        if (w.Child(IDC_WALLPAPER_GROUP))
            found->dialog = w;
        else if (w.Child(IDC_RUN_AT_STARTUP))
            found->options = w;
    }
    return TRUE;
}

Found FindWindows() {
    Found found;
    EnumWindows(Collect, reinterpret_cast<LPARAM>(&found));
    return found;
}

// NIM_MODIFY that changes nothing succeeds only for an icon the shell holds.
bool TrayIconShown(const Window& owner) {
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = owner.Handle();
    data.uID = kTrayIconId;
    return owner && Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

Window Taskbar() { return Window(FindWindowW(L"Shell_TrayWnd", nullptr)); }

// The pixels of the clock's shape (its window region, the lit segments), and how many of them the
// screen shows in the face colour. On a screen without a compositing manager, as the private X
// server of the demo run is, the colour arrives unblended.
struct FaceOnScreen {
    int lit = 0;
    int shape = 0;
};

FaceOnScreen ReadFace(const Window& clock) {
    FaceOnScreen face;
    const Box at = clock.Bounds();
    HRGN region = CreateRectRgn(0, 0, 0, 0);
    HDC screen = GetDC(nullptr);
    if (region && screen && GetWindowRgn(clock.Handle(), region) != ERROR) {
        for (int y = 0; y < at.height; ++y)
            for (int x = 0; x < at.width; ++x) {
                if (!PtInRegion(region, x, y)) continue;
                ++face.shape;
                if (GetPixel(screen, at.left + x, at.top + y) == CClock::kDarkBlue) ++face.lit;
            }
    }
    if (screen) ReleaseDC(nullptr, screen);
    if (region) DeleteObject(region);
    return face;
}

bool Shown(const Window& w) { return w && w.Visible() && !w.Bounds().Empty(); }

void Print(const char* name, const Window& w) {
    const Box b = w.Bounds();
    std::printf("%s %d %d %d %d\n", name, b.left, b.top, b.width, b.height);
}

int Fail(const std::string& what) {
    std::fprintf(stderr, "quillon_demo_windows: %s\n", what.c_str());
    return 1;
}

int WaitForEverything(Millis timeout) {
    Found found;
    std::vector<std::string> missing;
    const bool all = e2e::WaitUntil([&] {
        found = FindWindows();
        missing.clear();
        if (!Shown(found.dialog)) missing.push_back("the main dialog");
        if (!Shown(found.clock)) missing.push_back("the clock");
        if (!Shown(Taskbar())) missing.push_back("the taskbar");
        else if (!TrayIconShown(found.dialog)) missing.push_back("the tray icon");
        if (!e2e::wallpaper_file::Exists()) missing.push_back("the wallpaper file");
        return missing.empty();
    }, timeout);
    if (!all) {
        std::string text = "still waiting after " + std::to_string(timeout.count() / 1000) + " s for";
        for (const std::string& m : missing) text += " " + m + ",";
        text.pop_back();
        return Fail(text);
    }
    // The file is there; the program may still be writing it.
    auto written = e2e::wallpaper_file::WaitWritten(timeout);
    if (!written) return Fail(written.message());
    Print("dialog", found.dialog);
    Print("clock", found.clock);
    Print("taskbar", Taskbar());
    // Its first paint may still be on its way to the screen; a face that stays incomplete is
    // reported, not waited for.
    FaceOnScreen face;
    const bool whole = e2e::WaitUntil([&] {
        face = ReadFace(found.clock);
        return face.shape > 0 && face.lit == face.shape;
    }, Millis{3000});
    std::printf("clock-face %s %d %d\n", whole ? "whole" : "incomplete", face.lit, face.shape);
    return 0;
}

int OpenOptions(Millis timeout) {
    const Found before = FindWindows();
    if (!Shown(before.dialog)) return Fail("no main dialog on this desktop");
    // What the tray menu's "Options" sends when the user picks it.
    auto posted = before.dialog.Post(WM_COMMAND, MAKEWPARAM(ID_TRAY_OPTIONS, 0), 0);
    if (!posted) return Fail(posted.message());
    Found found;
    if (!e2e::WaitUntil([&] { return Shown((found = FindWindows()).options); }, timeout))
        return Fail("the options dialog did not come up");
    Print("options", found.options);
    return 0;
}

int CloseOptions(Millis timeout) {
    const Found found = FindWindows();
    if (!found.options) return Fail("no options dialog to close");
    auto clicked = e2e::Dialog(found.options).Click(IDCANCEL);
    if (!clicked) return Fail(clicked.message());
    if (!e2e::WaitUntil([&] { return !FindWindows().options; }, timeout))
        return Fail("the options dialog stayed");
    return 0;
}

int Exit(Millis timeout) {
    const Found found = FindWindows();
    if (!found.dialog) return Fail("no main dialog to close");
    auto posted = found.dialog.Post(WM_CLOSE, 0, 0);
    if (!posted) return Fail(posted.message());
    if (!e2e::WaitUntil([&] {
            const Found now = FindWindows();
            return !now.dialog && !now.clock;
        }, timeout))
        return Fail("the program's windows stayed");
    return 0;
}

}  // namespace

int wmain(int argc, wchar_t** argv) {
    // The screenshots are of physical pixels.
    SetProcessDPIAware();
    std::wstring desktop;
    Millis timeout{90000};
    enum class Task { kWait, kOpenOptions, kCloseOptions, kExit } task = Task::kWait;
    for (int i = 1; i < argc; ++i) {
        const std::wstring arg = argv[i];
        if (arg == L"--desktop" && i + 1 < argc) desktop = argv[++i];
        else if (arg == L"--seconds" && i + 1 < argc) timeout = Millis{1000LL * std::wcstol(argv[++i], nullptr, 10)};
        else if (arg == L"--open-options") task = Task::kOpenOptions;
        else if (arg == L"--close-options") task = Task::kCloseOptions;
        else if (arg == L"--exit") task = Task::kExit;
        else return Fail("unknown argument " + e2e::Utf8(arg));
    }
    // A program sees only the windows of its own desktop; Wine starts this one on the default
    // desktop, not on the named one that "explorer /desktop=NAME" made for the program.
    // The desktop may still be on its way: it is made by the explorer that starts the program.
    if (!desktop.empty()) {
        HDESK handle = nullptr;
        e2e::WaitUntil([&] { return (handle = OpenDesktopW(desktop.c_str(), 0, FALSE, GENERIC_ALL)) != nullptr; },
                       timeout);
        if (!handle || !SetThreadDesktop(handle))
            return Fail("cannot join the desktop " + e2e::Utf8(desktop) + ", error " +
                        std::to_string(GetLastError()));
    }
    switch (task) {
    case Task::kOpenOptions: return OpenOptions(timeout);
    case Task::kCloseOptions: return CloseOptions(timeout);
    case Task::kExit: return Exit(timeout);
    default: return WaitForEverything(timeout);
    }
}
