// The frame of the wallpaper cases: pictures in the queue, the wallpaper file the program writes.
#include "WallpaperCase.h"

#include <sstream>

namespace e2e {

// Values go in unchecked, so a case can seed a grid the program has to correct: Grid(0, 1) stores
// "NbRows" 0. A negative count would wrap to a huge DWORD.
profile::Entries Grid(int sideBySide, int oneAboveTheOther) {
    return {{L"NbRows", Dword(static_cast<DWORD>(sideBySide))},
            {L"NbCols", Dword(static_cast<DWORD>(oneAboveTheOther))}};
}

void WallpaperCase::SetUp() {
    QuillonCase::SetUp();
    // A fatal assertion in the base's SetUp returns only from that function, so without this check
    // the rest would run on a failed fixture.
    if (HasFatalFailure()) return;
    desktop = GetSysColor(COLOR_BACKGROUND);
    // A picture in the desktop colour would pass for an empty cell.
    for (COLORREF colour : {kRed, kGreen, kBlue, kYellow})
        ASSERT_NE(colour, desktop) << "the session's desktop colour is a picture colour: "
                                   << ColourName(colour);
    wchar_t temp[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    // On success the result is the length without the terminator; when the buffer is too small it
    // is the size needed, hence the upper bound.
    ASSERT_TRUE(n > 0 && n < MAX_PATH) << "GetTempPath failed, error " << GetLastError();
    // GetTempPath ends its result with a backslash, so the folder name follows directly.
    folder_ = std::wstring(temp) + L"QuillonE2E";
    // A folder left by an earlier run is accepted; MakeQueue deletes each stale picture before it
    // reuses the name.
    if (!CreateDirectoryW(folder_.c_str(), nullptr)) {
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << Utf8(folder_);
    }
    // Only a file the program writes during this case may be read as its wallpaper.
    ASSERT_TRUE(wallpaper_file::Remove());
}

void WallpaperCase::TearDown() {
    QuillonCase::TearDown();
    // The list also holds paths that were never created, such as those of kMissing entries; their
    // failed deletion is ignored.
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    files_.clear();
    // Only an empty folder can be removed. The path is still empty when SetUp stopped early.
    if (!folder_.empty()) RemoveDirectoryW(folder_.c_str());
}

// File names restart at picture0 on each call, so a second call in one case can overwrite the
// files of the first. On failure `queue` is left partly filled.
testing::AssertionResult WallpaperCase::MakeQueue(const std::vector<QueuedPicture>& pictures,
                                                  profile::Entries& queue) {
    queue.clear();
    queue.emplace_back(L"NumImages", Dword(static_cast<DWORD>(pictures.size())));
    for (size_t i = 0; i < pictures.size(); ++i) {
        const QueuedPicture& picture = pictures[i];
        using Kind = QueuedPicture::Kind;
        const wchar_t* extension = picture.kind == Kind::kPng ? L".png"
                                   : picture.kind == Kind::kNotAPicture ? L".jpg" : L".bmp";
        const std::wstring path = folder_ + L"\\picture" + std::to_wstring(i) + extension;
        DeleteFileW(path.c_str());
        // Noted before the write, so that TearDown also deletes a file whose writing failed
        // halfway.
        files_.push_back(path);
        testing::AssertionResult written = testing::AssertionSuccess();
        switch (picture.kind) {
        case Kind::kBmp: written = WriteBmp(path, picture.width, picture.height, picture.paint); break;
        case Kind::kPng: written = WritePng(path, picture.width, picture.height, picture.paint); break;
        case Kind::kNotAPicture:
            written = WriteBytes(path, "Not a picture: text in a file named like a JPEG.\r\n");
            break;
        case Kind::kMissing:
            // The deletion above goes unchecked; a file that survived it would turn a missing
            // entry into a real picture.
            if (GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES)
                written = testing::AssertionFailure() << Utf8(path) << " should not be there";
            break;
        }
        if (!written) return written << " (queue entry " << i << ")";
        // The value's name is the bare index: entry 0 with style 7 becomes "0" =
        // "...\picture0.bmp,7".
        queue.emplace_back(std::to_wstring(i), Sz(path + L"," + std::to_wstring(picture.style)));
    }
    return testing::AssertionSuccess();
}

testing::AssertionResult WallpaperCase::AddQueue(const std::vector<QueuedPicture>& pictures,
                                                 profile::Entries& seed) {
    // MakeQueue clears its output, so it gets a list of its own; `seed` keeps its earlier entries
    // and gains none on failure.
    profile::Entries queue;
    auto made = MakeQueue(pictures, queue);
    if (made) seed.insert(seed.end(), queue.begin(), queue.end());
    return made;
}

testing::AssertionResult WallpaperCase::ReadWallpaper(BmpFile& file, Millis timeout) {
    auto written = wallpaper_file::WaitWritten(timeout);
    if (!written) {
        // Tells a program that ended early from one that is merely slow.
        if (auto code = app.ExitCode()) written << "; the program ended with code " << *code;
        return written;
    }
    return ReadBmp(wallpaper_file::Path(), file);
}

testing::AssertionResult WallpaperCase::WallpaperIs(const Painter& expected, Millis timeout) {
    BmpFile file;
    auto read = ReadWallpaper(file, timeout);
    if (!read) return read;
    auto readable = file.Readable();
    if (!readable) return readable;
    const Box screen = VirtualScreen();
    // Checked before the pixels, so a wrong canvas size is reported as such and not as a colour
    // mismatch.
    if (file.Width() != screen.width || file.Height() != screen.height)
        return testing::AssertionFailure() << "the wallpaper is " << file.Width() << " x "
                                           << file.Height() << ", the virtual screen " << screen;
    return PixelsMatch(file, expected, desktop);
}

std::vector<QueuedPicture> ColourQueue(int length) {
    const COLORREF colours[] = {kRed, kGreen, kBlue, kYellow};
    std::vector<QueuedPicture> queue;
    // The colours repeat after four: length 6 ends in red, green. Length 0 gives an empty queue.
    for (int i = 0; i < length; ++i) queue.push_back(Covering(colours[i % 4]));
    return queue;
}

testing::AssertionResult WallpaperCase::AddOneCellOverFour(profile::Entries& seed) {
    const profile::Entries grid = Grid(1, 1);
    seed.insert(seed.end(), grid.begin(), grid.end());
    seed.emplace_back(L"CurrentImage", Dword(0));
    return AddQueue(ColourQueue(4), seed);
}

testing::AssertionResult WallpaperCase::LaunchShownOverFour() {
    profile::Entries seed;
    auto made = AddOneCellOverFour(seed);
    if (!made) return made;
    auto launched = LaunchShown(seed);
    if (!launched) return launched;
    // Waiting here means that a later PostTrayCommand removes a finished file, not one the start
    // has yet to write.
    return WallpaperIs(Solid(kGreen)) << " (the start's wallpaper)";
}

testing::AssertionResult WallpaperCase::PostAfterRemovingTheFile(UINT message, WPARAM wParam, LPARAM lParam) {
    // Removal must come before the post: afterwards it could delete the very file the message
    // produces.
    auto removed = wallpaper_file::Remove();
    if (!removed) return removed;
    return dlg.Post(message, wParam, lParam);
}

testing::AssertionResult WallpaperCase::PostTrayCommand(unsigned command) {
    return PostAfterRemovingTheFile(WM_COMMAND, MAKEWPARAM(command, 0), 0);
}

testing::AssertionResult WallpaperCase::MonitorsAre(const std::vector<Box>& expected) {
    const std::vector<Box> monitors = Monitors();
    // The order of the monitors counts as well as their boxes.
    if (monitors == expected) return testing::AssertionSuccess();
    std::ostringstream have, want;
    for (const Box& b : monitors) have << ' ' << b;
    for (const Box& b : expected) want << ' ' << b;
    return testing::AssertionFailure() << "this session's monitors are" << have.str()
                                       << ", the case is laid out for" << want.str();
}

}  // namespace e2e
