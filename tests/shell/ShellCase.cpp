// The frame of the shell cases: Quillon.exe started on the desktop with a taskbar, a queue of pictures, its tray icon.
#include "ShellCase.h"

#include "Input.h"
#include "ShellDesktop.h"

#include <cstdint>
#include <sstream>

namespace shell {
namespace {

std::vector<std::wstring> SplitNames(const wchar_t* list) {
    std::vector<std::wstring> names(1);
    for (const wchar_t* p = list; *p; ++p) {
        if (*p == L',')
            names.emplace_back();
        else
            names.back() += *p;
    }
    return names;
}

std::wstring TwoDigits(int n) { return std::wstring{wchar_t(L'0' + n / 10 % 10), wchar_t(L'0' + n % 10)}; }

// A plain 24-bit picture of one colour; the queue needs files the program can open.
testing::AssertionResult WriteBmp(const std::wstring& path, int width, int height, COLORREF colour) {
    const DWORD stride = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    std::vector<BYTE> rows(stride * height, 0);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            BYTE* p = &rows[y * stride + x * 3];
            p[0] = GetBValue(colour);
            p[1] = GetGValue(colour);
            p[2] = GetRValue(colour);
        }
    BITMAPINFOHEADER info{};
    info.biSize = sizeof info;
    info.biWidth = width;
    info.biHeight = height;
    info.biPlanes = 1;
    info.biBitCount = 24;
    info.biCompression = BI_RGB;
    info.biSizeImage = static_cast<DWORD>(rows.size());
    BITMAPFILEHEADER header{};
    header.bfType = 0x4D42;  // "BM"
    header.bfOffBits = sizeof header + sizeof info;
    header.bfSize = header.bfOffBits + info.biSizeImage;
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return testing::AssertionFailure() << "cannot write " << e2e::Utf8(path) << ", error " << GetLastError();
    DWORD n = 0;
    const bool ok = WriteFile(out, &header, sizeof header, &n, nullptr) && WriteFile(out, &info, sizeof info, &n, nullptr) &&
                    WriteFile(out, rows.data(), info.biSizeImage, &n, nullptr) && n == info.biSizeImage;
    CloseHandle(out);
    if (!ok) return testing::AssertionFailure() << "short write to " << e2e::Utf8(path);
    return testing::AssertionSuccess();
}

constexpr COLORREF kPictureColours[3] = {RGB(200, 40, 40), RGB(40, 160, 60), RGB(40, 70, 200)};

}  // namespace

std::wstring DateTip(const SYSTEMTIME& day, const DateNames& names) {
    const std::vector<std::wstring> days = SplitNames(names.days);
    const std::vector<std::wstring> months = SplitNames(names.months);
    // wDayOfWeek counts from Sunday; the names begin with Monday.
    const std::wstring& dayName = days.at((day.wDayOfWeek + 6) % 7);
    return dayName + L" " + TwoDigits(day.wDay) + L" " + months.at(day.wMonth - 1) + L" " +
           std::to_wstring(day.wYear);
}

void ShellCase::SetUp() {
    e2e::QuillonCase::SetUp();
    // The desktop's shell starts with the first window of the desktop and shows its taskbar
    // a moment later.
    GetDesktopWindow();
    e2e::Window taskbar;
    e2e::WaitUntil([&] { return (taskbar = Taskbar()) && taskbar.Visible(); }, e2e::kStartWait);
    ASSERT_TRUE(taskbar && taskbar.Visible())
        << "no visible taskbar on this desktop; the cases need the one of desktop "
        << e2e::Utf8(kDesktopName);
    // The X server puts its pointer in the middle of its own screen, which is not this desktop's,
    // and the program's dialog covers that point: each park and return of the dialog would report
    // the pointer there as a mouse move, and one that comes late undoes the move to the tray icon.
    // The pointer rests at this desktop's top right corner, where no window of the cases comes
    // (the dialog is centred, the menus and tips come up at the tray, other windows at the left).
    RECT desktop{};
    ASSERT_TRUE(GetWindowRect(GetDesktopWindow(), &desktop));
    ASSERT_TRUE(RestCursorAt(POINT{desktop.right - 1, desktop.top}));
    // Only the program puts icons in this desktop's tray: one left from an earlier case would
    // be taken for its icon.
    std::vector<ShownIcon> icons;
    ASSERT_TRUE(ReadShownIcons(icons));
    ASSERT_TRUE(icons.empty()) << "the tray shows icons before the program runs: " << icons;

    wchar_t temp[MAX_PATH] = {};
    ASSERT_TRUE(GetTempPathW(MAX_PATH, temp));
    pictureFolder = std::wstring(temp) + L"quillon-shell";
    CreateDirectoryW(pictureFolder.c_str(), nullptr);
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(WriteBmp(pictureFolder + L"\\picture" + std::to_wstring(i) + L".bmp", 64, 48, kPictureColours[i]));
}

