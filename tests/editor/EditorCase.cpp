// The frame of the queue editor's cases: a folder of generated pictures, a run of Quillon.exe showing its dialog, its queue.
#include "EditorCase.h"

#include <cctype>

namespace editor {

namespace {

// Deletes a folder with everything in it; a folder that is not there is no failure.
testing::AssertionResult RemoveTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found{};
    // The callers' folder must end with a backslash, since the pattern and the child paths are
    // made by plain concatenation. When the folder is missing the search fails, the loop is
    // skipped, and the outcome rests on the error of RemoveDirectoryW below.
    HANDLE search = FindFirstFileW((folder + L"*").c_str(), &found);
    if (search != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            // Following these two entries would recurse into the same folder or its parent. The
            // continue still runs the loop condition, so the search moves on.
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                auto removed = RemoveTree(folder + name + L"\\");
                if (!removed) {
                    FindClose(search);
                    return removed;
                }
            } else if (!DeleteFileW((folder + name).c_str())) {
                // The code is read before FindClose, which may overwrite the thread's last error.
                const DWORD code = GetLastError();
                FindClose(search);
                return testing::AssertionFailure() << "cannot delete " << e2e::Utf8(folder + name) << ", error " << code;
            }
        } while (FindNextFileW(search, &found));
        // Closed before the removal below, because an open search handle can keep the folder from
        // being removed.
        FindClose(search);
    }
    if (!RemoveDirectoryW(folder.c_str())) {
        const DWORD code = GetLastError();
        if (code != ERROR_FILE_NOT_FOUND && code != ERROR_PATH_NOT_FOUND)
            return testing::AssertionFailure() << "cannot remove " << e2e::Utf8(folder) << ", error " << code;
    }
    return testing::AssertionSuccess();
}

std::wstring TempFolder() {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, path);
    // Zero means failure; a value of MAX_PATH or more is the size needed, with no usable path in
    // the buffer. Both give an empty string, which SetUp checks.
    if (n == 0 || n >= MAX_PATH) return {};
    // The long form: the tree shows folder names, not 8.3 aliases.
    wchar_t full[MAX_PATH] = {};
    const DWORD m = GetLongPathNameW(path, full, MAX_PATH);
    std::wstring folder = (m > 0 && m < MAX_PATH) ? full : path;
    if (folder.back() != L'\\') folder += L'\\';
    return folder;
}

}  // namespace

// One entry "C:\a.bmp" with style 2 and current 0 gives "NumImages" 1, "0" as "C:\a.bmp,2" and
// "CurrentImage" 0. The value names count from zero, and `current` is stored without a range
// check.
Entries StoredQueue(const std::vector<QueueEntry>& entries, DWORD current) {
    Entries seed = {{L"NumImages", Dword(static_cast<DWORD>(entries.size()))}};
    for (size_t i = 0; i < entries.size(); ++i)
        seed.emplace_back(std::to_wstring(i), Sz(entries[i].path + L"," + std::to_wstring(entries[i].style)));
    seed.emplace_back(L"CurrentImage", Dword(current));
    return seed;
}

void EditorCase::SetUp() {
    QuillonCase::SetUp();
    // A fatal assertion in the base class returns only from its own SetUp, so it has to be asked
    // for here. Leaving now keeps `root` empty.
    if (HasFatalFailure()) return;
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    std::wstring name;
    // Parameterized suites have a slash in their names, which would split the path:
    // "Pickers/ColourPicker" becomes "Pickers_ColourPicker". The cast matters because isalnum is
    // undefined for negative char values.
    for (char c : std::string(info->test_suite_name()) + "." + info->name())
        name += std::isalnum(static_cast<unsigned char>(c)) ? static_cast<wchar_t>(c) : L'_';
    const std::wstring temp = TempFolder();
    ASSERT_FALSE(temp.empty()) << "no temporary folder, error " << GetLastError();
    // The result is ignored because the cases share this parent and it often exists already; a
    // real failure shows when `root` is created.
    CreateDirectoryW((temp + L"quillon-editor").c_str(), nullptr);
    root = temp + L"quillon-editor\\" + name + L"\\";
    // Clears what an earlier run left, since CreateDirectoryW below fails on an existing folder.
    ASSERT_TRUE(RemoveTree(root));
    ASSERT_TRUE(CreateDirectoryW(root.c_str(), nullptr)) << "cannot create " << e2e::Utf8(root) << ", error "
                                                         << GetLastError();
}

