// "Set Current": the selected queue entry becomes the wallpaper, and the sequential order goes on from it.
#include "EditorCase.h"

#include <iterator>
#include <sstream>

namespace editor {
namespace {

using e2e::profile::Value;

// Colours far apart, one per queue entry, so that the wallpaper names the entry it shows.
const COLORREF kEntryColours[] = {RGB(200, 30, 40),  RGB(30, 170, 60),  RGB(40, 60, 210), RGB(230, 200, 20),
                                  RGB(150, 40, 170), RGB(20, 180, 190), RGB(250, 130, 20)};

// Composing a canvas of the whole screen and writing it, in a prefix that may be warming up.
constexpr Millis kWallpaperWait{20000};

std::wstring WallpaperFile() {
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    return std::wstring(system) + L"\\Quillon.bmp";
}

// The file is there, no writer holds it any more, and its size stays the same.
testing::AssertionResult WaitWritten(const std::wstring& path) {
    LONGLONG lastSize = -1;
    int steady = 0;
    const bool written = e2e::WaitUntil([&] {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        LARGE_INTEGER size{};
        GetFileSizeEx(file, &size);
        CloseHandle(file);
        steady = size.QuadPart > 54 && size.QuadPart == lastSize ? steady + 1 : 0;
        lastSize = size.QuadPart;
        return steady >= 5;
    }, kWallpaperWait);
    if (!written)
        return testing::AssertionFailure() << "no wallpaper file written to " << e2e::Utf8(path) << " within "
                                           << kWallpaperWait.count() << " ms (last size " << lastSize << ")";
    return testing::AssertionSuccess();
}

// The wallpaper is one stretched picture of `colour` over the whole screen.
testing::AssertionResult WallpaperShows(COLORREF colour, size_t entry) {
    auto written = WaitWritten(WallpaperFile());
    if (!written) return written;
    Pixels wallpaper;
    auto read = ReadBmp(WallpaperFile(), wallpaper);
    if (!read) return read;
    const e2e::Box screen = e2e::VirtualScreen();
    if (wallpaper.width != screen.width || wallpaper.height != screen.height)
        return testing::AssertionFailure() << "the wallpaper is " << wallpaper.width << " x " << wallpaper.height
                                           << ", the screen " << screen;
    std::ostringstream wrong;
    int misses = 0;
    for (int i = 1; i <= 5; ++i)
        for (int j = 1; j <= 5; ++j) {
            const int x = wallpaper.width * i / 6, y = wallpaper.height * j / 6;
            if (wallpaper.At(x, y) != colour) {
                ++misses;
                wrong << " (" << x << ", " << y << ") " << ColourName(wallpaper.At(x, y));
            }
        }
    if (misses)
        return testing::AssertionFailure() << misses << " of 25 points are not " << ColourName(colour)
                                           << ", the colour of entry " << entry << ":" << wrong.str();
    return testing::AssertionSuccess();
}

class SetCurrent : public EditorCase {};

TEST_F(SetCurrent, MakesTheSelectedEntryTheWallpaperAndTheNextApplicationShowsTheOneAfter) {
    ASSERT_TRUE(MakeFolder(L"pics"));
    std::vector<QueueEntry> queue;
    for (size_t i = 0; i < std::size(kEntryColours); ++i) {
        const std::wstring file = L"pics\\entry" + std::to_wstring(i) + L".bmp";
        ASSERT_TRUE(MakePicture(file, 64, 36, kEntryColours[i]));
        queue.push_back({root + file, style::kStretch});
    }
    Entries seed = StoredQueue(queue, 0);
    for (const auto& value : Entries{{L"NbRows", Dword(1)},
                                     {L"NbCols", Dword(1)},
                                     {L"Randomize", Dword(0)},
                                     {L"UseTimer", Dword(0)},
                                     {L"EnableCalendar", Dword(0)}})
        seed.push_back(value);
    ASSERT_TRUE(Open(seed));
    // Without the rotation timer the start-up applies the next entry in order.
    ASSERT_EQ(e2e::profile::WaitFor(L"CurrentImage", Dword(1), kWallpaperWait), Dword(1));
    ASSERT_TRUE(WallpaperShows(kEntryColours[1], 1)) << "after start-up";
    ASSERT_TRUE(DeleteFileW(WallpaperFile().c_str())) << "error " << GetLastError();

    // A change still pending, which "Set Current" saves along with everything else.
    ASSERT_TRUE(SelectInList(dlg, id::kQueueList, {6}, 6));
    ASSERT_TRUE(ChooseInCombo(dlg, id::kPlacement, style::kCenter));
    ASSERT_TRUE(SelectInList(dlg, id::kQueueList, {4}, 4));
    ASSERT_TRUE(dlg.Click(id::kSetCurrent));
    EXPECT_EQ(e2e::profile::WaitFor(L"CurrentImage", Dword(4), kWallpaperWait), Dword(4));
    EXPECT_TRUE(WallpaperShows(kEntryColours[4], 4)) << "after Set Current on entry 4";
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    EXPECT_TRUE(e2e::WaitUntil([&] {
        return GetGUIThreadInfo(dlg.ThreadId(), &thread) && thread.hwndFocus == QueueList().Handle();
    })) << "the keyboard focus is on " << e2e::Window(thread.hwndFocus).Describe() << ", not the queue";
    const Value saved = Sz(queue[6].path + L",1");
    EXPECT_EQ(e2e::profile::WaitFor(L"6", saved), saved) << "Set Current did not save the pending placement";
    ASSERT_TRUE(DeleteFileW(WallpaperFile().c_str())) << "error " << GetLastError();

    // Randomize clicked twice: Apply is enabled, the order stays sequential.
    ASSERT_TRUE(dlg.Click(id::kRandomize));
    ASSERT_TRUE(e2e::WaitUntil([&] { return dlg.CheckState(id::kRandomize) == BST_CHECKED; }));
    ASSERT_TRUE(dlg.Click(id::kRandomize));
    ASSERT_TRUE(e2e::WaitUntil([&] { return dlg.CheckState(id::kRandomize) == BST_UNCHECKED; }));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ApplyEnabled(); })) << "Apply is not enabled by Randomize";
    ASSERT_TRUE(dlg.Click(id::kApply));
    EXPECT_EQ(e2e::profile::WaitFor(L"CurrentImage", Dword(5), kWallpaperWait), Dword(5));
    EXPECT_TRUE(WallpaperShows(kEntryColours[5], 5)) << "after Apply";
}

}  // namespace
}  // namespace editor
