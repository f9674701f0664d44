// The stored queue as another program or an old save may leave it: a count far beyond its entries,
// entries missing in between, entries of the longest path a picture may have; and the queuing of
// pictures whose path is too long for the queue.
#include "EditorCase.h"

namespace editor {
namespace {

using e2e::profile::Value;

Value Stored(const QueueEntry& entry) { return Sz(entry.path + L"," + std::to_wstring(entry.style)); }

// The text the program shows when it leaves pictures out of a queuing.
constexpr wchar_t kPathTooLong[] =
    L"Images whose path is longer than 259 characters cannot be queued and were left out.";

class QueueAsStored : public EditorCase {
protected:
    // OK saves whether or not anything changed; the stored queue is then `expected`, and the
    // value after its last entry is `after`.
    void ExpectSavedByOk(const std::vector<QueueEntry>& expected, const Value& after) {
        ASSERT_TRUE(dlg.Click(e2e::ctl::kOk));
        const Value count = Dword(static_cast<DWORD>(expected.size()));
        EXPECT_EQ(e2e::profile::WaitFor(L"NumImages", count), count);
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(e2e::profile::WaitFor(std::to_wstring(i), Stored(expected[i])), Stored(expected[i]))
                << "stored entry " << i;
        EXPECT_EQ(e2e::profile::Read(std::to_wstring(expected.size())), after)
            << "the value after the last entry";
    }
};

// "NumImages" 0xFFFFFFFF froze the start reading four thousand million values; only the entries
// the key holds are read, at once.
TEST_F(QueueAsStored, HugeCountLoadsTheStoredEntriesOnly) {
    ASSERT_TRUE(MakePicture(L"one.bmp", 64, 48, RGB(200, 30, 40)));
    ASSERT_TRUE(MakePicture(L"two.bmp", 64, 48, RGB(30, 170, 60)));
    const std::vector<QueueEntry> entries = {{root + L"one.bmp", style::kStretch}, {root + L"two.bmp", style::kCenter}};
    Entries seed = StoredQueue(entries, 0);
    seed.front().second = Dword(0xFFFFFFFFu);
    ASSERT_TRUE(Open(seed));
    EXPECT_EQ(WaitForQueue(entries), entries);
    ExpectSavedByOk(entries, e2e::Absent());
}

// Missing entries became blank entries, which the next save wrote back; they are left out.
TEST_F(QueueAsStored, MissingEntriesAreLeftOutAndNotWrittenBack) {
    ASSERT_TRUE(MakePicture(L"zero.bmp", 64, 48, RGB(200, 30, 40)));
    ASSERT_TRUE(MakePicture(L"two.bmp", 64, 48, RGB(30, 170, 60)));
    const QueueEntry zero{root + L"zero.bmp", style::kStretch};
    const QueueEntry two{root + L"two.bmp", style::kAdjust};
    const Entries seed = {{L"NumImages", Dword(4)}, {L"0", Stored(zero)}, {L"1", e2e::Absent()},
                          {L"2", Stored(two)},      {L"3", e2e::Absent()}, {L"CurrentImage", Dword(0)}};
    ASSERT_TRUE(Open(seed));
    const std::vector<QueueEntry> expected = {zero, two};
    EXPECT_EQ(WaitForQueue(expected), expected);
    // "2" keeps what it held: the queue closed up, and nothing beyond its end is written.
    ExpectSavedByOk(expected, Stored(two));
    EXPECT_FALSE(e2e::profile::Exists(L"3")) << "a blank entry was written back";
}

// Paths of a given length: a folder path of 241 characters under the case's root, and file names
// that make the whole path as long as asked.
class LongPaths : public EditorCase {
protected:
    void SetUp() override {
        EditorCase::SetUp();
        if (HasFatalFailure()) return;
        // Deep enough that a file name of a few characters reaches 259, short enough that the
        // folder's picture patterns stay within what the platform searches.
        const size_t folderName = 240 - root.size();
        ASSERT_LT(root.size(), 200u) << "the case's folder is too deep for these paths: " << e2e::Utf8(root);
        const std::wstring relative = std::wstring(folderName, L'd');
        ASSERT_TRUE(MakeFolder(relative));
        folder = Folder(relative);
        ASSERT_EQ(folder.size(), 241u);
    }

    // The file name in `folder` that makes a path of `chars` characters, sorting by `first`.
    std::wstring NameFor(size_t chars, wchar_t first) const {
        return first + std::wstring(chars - folder.size() - 5, L'n') + L".bmp";
    }

    std::wstring folder;
};

// A legal 259-character path and its style (262 characters stored) came back as ",0".
TEST_F(LongPaths, AStoredEntryOfTheLongestPathComesBackWhole) {
    const std::wstring name = NameFor(259, L'a');
    ASSERT_TRUE(MakePicture(folder.substr(root.size()) + name, 400, 600, RGB(40, 60, 210)));
    const std::vector<QueueEntry> entries = {{folder + name, style::kAdjust}};
    ASSERT_EQ(entries[0].path.size(), 259u);
    ASSERT_TRUE(Open(StoredQueue(entries, 0)));
    EXPECT_EQ(WaitForQueue(entries), entries);
    ASSERT_TRUE(dlg.Click(e2e::ctl::kOk));
    EXPECT_EQ(e2e::profile::WaitFor(L"0", Stored(entries[0])), Stored(entries[0]));
}

// Of two pictures selected together, the one whose path is 259 characters is queued; the one
// of 260 is left out, and the user is told.
TEST_F(LongPaths, QueuingLeavesOutAPathLongerThan259) {
    const std::wstring fits = NameFor(259, L'a');
    const std::wstring tooLong = NameFor(260, L'b');
    ASSERT_TRUE(MakePicture(folder.substr(root.size()) + fits, 400, 600, RGB(40, 60, 210)));
    ASSERT_TRUE(MakePicture(folder.substr(root.size()) + tooLong, 400, 600, RGB(230, 200, 20)));
    ASSERT_TRUE(Open({{L"LastPath", Sz(folder)}}));
    ASSERT_EQ(WaitForFolderList({fits, tooLong}), (std::vector<std::wstring>{fits, tooLong}));

    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {0, 1}, 1));
    ASSERT_TRUE(dlg.Click(id::kQueueImages));
    e2e::MessageBoxWindow box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "nobody was told that a picture was left out";
    EXPECT_EQ(box.Message(), kPathTooLong);
    ASSERT_TRUE(box.Press(IDOK));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !box.Exists(); })) << "the message box stayed";

    // 400 x 600 is taller than the screen's ratio: centred.
    const std::vector<QueueEntry> expected = {{folder + fits, style::kCenter}};
    EXPECT_EQ(WaitForQueue(expected), expected);
    ASSERT_TRUE(ApplyEnabled()) << "Apply is not enabled after queuing";
    ASSERT_TRUE(dlg.Click(id::kApply));
    EXPECT_EQ(e2e::profile::WaitFor(L"NumImages", Dword(1)), Dword(1));
    EXPECT_EQ(e2e::profile::WaitFor(L"0", Stored(expected[0])), Stored(expected[0]));
}

}  // namespace
}  // namespace editor
