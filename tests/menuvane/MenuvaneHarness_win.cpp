// The Menuvane test harness: pumping waits, the library in the test process, the window host,
// window state and the notification area.
#include "MenuvaneHarness.h"

#include <tlhelp32.h>

#include <commctrl.h>
#include <shellapi.h>

#include <cstring>
#include <sstream>

// Lets a test load a hook library into its own process, run a separate window host process and
// read back what windows, menus and tray icons show. Requests reach the host as window messages,
// while its answers come back through a read-only shared memory record that Host maps at start.
// Waits for changes in that record go through a polling loop that keeps dispatching messages, so
// windows of the test thread stay responsive meanwhile. Host::Start has to succeed before menus
// are read, and Host::Stop releases both the process and the mapping. LoadFreshCopy prepares the
// in-process side: it copies the library, resets the registry settings, loads the copy and finds
// its shared section.
std::ostream& operator<<(std::ostream& out, const RECT& rect)
{
    return out << "(" << rect.left << "," << rect.top << ")-(" << rect.right << "," << rect.bottom << ")";
}

namespace mvtest {

namespace {

using Clock = std::chrono::steady_clock;
// Longest sleep between two checks of a condition. Many conditions watch shared memory or a
// process, which wake no message queue, so they have to be polled.
constexpr Millis kPoll{15};

// ClearSettings deletes this whole tree. The key that SeedMenuSettings writes lies beneath it, so
// clearing removes every seeded value.
constexpr wchar_t kConfigRoot[] = L"Software\\Quillon_V1.0";
constexpr wchar_t kConfigKey[] = L"Software\\Quillon_V1.0\\Quillon\\Configuration";

// Sleeps until input arrives or waitMs runs out, then drains the queue completely. With no handles
// given, only messages or the timeout end the wait. PeekMessageW also delivers messages sent from
// other threads, so a process that sends to a test window is not left blocked.
void PumpOnce(DWORD waitMs)
{
    MsgWaitForMultipleObjects(0, nullptr, FALSE, waitMs, QS_ALLINPUT);
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

LRESULT CALLBACK OwnWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

std::string Hex(UINT_PTR value)
{
    std::ostringstream out;
    out << "0x" << std::hex << value;
    return out.str();
}

} // namespace

// The condition is tested before the deadline, so it runs at least once even with a zero timeout
// and once more after the last pump. A change that arrives during the final sleep therefore still
// counts as success.
bool PumpUntil(const std::function<bool()>& condition, Millis timeout)
{
    const auto deadline = Clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        PumpOnce(static_cast<DWORD>(kPoll.count()));
    }
}

// The mirror image of PumpUntil: the first failed check ends it with false, and reaching the
// deadline gives true. A zero duration still makes one check. The condition is sampled about every
// 15 ms, so a shorter flicker between two samples can go unnoticed.
bool HoldsFor(const std::function<bool()>& condition, Millis duration)
{
    const auto deadline = Clock::now() + duration;
    for (;;) {
        if (!condition())
            return false;
        if (Clock::now() >= deadline)
            return true;
        PumpOnce(static_cast<DWORD>(kPoll.count()));
    }
}

// Uses a condition that cannot fail, so HoldsFor pumps messages for the full duration.
void PumpFor(Millis duration)
{
    HoldsFor([] { return true; }, duration);
}

// Folder of the running executable, without a trailing separator, so callers add their own
// backslash before a file name.
std::wstring TestFolder()
{
    wchar_t path[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    return folder.substr(0, folder.find_last_of(L"\\/"));
}

std::string Narrow(const std::wstring& text)
{
    // WideCharToMultiByte treats a zero length as an error, so empty text has to return before the
    // size query.
    if (text.empty())
        return {};
    // The first call only measures and the second converts. Passing the explicit length leaves the
    // terminator out of the count, so the string has exactly the converted bytes.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0,
                                         nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

// Appends the number in decimal straight after the closing brace, so monitor 2 gives a name ending
// in "}2". Windows returns the same message value for the same name throughout a session, which
// lets separate processes agree on it without exchanging numbers.
UINT Commands::Monitor(int number) const
{
    const std::string name = "OVIK_DISPLAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED3}" + std::to_string(number);
    return RegisterWindowMessageA(name.c_str());
}

Commands RegisteredCommands()
{
    // The values fill the Commands aggregate by position, so their order has to follow the order
    // of its members.
    return {RegisterWindowMessageA("OVIK_OVIK_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED2}"),
            RegisterWindowMessageA("OVIK_TRAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED4}"),
            RegisterWindowMessageA("OVIK_RESTORE_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED6}")};
}

// ---------------------------------------------------------------------------------------------
HookLibrary::~HookLibrary()
{
    if (m_module)
        FreeLibrary(m_module);
}

// Once the module is loaded the handle stays in m_module even if an export is missing, and the
// destructor frees it. SetHook and ClearHook call through the pointers found here without a check,
// so use them only after this has succeeded.
testing::AssertionResult HookLibrary::Load(const std::wstring& path)
{
    m_module = LoadLibraryW(path.c_str());
    if (!m_module)
        return testing::AssertionFailure() << "LoadLibrary(" << Narrow(path) << ") failed, error " << GetLastError();
    m_setHook = reinterpret_cast<int(WINAPI*)(HWND)>(reinterpret_cast<void*>(GetProcAddress(m_module, "SetHook")));
    m_clearHook = reinterpret_cast<int(WINAPI*)(HWND)>(reinterpret_cast<void*>(GetProcAddress(m_module, "ClearHook")));
    if (!m_setHook || !m_clearHook)
        return testing::AssertionFailure() << Narrow(path) << " lacks SetHook or ClearHook";
    return testing::AssertionSuccess();
}

int HookLibrary::SetHook(HWND owner) const { return m_setHook(owner); }
int HookLibrary::ClearHook(HWND owner) const { return m_clearHook(owner); }

// Walks the headers of the loaded image to find a section by name. The result points into the
// module itself, so it is valid only while that module stays loaded. A null module or an absent
// section gives null.
volatile SharedFields* SharedRecordOf(HMODULE module)
{
    if (!module)
        return nullptr;
    // A module handle is the address at which the image is mapped, so header offsets and section
    // addresses can be added to it directly.
    const auto* base = reinterpret_cast<BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_SECTION_HEADER* section = IMAGE_FIRST_SECTION(headers);
    for (WORD i = 0; i < headers->FileHeader.NumberOfSections; ++i, ++section) {
        // A section name field holds 8 bytes and has no terminator when all are used, as with this
        // 8-character name. The bounded compare keeps the read inside the field.
        if (strncmp(reinterpret_cast<const char*>(section->Name), ".SHARDAT", 8) == 0)
            return reinterpret_cast<volatile SharedFields*>(const_cast<BYTE*>(base) + section->VirtualAddress);
    }
    return nullptr;
}

// Copies the library to a new path, so that loading it gives a module of its own with freshly
// initialised data instead of one already in use. Returns an empty path when the copy fails.
std::wstring FreshCopyOfTheLibrary()
{
    wchar_t temp[MAX_PATH];
    GetTempPathW(MAX_PATH, temp);
    static int made = 0;
    // The process id separates concurrent runs, the tick count separates runs that reuse an id,
    // and the counter separates copies made within the same tick.
    const std::wstring folder = std::wstring(temp) + L"menuvane-copy-" + std::to_wstring(GetCurrentProcessId()) +
                                L"-" + std::to_wstring(GetTickCount()) + L"-" + std::to_wstring(++made);
    // The result is not examined here, because a folder that could not be made shows up as a
    // failed copy below.
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring copy = folder + L"\\Menuvane.dll";
    if (!CopyFileW((TestFolder() + L"\\Menuvane.dll").c_str(), copy.c_str(), FALSE))
        return {};
    return copy;
}

// ---------------------------------------------------------------------------------------------
OwnWindow::OwnWindow(const wchar_t* title, DWORD style)
{
    WNDCLASSW windowClass{};
    windowClass.lpfnWndProc = OwnWindowProc;
    windowClass.hInstance = GetModuleHandleW(nullptr);
    windowClass.lpszClassName = L"QuillonMenuvaneTestWindow";
    RegisterClassW(&windowClass);  // fails harmlessly once it is registered
    m_window = CreateWindowExW(0, windowClass.lpszClassName, title, style, 40, 600, 300, 200, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
}

OwnWindow::~OwnWindow() { Destroy(); }

// Clearing the handle makes a second call harmless, so a test may destroy the window early and the
// destructor then does nothing. Windows lets only the creating thread destroy a window, so call
// this from that thread.
void OwnWindow::Destroy()
{
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

// ---------------------------------------------------------------------------------------------
std::ostream& operator<<(std::ostream& out, const MenuItem& item)
{
    out << "{" << Hex(item.id) << " \"" << item.text << "\"";
    if (item.checked)
        out << " checked";
    if (item.separator)
        out << " separator";
    return out << "}";
}

std::ostream& operator<<(std::ostream& out, const Menu& menu)
{
    out << "[";
    for (size_t i = 0; i < menu.size(); ++i)
        out << (i ? ", " : "") << menu[i];
    return out << "]";
}

// Drops the first ownCount items and returns the rest: 7 items with ownCount 5 leave the last 2. A
// menu no longer than ownCount gives an empty result, which also keeps the iterator within range.
Menu Tail(const Menu& menu, size_t ownCount)
{
    if (menu.size() <= ownCount)
        return {};
    return Menu(menu.begin() + static_cast<std::ptrdiff_t>(ownCount), menu.end());
}

namespace {

// Copies a record out of shared memory, so the returned menu stays as it was when the host later
// overwrites the record.
Menu ItemsOf(const host::MenuRecord& record)
{
    Menu menu;
    // The reported count may exceed the array, so the loop stops at whichever limit comes first.
    for (LONG i = 0; i < record.count && i < host::kMaxItems; ++i) {
        const host::MenuItemRecord& item = record.items[i];
        MenuItem entry;
        entry.id = item.id;
        entry.checked = (item.state & MFS_CHECKED) != 0;
        entry.separator = (item.type & MFT_SEPARATOR) != 0;
        // Text that fills its field may lack a terminator, so the length search is limited to the
        // field size.
        entry.text = std::string(item.text, strnlen(item.text, host::kItemTextSize));
        menu.push_back(entry);
    }
    return menu;
}

std::wstring Quote(const std::wstring& text) { return L"\"" + text + L"\""; }

} // namespace

// Launches the host and waits until it reports ready through shared memory. On failure the handles
// stay open until Stop runs, which the next Start does first.
testing::AssertionResult Host::Start(const std::vector<HostWindow>& windows, const std::vector<std::wstring>& extra)
{
    Stop();
    const std::wstring program = TestFolder() + L"\\" + m_program;
    std::wstring commandLine = Quote(program);
    for (const std::wstring& option : extra)
        commandLine += L" " + option;
    for (const HostWindow& window : windows) {
        // Each window becomes a --window option followed by its own settings. The rectangle is
        // passed as position and size, so edges 100,50,400,250 become --rect=100,50,300,200. The
        // title option is quoted as a whole so that spaces do not split it.
        std::wostringstream spec;
        spec << L" --window " << Quote(L"--title=" + window.title) << L" --rect=" << window.rect.left << L","
             << window.rect.top << L"," << (window.rect.right - window.rect.left) << L","
             << (window.rect.bottom - window.rect.top) << L" --show=" << window.show << L" --icon=" << window.icon;
        commandLine += spec.str();
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION info{};
    // CreateProcessW may modify the command line buffer, so it gets the writable string data and
    // not a constant.
    if (!CreateProcessW(program.c_str(), commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                        &info))
        return testing::AssertionFailure() << "CreateProcess failed, error " << GetLastError() << ": "
                                           << Narrow(commandLine);
    CloseHandle(info.hThread);
    m_process = info.hProcess;
    m_pid = info.dwProcessId;
    // The process id is part of the mapping name, so several hosts can run side by side without
    // reading each other's record.
    const std::wstring mappingName = host::kMappingPrefix + std::to_wstring(m_pid);
    const bool ready = PumpUntil(
        [&] {
            // The mapping may not exist yet just after launch, so opening it is retried on each
            // poll until a view is obtained.
            if (!m_record) {
                m_mapping = OpenFileMappingW(FILE_MAP_READ, FALSE, mappingName.c_str());
                if (m_mapping)
                    m_record = static_cast<host::HostRecord*>(MapViewOfFile(m_mapping, FILE_MAP_READ, 0, 0, 0));
            }
            // An exited process also ends the wait, so a crash at startup does not cost the full
            // timeout. This is why readiness is tested again afterwards.
            return (m_record && m_record->ready == 1) || !Running();
        },
        kStart);
    if (!ready || !m_record || m_record->ready != 1) {
        DWORD code = 0;
        // If the host is still running after the timeout, the reported code is 259, the system's
        // value for a process that has not exited.
        GetExitCodeProcess(m_process, &code);
        return testing::AssertionFailure() << "the window host did not get ready within " << kStart.count()
                                           << " ms (exit code " << code << "): " << Narrow(commandLine);
    }
    return testing::AssertionSuccess();
}

std::vector<DWORD> ProcessesNamed(const wchar_t* exe)
{
    std::vector<DWORD> found;
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return found;
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the record size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (lstrcmpiW(entry.szExeFile, exe) == 0)
            found.push_back(entry.th32ProcessID);
    }
    CloseHandle(snapshot);
    return found;
}

// A zero timeout only polls the handle, which becomes signalled at exit, so WAIT_TIMEOUT means the
// process is still alive. Without a process the answer is false.
bool Host::Running() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT; }

// Asks the windows to close, allows kStep for the process to end, and terminates it otherwise. The
// close messages have to go out before the view is unmapped, because Window reads the handles from
// the record. Resetting the members at the end makes repeated calls harmless.
void Host::Stop()
{
    if (m_record && Running()) {
        for (int i = 0; i < m_record->windowCount; ++i)
            PostMessageW(Window(i), WM_CLOSE, 0, 0);
    }
    if (m_process) {
        if (!PumpUntil([&] { return !Running(); }, kStep))
            TerminateProcess(m_process, 1);
        // TerminateProcess returns before the process is actually gone, so this waits for its end
        // before the handle is closed.
        WaitForSingleObject(m_process, static_cast<DWORD>(kStep.count()));
        CloseHandle(m_process);
    }
    if (m_record)
        UnmapViewOfFile(m_record);
    if (m_mapping)
        CloseHandle(m_mapping);
    m_process = nullptr;
    m_pid = 0;
    m_record = nullptr;
    m_mapping = nullptr;
}

// Returns null when there is no record or the index is out of range. The record keeps the handle
// as an integer, since window handles are meaningful across processes.
HWND Host::Window(int index) const
{
    if (!m_record || index < 0 || index >= m_record->windowCount)
        return nullptr;
    return reinterpret_cast<HWND>(static_cast<UINT_PTR>(m_record->windows[index].window));
}

// Opens the menu the way Alt+Space does. The message is posted, because a menu runs its own loop
// inside the handler and a sent message would not return until the menu closed.
testing::AssertionResult Host::OpenSystemMenu(int index)
{
    const HWND window = Window(index);
    if (!window)
        return testing::AssertionFailure() << "no host window " << index;
    // The sequence is read before the request goes out. Read afterwards, it might already include
    // the new opening, and the wait would then time out.
    const LONG before = m_record->windows[index].atOpen.sequence;
    if (!PostMessageW(window, WM_SYSCOMMAND, SC_KEYMENU, ' '))
        return testing::AssertionFailure() << "PostMessage(SC_KEYMENU) failed, error " << GetLastError();
    if (!PumpUntil([&] { return m_record->windows[index].atOpen.sequence != before; }))
        return testing::AssertionFailure() << "the system menu of host window " << index << " did not open within "
                                           << kStep.count() << " ms";
    return testing::AssertionSuccess();
}

Menu Host::AtOpen(int index) const { return ItemsOf(m_record->windows[index].atOpen); }
Menu Host::AtClose(int index) const { return ItemsOf(m_record->windows[index].atClose); }

// Asks the host to describe the menu and reads the record once the call has returned. No answer
// within kStep gives an empty menu, which a caller cannot tell apart from a menu without items.
Menu Host::Now(int index) const
{
    const UINT describe = RegisterWindowMessageW(host::kDescribeMessageName);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(Window(index), describe, 0, 0, SMTO_NORMAL, static_cast<UINT>(kStep.count()), &answer))
        return {};
    return ItemsOf(m_record->windows[index].onRequest);
}

// Works in two stages: the host has to answer the request, then the close record has to change. An
// answer alone does not prove that the menu has gone.
testing::AssertionResult Host::EndMenu(int index)
{
    const LONG before = m_record->windows[index].atClose.sequence;
    const UINT endMenu = RegisterWindowMessageW(host::kEndMenuMessageName);
    DWORD_PTR answer = 0;
    if (!SendMessageTimeoutW(Window(index), endMenu, 0, 0, SMTO_NORMAL, static_cast<UINT>(kStep.count()), &answer))
        return testing::AssertionFailure() << "host window " << index << " did not answer the end-menu request";
    if (!PumpUntil([&] { return m_record->windows[index].atClose.sequence != before; }))
        return testing::AssertionFailure() << "the menu of host window " << index << " did not close within "
                                           << kStep.count() << " ms";
    return testing::AssertionSuccess();
}

testing::AssertionResult Host::PressKey(int index, WORD key)
{
    const HWND window = Window(index);
    // Bits 0 to 15 hold a repeat count of 1 and bits 16 to 23 the scan code. Escape, with scan
    // code 1, gives 0x00010001. The key-up message also sets bits 30 and 31, for a key that was
    // down and is being released, giving 0xC0010001.
    const LPARAM down = 1 | (static_cast<LPARAM>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC)) << 16);
    if (!PostMessageW(window, WM_KEYDOWN, key, down) ||
        !PostMessageW(window, WM_KEYUP, key, down | (static_cast<LPARAM>(3) << 30)))
        return testing::AssertionFailure() << "PostMessage of a key failed, error " << GetLastError();
    return testing::AssertionSuccess();
}

// Posts the command as if it had been picked from the system menu and returns before the host
// handles it, so a test has to wait for the effect.
testing::AssertionResult Host::Choose(int index, UINT command)
{
    if (!PostMessageW(Window(index), WM_SYSCOMMAND, command, 0))
        return testing::AssertionFailure() << "PostMessage(WM_SYSCOMMAND) failed, error " << GetLastError();
    return testing::AssertionSuccess();
}

LONG Host::SystemCommands(int index) const { return m_record->windows[index].systemCommands; }

// ---------------------------------------------------------------------------------------------
bool IsTopmost(HWND window) { return (GetWindowLongW(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0; }

// The rectangle stays all zero if the window no longer exists.
RECT WindowRect(HWND window)
{
    RECT rect{};
    GetWindowRect(window, &rect);
    return rect;
}

bool SameRect(const RECT& a, const RECT& b) { return EqualRect(&a, &b) != FALSE; }

WINDOWPLACEMENT Placement(HWND window)
{
    WINDOWPLACEMENT placement{};
    // GetWindowPlacement requires the length to be set before the call.
    placement.length = sizeof(placement);
    GetWindowPlacement(window, &placement);
    return placement;
}

// ---------------------------------------------------------------------------------------------
namespace tray {

// Modifies the icon with no flags set, which changes nothing but fails when the shell knows no
// icon with this owner and id. The return value therefore answers the question without a visible
// effect.
bool IconExists(HWND owner, UINT id)
{
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconW(NIM_MODIFY, &data) != FALSE;
}

// Returns false when there was no such icon to remove, so it also reveals whether one was left
// behind.
bool DropIcon(HWND owner, UINT id)
{
    NOTIFYICONDATAW data{};
    data.cbSize = NOTIFYICONDATAW_V2_SIZE;
    data.hWnd = owner;
    data.uID = id;
    return Shell_NotifyIconW(NIM_DELETE, &data) != FALSE;
}

namespace {

// Memory in the desktop process, for the tooltip messages whose arguments are pointers.
class RemoteBuffer {
public:
    RemoteBuffer(DWORD pid, size_t size)
        : m_process(OpenProcess(PROCESS_VM_OPERATION | PROCESS_VM_READ | PROCESS_VM_WRITE, FALSE, pid))
    {
        // If the process could not be opened, the address stays null and Valid reports false.
        // Check that before using the other methods.
        if (m_process)
            m_remote = VirtualAllocEx(m_process, nullptr, size, MEM_COMMIT, PAGE_READWRITE);
    }
    ~RemoteBuffer()
    {
        if (m_remote)
            VirtualFreeEx(m_process, m_remote, 0, MEM_RELEASE);
        if (m_process)
            CloseHandle(m_process);
    }
    // A copy would free the same memory and close the same handle a second time.
    RemoteBuffer(const RemoteBuffer&) = delete;
    RemoteBuffer& operator=(const RemoteBuffer&) = delete;

    bool Valid() const { return m_remote != nullptr; }
    // The result is an address in the other process. It may be passed in messages or to Read and
    // Write, but must not be dereferenced here.
    char* At(size_t offset) const { return static_cast<char*>(m_remote) + offset; }
    bool Write(size_t offset, const void* data, size_t size) const
    {
        return WriteProcessMemory(m_process, At(offset), data, size, nullptr) != FALSE;
    }
    bool Read(size_t offset, void* data, size_t size) const
    {
        return ReadProcessMemory(m_process, At(offset), data, size, nullptr) != FALSE;
    }

private:
    HANDLE m_process;
    void* m_remote = nullptr;
};

struct TooltipSearch {
    DWORD pid;
    std::vector<HWND> found;
};

BOOL CALLBACK CollectTooltip(HWND window, LPARAM param)
{
    auto* search = reinterpret_cast<TooltipSearch*>(param);
    wchar_t className[64];
    DWORD pid = 0;
    GetWindowThreadProcessId(window, &pid);
    if (pid == search->pid && GetClassNameW(window, className, 64) && wcscmp(className, TOOLTIPS_CLASSW) == 0)
        search->found.push_back(window);
    // Returning TRUE keeps the enumeration going, so every matching tooltip is collected and not
    // just the first.
    return TRUE;
}

// TOOLINFOW as a 64-bit process lays it out.
struct TOOLINFOW64 {
    UINT cbSize;
    UINT uFlags;
    std::uint64_t hwnd;
    std::uint64_t uId;
    RECT rect;
    std::uint64_t hinst;
    std::uint64_t lpszText;
    std::uint64_t lParam;
    std::uint64_t lpReserved;
};
static_assert(sizeof(TOOLINFOW64) == 72, "the 64-bit tool record");

// Answers true only when this process runs under WOW64 and the other one does not. In every other
// case, including a failed query, it returns false and the caller uses the native TOOLINFOW.
bool IsSixtyFourBitProcess(DWORD pid)
{
    BOOL selfWow64 = FALSE;
    if (!IsWow64Process(GetCurrentProcess(), &selfWow64) || !selfWow64)
        return false;
    const HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, pid);
    // Starts as TRUE so that a failed query cannot pass for a 64-bit process.
    BOOL wow64 = TRUE;
    const bool known = process && IsWow64Process(process, &wow64);
    if (process)
        CloseHandle(process);
    return known && !wow64;
}

// These overloads hide the differing pointer and handle widths, so ReadTips can be written once
// for both record layouts.
void SetText(TOOLINFOW& tool, char* remoteText) { tool.lpszText = reinterpret_cast<LPWSTR>(remoteText); }
void SetText(TOOLINFOW64& tool, char* remoteText) { tool.lpszText = reinterpret_cast<UINT_PTR>(remoteText); }
HWND OwnerOf(const TOOLINFOW& tool) { return tool.hwnd; }
HWND OwnerOf(const TOOLINFOW64& tool) { return reinterpret_cast<HWND>(static_cast<UINT_PTR>(tool.hwnd)); }

// The tips of every tool of the shell's tooltip controls, given to the icons they belong to.
template <class Tool>
void ReadTips(const RemoteBuffer& remote, const std::vector<HWND>& tooltips, std::vector<ShownIcon>& icons)
{
    // The record sits at offset 0 and the text at 1024. The text takes 256 characters of 2 bytes,
    // so it ends at 1536, inside the 4096 bytes that ShownIcons allocates.
    constexpr size_t kTextOffset = 1024;
    constexpr int kTextChars = 256;
    for (HWND tooltip : tooltips) {
        DWORD_PTR tools = 0;
        if (!SendMessageTimeoutW(tooltip, TTM_GETTOOLCOUNT, 0, 0, SMTO_NORMAL, 2000, &tools))
            continue;
        for (DWORD_PTR t = 0; t < tools; ++t) {
            Tool info{};
            info.cbSize = sizeof(info);
            // The text pointer has to be an address in the tooltip's process, since the control
            // reads this record there.
            SetText(info, remote.At(kTextOffset));
            DWORD_PTR ok = 0;
            if (!remote.Write(0, &info, sizeof(info)) ||
                !SendMessageTimeoutW(tooltip, TTM_ENUMTOOLSW, t, reinterpret_cast<LPARAM>(remote.At(0)), SMTO_NORMAL,
                                     2000, &ok) ||
                !ok || !remote.Read(0, &info, sizeof(info)))
                continue;
            // The control has filled in the record, and its text pointer may have changed, so it
            // is aimed at the buffer again before the text is requested.
            SetText(info, remote.At(kTextOffset));
            wchar_t text[kTextChars] = {};
            // Writing zeros over the text area first keeps the previous tool's tip from being read
            // again when this tool has none.
            if (!remote.Write(0, &info, sizeof(info)) || !remote.Write(kTextOffset, text, sizeof(text)) ||
                !SendMessageTimeoutW(tooltip, TTM_GETTEXTW, kTextChars, reinterpret_cast<LPARAM>(remote.At(0)),
                                     SMTO_NORMAL, 2000, &ok) ||
                !remote.Read(kTextOffset, text, sizeof(text)))
                continue;
            text[kTextChars - 1] = L'\0';
            const HWND owner = OwnerOf(info);
            for (ShownIcon& icon : icons) {
                // A tool belongs to the icon whose window owns it. If several tools share an
                // owner, the last one read sets the tip.
                if (icon.window == owner)
                    icon.tip = text;
            }
        }
    }
}

} // namespace

// Lists the icon windows inside Wine's standalone tray window, then fills in their tips. Without
// that window the list is empty. If the shell's memory cannot be accessed, the icons are still
// returned, with empty tips.
std::vector<ShownIcon> ShownIcons()
{
    std::vector<ShownIcon> icons;
    const HWND trayWindow = FindWindowW(L"__winex11_standalone_tray", nullptr);
    if (!trayWindow)
        return icons;
    // Passing the previous icon makes the search continue after it, and null ends the loop.
    for (HWND icon = FindWindowExW(trayWindow, nullptr, L"__winex11_tray_icon", nullptr); icon;
         icon = FindWindowExW(trayWindow, icon, L"__winex11_tray_icon", nullptr))
        icons.push_back({icon, {}});
    DWORD pid = 0;
    GetWindowThreadProcessId(trayWindow, &pid);
    TooltipSearch search{pid, {}};
    EnumWindows(CollectTooltip, reinterpret_cast<LPARAM>(&search));
    RemoteBuffer remote(pid, 4096);
    if (!remote.Valid())
        return icons;
    // Under WOW64 the shell may be a 64-bit process, whose tool records have 64-bit pointers.
    if (IsSixtyFourBitProcess(pid))
        ReadTips<TOOLINFOW64>(remote, search.found, icons);
    else
        ReadTips<TOOLINFOW>(remote, search.found, icons);
    return icons;
}

// Takes a new snapshot on each call, so it can be polled while an icon is appearing. The tip has
// to match exactly, and the first match wins.
HWND FindIconByTip(const std::wstring& tip)
{
    for (const ShownIcon& icon : ShownIcons()) {
        if (icon.tip == tip)
            return icon.window;
    }
    return nullptr;
}

testing::AssertionResult PressLeftButton(HWND iconWindow)
{
    const LPARAM point = MAKELPARAM(8, 8);
    // The press carries MK_LBUTTON because the button is down at that moment, while the release
    // carries 0. Both are posted, so success means they were queued and not that the icon has
    // reacted.
    if (!PostMessageW(iconWindow, WM_LBUTTONDOWN, MK_LBUTTON, point) || !PostMessageW(iconWindow, WM_LBUTTONUP, 0, point))
        return testing::AssertionFailure() << "posting the button to the icon window failed, error "
                                           << GetLastError();
    return testing::AssertionSuccess();
}

// Reads the screen itself and not the window, so whatever covers the icon is what gets measured.
// Edges 100 and 124 give 112 as the centre coordinate.
COLORREF CentreColour(HWND iconWindow)
{
    RECT rect = WindowRect(iconWindow);
    HDC screen = GetDC(nullptr);
    const COLORREF colour = GetPixel(screen, (rect.left + rect.right) / 2, (rect.top + rect.bottom) / 2);
    ReleaseDC(nullptr, screen);
    return colour;
}

// Sends the message by which the shell announces a new taskbar, on which programs add their icons
// again. In a broadcast the timeout applies to each window separately, so the call can last longer
// than 2 seconds in total.
void BroadcastTaskbarCreated()
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(HWND_BROADCAST, RegisterWindowMessageW(L"TaskbarCreated"), 0, 0,
                        SMTO_ABORTIFHUNG | SMTO_NORMAL, 2000, &answer);
}

} // namespace tray

// ---------------------------------------------------------------------------------------------
namespace {

testing::AssertionResult WriteValue(HKEY key, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    const LONG status = RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size);
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure() << "RegSetValueEx(" << Narrow(name) << ") failed, error " << status;
    return testing::AssertionSuccess();
}

} // namespace

