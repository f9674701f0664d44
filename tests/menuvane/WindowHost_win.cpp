// The window host: a separate test program that owns ordinary top-level windows, so that the
// hooks meet a process other than the one that installed them. It tells the tests what its
// windows' system menus hold, as only the owning process can read them.
//
//   menuvane_window_host.exe [--peek] [--claim=N] --window [--title=T] [--rect=x,y,w,h]
//                            [--show=normal|max|min] [--icon=red|none] [--window ...]
//                            [--set-hook]
//
// --set-hook loads Menuvane.dll (Menuvane64.dll in the 64-bit host) from the host's folder and hands it the first window as owner;
// the host never calls ClearHook, like a program that ends without it.
// --peek takes every message the way a class-library idle loop does, peeking at it first.
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>
#include <string>
#include <vector>

#include "HostProtocol.h"

namespace {

#ifdef _WIN64
// Creates the windows its command line describes and shares a record of them with the tests
// through a named mapping. Setup runs in a fixed order: mapping, windows, the optional SetHook
// call, the optional claim windows, and last the ready flag, so a reader that sees the flag finds
// the rest filled in. From then on the message loop drives the work: HostWindowProc copies a
// system menu into the record when it opens, closes or is asked for, and counts system commands.
// The loop ends when the last window is destroyed.
constexpr wchar_t kLibraryFile[] = L"Menuvane64.dll";
#else
constexpr wchar_t kLibraryFile[] = L"Menuvane.dll";
#endif

// One --window on the command line. The options after it change the newest spec, and those not
// given keep these defaults.
struct WindowSpec {
    std::wstring title = L"Menuvane host window";
    int x = 100, y = 100, width = 400, height = 300;
    int show = SW_SHOWNORMAL;
    bool redIcon = true;
};

host::HostRecord* g_record;
UINT g_describeMessage;
UINT g_endMenuMessage;
UINT g_busyMessage;
int g_liveWindows;

// Handles are compared by their low 32 bits, the width the record stores. The result is null for
// claim windows, which are not listed, and for a window still inside CreateWindowExW, whose handle
// is stored only after that call returns.
host::WindowRecord* RecordOf(HWND window)
{
    for (int i = 0; i < g_record->windowCount; ++i) {
        if (g_record->windows[i].window == static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window)))
            return &g_record->windows[i];
    }
    return nullptr;
}

void CopyMenu(HWND window, host::MenuRecord& record)
{
    const HMENU menu = GetSystemMenu(window, FALSE);
    // A count of -1 tells the reader there was no menu, and the loop below then does nothing. The
    // upper limit keeps the copy inside record.items.
    LONG count = menu ? GetMenuItemCount(menu) : -1;
    if (count > host::kMaxItems)
        count = host::kMaxItems;
    for (LONG i = 0; i < count; ++i) {
        host::MenuItemRecord& item = record.items[i];
        std::memset(&item, 0, sizeof(item));
        MENUITEMINFOA info{};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
        info.dwTypeData = item.text;
        // One less than the buffer, so the last byte keeps the zero from memset and the text stays
        // terminated.
        info.cch = host::kItemTextSize - 1;
        if (GetMenuItemInfoA(menu, static_cast<UINT>(i), TRUE, &info)) {
            item.id = info.wID;
            item.state = info.fState;
            item.type = info.fType;
        }
    }
    record.count = count;
    record.menu = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(menu));
    // Raised last: a reader that waits for the sequence to change finds a finished copy.
    InterlockedIncrement(&record.sequence);
}

LRESULT CALLBACK HostWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    host::WindowRecord* record = RecordOf(window);
    if (record) {
        // The hooks of the sent messages ran before this procedure, so these copies show what
        // they did.
        if (message == WM_INITMENUPOPUP && HIWORD(lParam) == 1)
            CopyMenu(window, record->atOpen);
        else if (message == WM_MENUSELECT && HIWORD(wParam) == 0xFFFF && lParam == 0)
            CopyMenu(window, record->atClose);
        else if (message == WM_SYSCOMMAND)
            InterlockedIncrement(&record->systemCommands);
        else if (message == g_describeMessage) {
            CopyMenu(window, record->onRequest);
            return 1;
        } else if (message == g_endMenuMessage) {
            return EndMenu();
        } else if (message == g_busyMessage) {
            Sleep(static_cast<DWORD>(wParam));
            return 0;
        }
    }
    if (message == WM_DESTROY && --g_liveWindows == 0)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