profile::Entries ShellCase::QueueOfThree(bool rotationTimer) const {
    profile::Entries entries = e2e::kReturningUser;
    entries.emplace_back(L"NumImages", e2e::Dword(3));
    for (int i = 0; i < 3; ++i)
        entries.emplace_back(std::to_wstring(i),
                             e2e::Sz(pictureFolder + L"\\picture" + std::to_wstring(i) + L".bmp,0"));
    entries.emplace_back(L"CurrentImage", e2e::Dword(0));
    entries.emplace_back(L"Randomize", e2e::Dword(0));
    entries.emplace_back(L"UseTimer", e2e::Dword(rotationTimer ? 1 : 0));
    entries.emplace_back(L"TimerMinutes", e2e::Dword(60));
    return entries;
}

testing::AssertionResult ShellCase::LaunchParked(const profile::Entries& seed) {
    profile::Entries entries = e2e::kReturningUser;
    entries.insert(entries.end(), seed.begin(), seed.end());
    auto launched = Launch(L"", entries);
    if (!launched) return launched;
    return WaitParked(e2e::kStartWait);
}

testing::AssertionResult ShellCase::WaitForOwnIcon(ShownIcon& icon, e2e::Millis timeout) {
    bool known = false;
    std::vector<ShownIcon> icons;
    const bool found = e2e::WaitUntil(
        [&] {
            known = IconKnown(dlg.Handle(), kTrayIconId);
            ReadShownIcons(icons);
            return known && icons.size() == 1;
        },
        timeout);
    if (!found)
        return testing::AssertionFailure() << "no single icon of the program in the tray within " << timeout.count()
                                           << " ms: the shell " << (known ? "knows" : "does not know")
                                           << " icon " << kTrayIconId << " of the dialog and shows " << icons;
    icon = icons.front();
    return testing::AssertionSuccess();
}

testing::AssertionResult ShellCase::WaitForNoIcon(e2e::Millis timeout) {
    bool known = true;
    std::vector<ShownIcon> icons;
    const bool gone = e2e::WaitUntil(
        [&] {
            known = IconKnown(dlg.Handle(), kTrayIconId);
            ReadShownIcons(icons);
            return !known && icons.empty();
        },
        timeout);
    if (!gone)
        return testing::AssertionFailure() << "the icon stayed for " << timeout.count() << " ms: the shell "
                                           << (known ? "still knows" : "no longer knows") << " icon "
                                           << kTrayIconId << " and shows " << icons;
    return testing::AssertionSuccess();
}

testing::AssertionResult ShellCase::DoubleClickIcon() {
    ShownIcon icon;
    auto found = WaitForOwnIcon(icon, e2e::kStepWait);
    if (!found) return found;
    return ClickAt(Centre(icon.cell), Button::kLeft, 2);
}

testing::AssertionResult ShellCase::RightClickIcon() {
    ShownIcon icon;
    auto found = WaitForOwnIcon(icon, e2e::kStepWait);
    if (!found) return found;
    return ClickAt(Centre(icon.cell), Button::kRight, 1);
}

testing::AssertionResult ShellCase::PostCommand(UINT id) const { return dlg.Post(WM_COMMAND, MAKEWPARAM(id, 0), 0); }

ULONGLONG ShellCase::WallpaperWriteTime() {
    wchar_t folder[MAX_PATH] = {};
    GetSystemDirectoryW(folder, MAX_PATH);
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW((std::wstring(folder) + L"\\Quillon.bmp").c_str(), GetFileExInfoStandard, &data))
        return 0;
    return (ULONGLONG{data.ftLastWriteTime.dwHighDateTime} << 32) | data.ftLastWriteTime.dwLowDateTime;
}

std::vector<int> ShellCase::SelectedEntries() const {
    std::vector<int> selected;
    const e2e::Window queue = dlg.Item(ctl::kQueueList);
    LRESULT count = 0;
    if (!queue.Send(LB_GETCOUNT, 0, 0, &count)) return {-1};
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT on = 0;
        if (!queue.Send(LB_GETSEL, static_cast<WPARAM>(i), 0, &on)) return {-1};
        if (on > 0) selected.push_back(static_cast<int>(i));
    }
    return selected;
}

}  // namespace shell