// Creates the key if needed and writes the values in turn. After the first failure the remaining
// writes are skipped, so the returned error names the value that failed, and the key is closed
// either way.
testing::AssertionResult SeedMenuSettings(const MenuSettings& settings)
{
    HKEY key = nullptr;
    const LONG status =
        RegCreateKeyExW(HKEY_CURRENT_USER, kConfigKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure() << "RegCreateKeyEx failed, error " << status;
    testing::AssertionResult result = testing::AssertionSuccess();
    const std::pair<const wchar_t*, DWORD> numbers[] = {
        {L"DisplayVisible", settings.visible}, {L"DisplayMonitor", settings.monitor}, {L"DisplayTrayMe", settings.trayMe}};
    for (const auto& [name, value] : numbers) {
        if (result)
            result = WriteValue(key, name, REG_DWORD, &value, sizeof(value));
    }
    const std::pair<const wchar_t*, const wchar_t*> texts[] = {
        {L"T178", settings.topmostText}, {L"T179", settings.trayText}, {L"T180", settings.monitorTemplate}};
    for (const auto& [name, value] : texts) {
        // The registry counts bytes and expects the terminator to be included, so a text of 3
        // characters is written as 8 bytes.
        if (result)
            result = WriteValue(key, name, REG_SZ, value, static_cast<DWORD>((wcslen(value) + 1) * sizeof(wchar_t)));
    }
    RegCloseKey(key);
    return result;
}

testing::AssertionResult ClearSettings()
{
    const LONG status = RegDeleteTreeW(HKEY_CURRENT_USER, kConfigRoot);
    // A missing key already is the wanted state, so it counts as success and the function can run
    // before anything was seeded.
    if (status != ERROR_SUCCESS && status != ERROR_FILE_NOT_FOUND)
        return testing::AssertionFailure() << "RegDeleteTree failed, error " << status;
    return testing::AssertionSuccess();
}

// Clearing comes before seeding, so no value from an earlier test remains, and both come before
// the load, so the settings are in place when the library's code first runs. The record points
// into the loaded copy and must not be used after the library object is gone.
testing::AssertionResult LoadFreshCopy(HookLibrary& library, volatile SharedFields*& record)
{
    const std::wstring copy = FreshCopyOfTheLibrary();
    if (copy.empty())
        return testing::AssertionFailure() << "no copy of the library";
    if (auto cleared = ClearSettings(); !cleared)
        return cleared;
    if (auto seeded = SeedMenuSettings(MenuSettings{}); !seeded)
        return seeded;
    if (auto loaded = library.Load(copy); !loaded)
        return loaded;
    record = SharedRecordOf(library.Module());
    if (record == nullptr)
        return testing::AssertionFailure() << "no shared record in the copy";
    return testing::AssertionSuccess();
}

} // namespace mvtest
