// Popup menus on the screen: the program's, found by their window, and the driver's own for comparison.
#include "PopupMenu.h"

namespace shell {
namespace {

struct MenuSearch {
    DWORD pid;
    HWND found;
};

BOOL CALLBACK FindMenuOfProcess(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<MenuSearch*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (owner == search->pid && wcscmp(name, L"#32768") == 0 && IsWindowVisible(window)) {
        search->found = window;
        return FALSE;
    }
    return TRUE;
}

struct ReferenceMenu {
    std::vector<MenuLine> lines;
    UINT defaultId;
    POINT at;
    HDESK desktop;
};

// Far from the tray, so that the cursor over there does not highlight a line.
constexpr POINT kReferencePoint{640, 300};

DWORD WINAPI ShowReferenceMenu(void* param) {
    const auto* reference = static_cast<const ReferenceMenu*>(param);
    // Under Wine a new thread starts on the session's default desktop, not on the one its
    // process was started on; the menu must show where the program's does.
    SetThreadDesktop(reference->desktop);
    HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"Static", L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                 nullptr, GetModuleHandleW(nullptr), nullptr);
    HMENU menu = CreatePopupMenu();
    for (const MenuLine& line : reference->lines) {
        if (line.text)
            AppendMenuW(menu, MF_STRING | (line.grayed ? MF_GRAYED : 0), line.id, line.text);
        else
            AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    }
    SetMenuDefaultItem(menu, reference->defaultId, FALSE);
    SetForegroundWindow(owner);
    // The program's own flags, so that the menu is laid out the same way.
    TrackPopupMenu(menu, TPM_RIGHTALIGN | TPM_RIGHTBUTTON, reference->at.x, reference->at.y, 0, owner, nullptr);
    DestroyMenu(menu);
    DestroyWindow(owner);
    return 0;
}

}  // namespace

e2e::Window FindPopupMenu(DWORD pid) {
    MenuSearch search{pid, nullptr};
    EnumWindows(FindMenuOfProcess, reinterpret_cast<LPARAM>(&search));
    return e2e::Window(search.found);
}

e2e::Window WaitForPopupMenu(DWORD pid, e2e::Millis timeout) {
    e2e::Window found;
    e2e::WaitUntil([&] { return bool(found = FindPopupMenu(pid)); }, timeout);
    return found;
}

Pixels CaptureWholeScreen() {
    return CaptureScreen(e2e::Box{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)});
}

Pixels PaintedPicture(const e2e::Window& window, const Pixels& before) {
    const auto changedFromBefore = [&](const e2e::Box& box, const Pixels& now) {
        int changed = 0;
        for (int y = 0; y < now.height; ++y)
            for (int x = 0; x < now.width; ++x) {
                const int sx = box.left + x, sy = box.top + y;
                if (sx < 0 || sy < 0 || sx >= before.width || sy >= before.height || now.At(x, y) != before.At(sx, sy))
                    ++changed;
            }
        return changed * 2 > now.width * now.height;
    };
    Pixels last, now;
    e2e::WaitUntil([&] {
        const e2e::Box box = window.Bounds();
        now = CaptureScreen(box);
        const bool done = !now.Empty() && now == last && changedFromBefore(box, now);
        last = now;
        if (!done) Sleep(100);
        return done;
    });
    return now;
}

testing::AssertionResult PictureOfMenu(const std::vector<MenuLine>& lines, UINT defaultId, Pixels& picture) {
    const Pixels before = CaptureWholeScreen();
    // The thread's own copy: should its menu never close, the copy stays for it.
    auto* reference = new ReferenceMenu{lines, defaultId, kReferencePoint, GetThreadDesktop(GetCurrentThreadId())};
    HANDLE thread = CreateThread(nullptr, 0, ShowReferenceMenu, reference, 0, nullptr);
    if (!thread) {
        delete reference;
        return testing::AssertionFailure() << "no thread for the reference menu";
    }
    const e2e::Window menu = WaitForPopupMenu(GetCurrentProcessId());
    if (menu) picture = PaintedPicture(menu, before);
    // Ends the menu of this process, whichever thread tracks it.
    EndMenu();
    const bool ended = WaitForSingleObject(thread, 5000) == WAIT_OBJECT_0;
    CloseHandle(thread);
    if (ended) delete reference;
    if (!menu) return testing::AssertionFailure() << "the reference menu did not show";
    if (!ended) return testing::AssertionFailure() << "the reference menu did not close";
    if (picture.Empty()) return testing::AssertionFailure() << "no picture of the reference menu";
    return testing::AssertionSuccess();
}

}  // namespace shell