HICON MakeRedIcon()
{
    const int size = GetSystemMetrics(SM_CXSMICON);
    HDC screen = GetDC(nullptr);
    HBITMAP colour = CreateCompatibleBitmap(screen, size, size);
    HBITMAP mask = CreateBitmap(size, size, 1, 1, nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ previous = SelectObject(dc, colour);
    HBRUSH red = CreateSolidBrush(RGB(255, 0, 0));
    RECT all{0, 0, size, size};
    FillRect(dc, &all, red);
    // Selecting the mask also releases the colour bitmap from the DC. Line by line both must end
    // up unselected, since a bitmap still held by a DC cannot be deleted or reliably used for the
    // icon.
    SelectObject(dc, mask);
    PatBlt(dc, 0, 0, size, size, BLACKNESS);  // black mask: every pixel opaque
    SelectObject(dc, previous);
    DeleteObject(red);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    ICONINFO info{};
    info.fIcon = TRUE;
    info.hbmColor = colour;
    info.hbmMask = mask;
    HICON icon = CreateIconIndirect(&info);
    // CreateIconIndirect makes its own copies, so both bitmaps are freed here while the icon lives
    // on.
    DeleteObject(colour);
    DeleteObject(mask);
    return icon;
}

// Sets *rest only on a match: "--claim=30" with the prefix "--claim=" leaves "30".
bool StartsWith(const wchar_t* text, const wchar_t* prefix, const wchar_t** rest)
{
    const size_t length = std::wcslen(prefix);
    if (std::wcsncmp(text, prefix, length) != 0)
        return false;
    *rest = text + length;
    return true;
}

// Opens each extra window's system menu the way the system does for a menu about to show,
// and closes it again, all on this thread: the hooks make or refuse a slot for each.
void ClaimSlots(const std::vector<HWND>& windows, UINT trayCommand)
{
    LONG withTray = 0;
    for (HWND window : windows) {
        const HMENU menu = GetSystemMenu(window, FALSE);
        // The high word 1 marks the menu as a window menu. The call returns after the hooks and
        // the procedure have run, so the next line can read the result from the menu.
        SendMessageW(window, WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(menu), MAKELPARAM(0, 1));
        if (GetMenuState(menu, trayCommand, MF_BYCOMMAND) != 0xFFFFFFFF)
            ++withTray;
        // The flags 0xFFFF with a null menu are how the system reports a closed menu.
        SendMessageW(window, WM_MENUSELECT, MAKEWPARAM(0, 0xFFFF), 0);
    }
    g_record->claimsMade = static_cast<LONG>(windows.size());
    g_record->claimsWithTrayItem = withTray;
    // Set after both counts, so a test that sees it reads final numbers.
    InterlockedExchange(&g_record->claimsDone, 1);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    std::vector<WindowSpec> specs;
    bool peek = false;
    bool setHook = false;
    int claims = 0;
    for (int i = 1; i < argc; ++i) {
        const wchar_t* value = nullptr;
        if (std::wcscmp(argv[i], L"--window") == 0)
            specs.emplace_back();
        else if (std::wcscmp(argv[i], L"--peek") == 0)
            peek = true;
        else if (std::wcscmp(argv[i], L"--set-hook") == 0)
            setHook = true;
        else if (StartsWith(argv[i], L"--claim=", &value))
            claims = _wtoi(value);
        else if (specs.empty())
            return 2;
        else if (StartsWith(argv[i], L"--title=", &value))
            specs.back().title = value;
        else if (StartsWith(argv[i], L"--rect=", &value)) {
            WindowSpec& spec = specs.back();
            if (swscanf(value, L"%d,%d,%d,%d", &spec.x, &spec.y, &spec.width, &spec.height) != 4)
                return 2;
        } else if (StartsWith(argv[i], L"--show=", &value)) {
            const std::wstring show = value;
            specs.back().show = show == L"max" ? SW_SHOWMAXIMIZED : show == L"min" ? SW_SHOWMINNOACTIVE : SW_SHOWNORMAL;
        } else if (StartsWith(argv[i], L"--icon=", &value)) {
            specs.back().redIcon = std::wstring(value) == L"red";
        } else {
            return 2;
        }
    }
    if (specs.size() > static_cast<size_t>(host::kMaxWindows))
        return 2;

    const std::wstring mappingName = host::kMappingPrefix + std::to_wstring(GetCurrentProcessId());
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(host::HostRecord),
                                        mappingName.c_str());
    if (!mapping)
        return 3;
    g_record = static_cast<host::HostRecord*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
    if (!g_record)
        return 3;
    g_describeMessage = RegisterWindowMessageW(host::kDescribeMessageName);
    g_endMenuMessage = RegisterWindowMessageW(host::kEndMenuMessageName);
    g_busyMessage = RegisterWindowMessageW(host::kBusyMessageName);

    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = HostWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.hCursor = LoadCursorW(nullptr, MAKEINTRESOURCEW(32512));
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_WINDOW + 1);
    windowClass.lpszClassName = L"QuillonMenuvaneHostWindow";
    RegisterClassW(&windowClass);

    HICON redIcon = MakeRedIcon();
    g_record->windowCount = static_cast<LONG>(specs.size());
    for (size_t i = 0; i < specs.size(); ++i) {
        const WindowSpec& spec = specs[i];
        HWND window = CreateWindowExW(0, windowClass.lpszClassName, spec.title.c_str(), WS_OVERLAPPEDWINDOW, spec.x,
                                      spec.y, spec.width, spec.height, nullptr, nullptr, windowClass.hInstance, nullptr);
        if (!window)
            return 4;
        g_record->windows[i].window = static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window));
        ++g_liveWindows;
        if (spec.redIcon)
            SendMessageW(window, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(redIcon));
        ShowWindow(window, spec.show);
        UpdateWindow(window);
    }

    g_record->setHookResult = -1;
    if (setHook && !specs.empty()) {
        wchar_t path[MAX_PATH];
        const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
        std::wstring library(path, length);
        library = library.substr(0, library.find_last_of(L"\\/") + 1) + kLibraryFile;
        HMODULE module = LoadLibraryW(library.c_str());
        using HookFunction = int(WINAPI*)(HWND);
        auto set = module ? reinterpret_cast<HookFunction>(reinterpret_cast<void*>(GetProcAddress(module, "SetHook")))
                          : nullptr;
        g_record->setHookResult =
            set ? set(reinterpret_cast<HWND>(static_cast<UINT_PTR>(g_record->windows[0].window))) : -2;
    }

    std::vector<HWND> claimWindows;
    HANDLE claimEvent = nullptr;
    if (claims > 0) {
        for (int i = 0; i < claims; ++i) {
            const std::wstring title = L"Menuvane claim " + std::to_wstring(i);
            HWND window = CreateWindowExW(0, windowClass.lpszClassName, title.c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200,
                                          100, nullptr, nullptr, windowClass.hInstance, nullptr);
            if (!window)
                return 4;
            claimWindows.push_back(window);
        }
        const std::wstring eventName = host::kClaimEventPrefix + std::to_wstring(GetCurrentProcessId());
        claimEvent = CreateEventW(nullptr, TRUE, FALSE, eventName.c_str());
    }
    InterlockedExchange(&g_record->ready, 1);

    if (claimEvent) {
        if (WaitForSingleObject(claimEvent, 60000) != WAIT_OBJECT_0)
            return 5;
        ClaimSlots(claimWindows, RegisterWindowMessageA("OVIK_TRAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED4}"));
    }

    MSG message;
    for (;;) {
        if (peek) {
            // The idle loop of a class library: look first, then take.
            while (!PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE))
                WaitMessage();
        }
        const BOOL got = GetMessageW(&message, nullptr, 0, 0);
        if (got <= 0)
            break;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    return 0;
}
