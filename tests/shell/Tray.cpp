// The shell's side of the tray: the taskbar, the icons its notification area shows and their tips.
#include "Tray.h"

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>

namespace shell {
namespace {

// Reads the tray from outside the taskbar's process, for cases that compare icons, tips and
// pictures. ReadShownIcons goes from the taskbar to the tooltip windows it owns, and asks each for
// its tools through a RemoteBuffer, since the answers are written into memory of that process.
// Cells come out in screen coordinates, so CaptureCell can photograph them and ExpectedCell can
// draw the picture to compare. IconKnown and RemoveIcon ask the shell instead, by window and id.
// Nothing is kept between calls: each looks the taskbar up anew. This limit, in milliseconds,
// holds for each message sent to a tooltip.
constexpr UINT kAnswerWait = 5000;

// A block of memory in another process, for messages whose parameters point at memory.
class RemoteBuffer {
public:
    RemoteBuffer(DWORD pid, SIZE_T size) : size_(size) {
        process_ = OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE |
                                   PROCESS_QUERY_INFORMATION,
                               FALSE, pid);
        // Without a process handle base_ stays null, so the error kept below is that of whichever
        // call failed first.
        if (process_)
            base_ = static_cast<char*>(
                VirtualAllocEx(process_, nullptr, size, MEM_COMMIT | MEM_RESERVE, PAGE_READWRITE));
        if (!base_) error_ = GetLastError();
    }
    // The block is released through the process handle, so the handle must be closed last.
    ~RemoteBuffer() {
        if (base_) VirtualFreeEx(process_, base_, 0, MEM_RELEASE);
        if (process_) CloseHandle(process_);
    }
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    explicit operator bool() const { return base_ != nullptr; }
    DWORD Error() const { return error_; }
    // An address in the other process: it may go into a message or structure sent there, but must
    // not be dereferenced here.
    char* At(SIZE_T offset) const { return base_ + offset; }
    bool Write(SIZE_T offset, const void* data, SIZE_T n) const {
        SIZE_T done = 0;
        // A block that would pass the end is refused before the call, and a partial copy counts as
        // a failure.
        return offset + n <= size_ && WriteProcessMemory(process_, base_ + offset, data, n, &done) &&
               done == n;
    }
    bool Read(SIZE_T offset, void* data, SIZE_T n) const {
        SIZE_T done = 0;
        return offset + n <= size_ && ReadProcessMemory(process_, base_ + offset, data, n, &done) &&
               done == n;
    }

private:
    HANDLE process_ = nullptr;
    char* base_ = nullptr;
    SIZE_T size_ = 0;
    DWORD error_ = 0;
};

e2e::Box BoxOf(const RECT& r) { return e2e::Box{r.left, r.top, r.right - r.left, r.bottom - r.top}; }

struct TipWindows {
    HWND taskbar;
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTipWindow(HWND window, LPARAM param) {
    auto* search = reinterpret_cast<TipWindows*>(param);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    // The taskbar's process may have other tooltips; only those owned by the taskbar window itself
    // are taken.
    if (owner == search->pid && _wcsicmp(name, TOOLTIPS_CLASSW) == 0 &&
        GetWindow(window, GW_OWNER) == search->taskbar)
        search->found.push_back(window);
    return TRUE;
}

struct TaskbarChild {
    std::wstring className;
    RECT rect;
};

BOOL CALLBACK CollectTaskbarChild(HWND window, LPARAM param) {
    auto* children = reinterpret_cast<std::vector<TaskbarChild>*>(param);
    wchar_t name[256] = {};
    GetClassNameW(window, name, 256);
    RECT rect{};
    GetWindowRect(window, &rect);
    children->push_back({name, rect});
    return TRUE;
}

}  // namespace

e2e::Window Taskbar() { return e2e::Window(FindWindowW(L"Shell_TrayWnd", nullptr)); }

std::ostream& operator<<(std::ostream& out, const ShownIcon& icon) {
    return out << "{cell " << icon.cell << ", tip \"" << e2e::Utf8(icon.tip) << "\"}";
}

std::ostream& operator<<(std::ostream& out, const std::vector<ShownIcon>& icons) {
    out << icons.size() << " icon(s)";
    for (const ShownIcon& icon : icons) out << ' ' << icon;
    return out;
}

// The list is emptied first, so a failure never leaves icons of an earlier reading. A taskbar
// without tooltip windows is a success with no icons, while a missing taskbar is a failure.
testing::AssertionResult ReadShownIcons(std::vector<ShownIcon>& icons) {
    icons.clear();
    const e2e::Window taskbar = Taskbar();
    if (!taskbar) return testing::AssertionFailure() << "there is no taskbar (\"Shell_TrayWnd\")";
    DWORD pid = 0;
    GetWindowThreadProcessId(taskbar.Handle(), &pid);
    TipWindows search{taskbar.Handle(), pid, {}};
    EnumWindows(CollectTipWindow, reinterpret_cast<LPARAM>(&search));
    if (search.found.empty()) return testing::AssertionSuccess();

    // One block of 4096 bytes serves every tool: the structure at 0, its text from 1024 to the
    // end, room for 1536 characters.
    constexpr SIZE_T kTextAt = 1024, kTextBytes = 3072;
    RemoteBuffer remote(pid, kTextAt + kTextBytes);
    if (!remote)
        return testing::AssertionFailure() << "no memory in the taskbar's process " << pid
                                           << ", error " << remote.Error();
    for (HWND tips : search.found) {
        DWORD_PTR count = 0;
        if (!SendMessageTimeoutW(tips, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, kAnswerWait, &count))
            continue;  // destroyed meanwhile
        for (DWORD_PTR i = 0; i < count; ++i) {
            // Filled anew for each tool, because reading the answer back overwrites it, text
            // pointer included.
            TTTOOLINFOW tool{};
            tool.cbSize = sizeof tool;
            tool.lpszText = reinterpret_cast<LPWSTR>(remote.At(kTextAt));
            const wchar_t nothing = L'\0';
            // The terminator clears the text of the tool before, which would otherwise pass for
            // the tip of a tool that returns none.
            if (!remote.Write(0, &tool, sizeof tool) || !remote.Write(kTextAt, &nothing, sizeof nothing))
                return testing::AssertionFailure() << "cannot write into the taskbar's process";
            DWORD_PTR found = 0;
            if (!SendMessageTimeoutW(tips, TTM_ENUMTOOLSW, i, reinterpret_cast<LPARAM>(remote.At(0)),
                                     SMTO_ABORTIFHUNG, kAnswerWait, &found) ||
                !found)
                continue;
            std::vector<wchar_t> text(kTextBytes / sizeof(wchar_t), L'\0');
            if (!remote.Read(0, &tool, sizeof tool) || !remote.Read(kTextAt, text.data(), kTextBytes))
                return testing::AssertionFailure() << "cannot read from the taskbar's process";
            // Ends the string inside the vector even if the bytes read hold no terminator.
            text.back() = L'\0';
            // Wine keeps the tooltip control of an icon that was removed; its tool no longer
            // covers any cell.
            if (IsRectEmpty(&tool.rect)) continue;
            RECT cell = tool.rect;
            // The tool's rectangle is relative to its window. Taken as two points it moves to the
            // screen: 0,0-20,20 in a window at 1200,990 becomes 1200,990-1220,1010.
            MapWindowPoints(tool.hwnd, nullptr, reinterpret_cast<POINT*>(&cell), 2);
            icons.push_back({BoxOf(cell), text.data()});
        }
    }
    return testing::AssertionSuccess();
}

// A failed reading is not reported: `accept` gets whatever was gathered, which is an empty list
// when there is no taskbar.
std::vector<ShownIcon> WaitForShownIcons(const std::function<bool(const std::vector<ShownIcon>&)>& accept,
                                         e2e::Millis timeout) {
    return e2e::WaitForValue(
        [] {
            std::vector<ShownIcon> icons;
            ReadShownIcons(icons);
            return icons;
        },
        accept, timeout);
}

// A change with no flags set alters nothing, but it succeeds only for an icon the shell has, so it
// serves as a question.
bool IconKnown(HWND owner, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = id;
    data.uFlags = 0;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

testing::AssertionResult RemoveIcon(HWND owner, UINT id) {
    NOTIFYICONDATAW data{};
    data.cbSize = sizeof data;
    data.hWnd = owner;
    data.uID = id;
    if (!Shell_NotifyIconW(NIM_DELETE, &data))
        return testing::AssertionFailure() << "the shell refused to remove icon " << id << " of window "
                                           << owner;
    return testing::AssertionSuccess();
}

// The show-desktop case expects the parked dialog at this box's left top corner. Without a taskbar
// window the box is estimated from the appbar position, then from the work area.
e2e::Box NotificationArea() {
    if (const e2e::Window taskbar = Taskbar()) {
        RECT area{};
        GetWindowRect(taskbar.Handle(), &area);
        std::vector<TaskbarChild> children;
        EnumChildWindows(taskbar.Handle(), CollectTaskbarChild, reinterpret_cast<LPARAM>(&children));
        // The order matters: TrayNotifyWnd replaces the whole taskbar's rectangle, then the clock
        // trims it and ends the search.
        for (const TaskbarChild& child : children) {
            if (child.className == L"TrayNotifyWnd") {
                area = child.rect;
            } else if (child.className == L"TrayClockWClass") {
                // A clock above the icons (a vertical taskbar) or at their right.
                if (child.rect.bottom < area.bottom - 5)
                    area.top = child.rect.bottom;
                else
                    area.right = child.rect.left;
                break;
            }
        }
        return BoxOf(area);
    }
    APPBARDATA bar{};
    bar.cbSize = sizeof bar;
    if (SHAppBarMessage(ABM_GETTASKBARPOS, &bar)) {
        const RECT& r = bar.rc;
        // An 84-pixel strip near the bar's end: on a horizontal bar ending at 1280 it runs from
        // 1180 to 1264.
        if (bar.uEdge == ABE_LEFT || bar.uEdge == ABE_RIGHT)
            return BoxOf(RECT{r.left, r.bottom - 100, r.right, r.bottom - 16});
        return BoxOf(RECT{r.right - 100, r.top, r.right - 16, r.bottom});
    }
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    return BoxOf(RECT{work.right - 150, work.bottom - 30, work.right, work.bottom});
}

Pixels CaptureCell(const ShownIcon& icon) { return CaptureScreen(icon.cell); }

// `shown` supplies the size and, from its top left pixel, the background colour. The result is
// empty if `shown` is, or if the program or its icon cannot be loaded.
Pixels ExpectedCell(int iconId, const Pixels& shown) {
    if (shown.Empty()) return {};
    HMODULE program = ProgramResources();
    if (!program) return {};
    const int size = GetSystemMetrics(SM_CXSMICON);
    HICON icon = static_cast<HICON>(
        LoadImageW(program, MAKEINTRESOURCEW(iconId), IMAGE_ICON, size, GetSystemMetrics(SM_CYSMICON), 0));
    Pixels expected;
    if (icon) {
        // Wine's taskbar draws each icon at the small-icon size, centred in a cell 2 pixels
        // wider on every side, over the taskbar's plain background.
        const int border = (shown.width - size) / 2;
        expected = Paint(shown.width, shown.height, shown.At(0, 0), [&](HDC dc) {
            DrawIconEx(dc, border, border, icon, size, GetSystemMetrics(SM_CYSMICON), 0, nullptr, DI_NORMAL);
        });
        DestroyIcon(icon);
    }
    return expected;
}

}  // namespace shell