void EditorCase::TearDown() {
    QuillonCase::TearDown();
    // An empty `root` would make RemoveTree search "*" in the current directory and delete what it
    // finds there.
    if (!root.empty()) {
        EXPECT_TRUE(RemoveTree(root));
    }
}

testing::AssertionResult EditorCase::MakeFolder(const std::wstring& relative) const {
    const std::wstring path = root + relative;
    // Only the last level is created, so "a\b" needs a call for "a" first.
    if (!CreateDirectoryW(path.c_str(), nullptr) && GetLastError() != ERROR_ALREADY_EXISTS)
        return testing::AssertionFailure() << "cannot create " << e2e::Utf8(path) << ", error " << GetLastError();
    return testing::AssertionSuccess();
}

testing::AssertionResult EditorCase::MakePicture(const std::wstring& relative, int width, int height, COLORREF colour,
                                                 int bits) const {
    return WriteBmp(root + relative, width, height, Solid(colour), bits);
}

testing::AssertionResult EditorCase::Open(const Entries& seed) {
    // LaunchShown, with the time of a start for the dialog to show: the tree is opened along
    // "LastPath" and a first wallpaper composed before it does, which on a busy machine takes
    // longer than one step.
    Entries entries = e2e::kReturningUser;
    // `entries` is a copy, so the shared defaults stay unchanged for other cases.
    entries.insert(entries.end(), seed.begin(), seed.end());
    auto seeded = e2e::profile::Seed(entries);
    if (!seeded) return seeded;
    auto started = app.Start(L"-noexit");
    if (!started) return started;
    // QueueList, FolderList and ApplyEnabled go through `dlg`, so they need this call to have
    // succeeded.
    dlg = app.WaitForMainDialog();
    if (!dlg) {
        auto failure = testing::AssertionFailure() << "no main dialog within " << e2e::kStartWait.count() << " ms";
        if (auto code = app.ExitCode()) failure << "; the process ended with code " << *code;
        return failure;
    }
    if (!e2e::WaitUntil([&] { return dlg.Visible() && !dlg.Bounds().Empty(); }, e2e::kStartWait))
        return testing::AssertionFailure() << "the main dialog of a -noexit run stayed hidden, at " << dlg.Bounds();
    // The previews and the font sample are drawn in their controls' own painting, which follows
    // the dialog's.
    for (int control : {0, id::kQueuedPreview, id::kFolderPreview, id::kFontSample}) {
        // Control 0 stands for the dialog itself, which is checked first.
        const HWND window = control ? dlg.Item(control).Handle() : dlg.Handle();
        // FALSE from GetUpdateRect means no area is waiting for paint. The last argument keeps the
        // check from triggering an erase of the background.
        if (!e2e::WaitUntil([&] { return GetUpdateRect(window, nullptr, FALSE) == FALSE; }))
            return testing::AssertionFailure() << (control ? "control " + std::to_string(control) : std::string("the dialog"))
                                               << " still waits to be painted";
    }
    return testing::AssertionSuccess();
}

std::vector<QueueEntry> EditorCase::WaitForQueue(const std::vector<QueueEntry>& expected) const {
    // The vectors must match in length and order, so the right entries in another order keep it
    // waiting. On a timeout the caller gets the differing list to compare and print.
    return e2e::WaitForValue([&] { return QueueEntries(QueueList()); },
                             [&](const std::vector<QueueEntry>& now) { return now == expected; });
}

std::vector<std::wstring> EditorCase::WaitForFolderList(const std::vector<std::wstring>& expected) const {
    return e2e::WaitForValue([&] { return ListTexts(FolderList()); },
                             [&](const std::vector<std::wstring>& now) { return now == expected; });
}

}  // namespace editor
