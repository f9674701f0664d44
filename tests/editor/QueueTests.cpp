// Building the queue: queuing pictures with their default placements, the duplicate question, a large queuing, deleting, moving, the placement box.
#include "EditorCase.h"

#include <cwctype>

namespace editor {
namespace {

using e2e::profile::Value;

// Builds and changes picture queues through the editor's dialog and compares the list, the stored
// values and the state of Apply with queues worked out by the tests. A test stores its starting
// values, opens the dialog, waits until the lists show them and only then clicks, because
// selections go by row number. The fixtures build on one another: QueueCase checks a save,
// QueueImages adds a folder of pictures to queue, and StoredQueueCase makes the files behind a
// queue that is already stored. Cases that differ only in data are rows of a table, run as
// parameterised tests.
std::wstring Upper(std::wstring text) {
    for (wchar_t& c : text) c = static_cast<wchar_t>(std::towupper(c));
    return text;
}

// The stored form of an entry, as a save writes it.
Value Stored(const QueueEntry& entry) { return Sz(entry.path + L"," + std::to_wstring(entry.style)); }

class QueueCase : public EditorCase {
protected:
    // Saves with Apply and checks "NumImages" and every "i" against `expected`.
    void ExpectSavedQueue(const std::vector<QueueEntry>& expected) {
        // A failed ASSERT leaves only this helper, not the test that called it. The failure is
        // recorded and the caller goes on with its next line.
        ASSERT_TRUE(ApplyEnabled()) << "Apply is not enabled after the change";
        ASSERT_TRUE(dlg.Click(id::kApply));
        const Value count = Dword(static_cast<DWORD>(expected.size()));
        EXPECT_EQ(e2e::profile::WaitFor(L"NumImages", count), count);
        // Entries are stored under their index as the name, "0", "1" and so on. For an empty queue
        // the loop does nothing and the count of 0 is the whole check.
        for (size_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(e2e::profile::WaitFor(std::to_wstring(i), Stored(expected[i])), Stored(expected[i]))
                << "stored entry " << i;
    }
};

// ---------------------------------------------------------------------------------------------
// Pictures whose placement a queuing decides, for a screen of 1920 x 1080 (ratio 1.78). Their
// names sort in the order of this table.
struct Placement {
    const wchar_t* file;
    int width;
    int height;  // 0: a file of that name that is no picture
    int style;
    // Printed when the row fails, so the message tells which part of the rule was broken.
    const char* why;
};

// The widths 1004 and 1005 lie on either side of the rounding step, so a change to the rounding or
// to the limit shows up in at least one row. The index of a row is also its row in the folder
// list.
const Placement kPlacements[] = {
    {L"a-wide.bmp", 1005, 1000, style::kStretch, "ratio 1.005 rounds to 1.01, above 1.00"},
    {L"b-square.bmp", 640, 640, style::kCenter, "ratio 1.00 is not above 1.00"},
    {L"c-nearly-square.bmp", 1004, 1000, style::kCenter, "ratio 1.004 rounds to 1.00"},
    {L"d-screen.bmp", 192, 108, style::kStretch, "ratio 1.78, the screen's"},
    {L"e-tall.bmp", 400, 600, style::kCenter, "ratio 0.67"},
    {L"f-broken.bmp", 0, 0, style::kCenter, "a file no decoder reads"},
};

class QueueImages : public QueueCase {
protected:
    void SetUp() override {
        QueueCase::SetUp();
        // A fatal failure in the base class returns from its own SetUp only, so it has to be asked
        // for here before going on.
        if (HasFatalFailure()) return;
        const e2e::Screen screen = e2e::PrimaryScreen();
        // The expected styles hold for this screen ratio alone. A fatal failure in SetUp keeps the
        // test body from running, so another screen gives this message instead of wrong
        // placements.
        ASSERT_TRUE(screen.width == 1920 && screen.height == 1080)
            << "the placements are worked out for 1920 x 1080, the screen is " << screen.width << " x "
            << screen.height;
        ASSERT_TRUE(MakeFolder(L"pics"));
        // A height of 0 picks the branch that writes plain text under a .bmp name.
        for (const Placement& p : kPlacements)
            ASSERT_TRUE(p.height ? MakePicture(std::wstring(L"pics\\") + p.file, p.width, p.height, RGB(230, 200, 20))
                                 : WriteBytes(root + L"pics\\" + p.file, "BM but nothing a decoder takes"));
        for (const Placement& p : kPlacements) names.push_back(p.file);
    }

    // The full path as the queue is expected to hold it, for a row of kPlacements.
    std::wstring Picture(size_t row) const { return Folder(L"pics") + kPlacements[row].file; }

    std::vector<std::wstring> names;
};

TEST_F(QueueImages, ThreeSelectedPicturesAreAppendedInListOrderWithTheirDefaultPlacements) {
    // This test creates no file of this name. The entry is there to show that queuing appends
    // behind what is stored and leaves its path and placement alone.
    const QueueEntry before{root + L"elsewhere.bmp", style::kTiled};
    Entries seed = StoredQueue({before}, 0);
    seed.emplace_back(L"LastPath", Sz(Folder(L"pics")));
    ASSERT_TRUE(Open(seed));
    ASSERT_EQ(WaitForFolderList(names), names);
    // Without this check, an Apply button that was enabled from the start would make the later
    // check in ExpectSavedQueue worthless.
    ASSERT_FALSE(ApplyEnabled()) << "Apply is enabled before any change";

    // Selected out of the list's order; the focus on the last one picked.
    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {3, 0, 2}, 2));
    // Confirms that the three rows are really selected, and that they read back in list order
    // although they were picked as 3, 0, 2.
    ASSERT_EQ(SelectedIndexes(FolderList()), (std::vector<int>{0, 2, 3}));
    ASSERT_TRUE(dlg.Click(id::kQueueImages));

    // The old entry comes first, then rows 0, 2 and 3. Row 1 was not selected and must not appear.
    const std::vector<QueueEntry> expected = {before,
                                              {Picture(0), kPlacements[0].style},
                                              {Picture(2), kPlacements[2].style},
                                              {Picture(3), kPlacements[3].style}};
    EXPECT_EQ(WaitForQueue(expected), expected);
    // Checked after the queue has reached its expected state.
    EXPECT_FALSE(app.FindMessageBox()) << "a question for pictures not yet queued: "
                                       << e2e::Utf8(app.FindMessageBox().Message());
    ExpectSavedQueue(expected);
}

TEST_F(QueueImages, EveryPictureGetsItsDefaultPlacement) {
    Entries seed = {{L"LastPath", Sz(Folder(L"pics"))}};
    ASSERT_TRUE(Open(seed));
    ASSERT_EQ(WaitForFolderList(names), names);
    std::vector<int> all;
    for (size_t i = 0; i < names.size(); ++i) all.push_back(static_cast<int>(i));
    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, all, 0));
    ASSERT_TRUE(dlg.Click(id::kQueueImages));

    // Waits for the number of entries only. The placements are compared one by one afterwards, so
    // a wrong one is reported with its file and reason instead of as a timeout.
    const std::vector<QueueEntry> queue = e2e::WaitForValue(
        [&] { return QueueEntries(QueueList()); },
        [&](const std::vector<QueueEntry>& now) { return now.size() == names.size(); });
    // Has to be fatal, because the loop below indexes `queue` by the rows of the table.
    ASSERT_EQ(queue.size(), names.size()) << queue;
    for (size_t i = 0; i < names.size(); ++i) {
        const Placement& p = kPlacements[i];
        EXPECT_EQ(queue[i], (QueueEntry{Picture(i), p.style}))
            << e2e::Utf8(p.file) << " (" << p.width << " x " << p.height << "): " << p.why;
    }
    EXPECT_TRUE(ApplyEnabled()) << "Apply is not enabled after queuing";
    EXPECT_TRUE(app.Running()) << "the program ended while queuing a file that is no picture";
}

// ---------------------------------------------------------------------------------------------
struct Answers {
    std::string name;
    int forFirst;   // IDYES or IDNO, for a.bmp
    int forSecond;  // for c.bmp
};
// GoogleTest finds this overload through the argument's namespace and prints the row's name
// instead of its raw bytes.
void PrintTo(const Answers& row, std::ostream* out) { *out << row.name; }

// The mixed rows show that an answer applies to one picture: a No must not end the queuing, and a
// Yes must not carry over to the next question.
const Answers kAnswers[] = {
    {"YesThenNo", IDYES, IDNO},
    {"NoThenYes", IDNO, IDYES},
    {"NoThenNo", IDNO, IDNO},
};

class DuplicateQuestion : public QueueCase, public testing::WithParamInterface<Answers> {
protected:
    // Waits for a question other than `previous`, checks its text and answers it.
    testing::AssertionResult Answer(e2e::MessageBoxWindow& box, const e2e::Window& previous, int button) {
        // Without this wait the box just answered could be found again and taken for the second
        // question. For the first question `previous` is an empty window and the wait is skipped.
        if (previous && !e2e::WaitUntil([&] { return !previous.Visible(); }))
            return testing::AssertionFailure() << "the answered question stays on the screen";
        box = app.WaitForMessageBox();
        if (!box) return testing::AssertionFailure() << "no question came up";
        // The box may be found before its text is in place, so the text is polled rather than read
        // once.
        const std::wstring text = e2e::WaitForValue([&] { return box.Message(); },
                                                    [](const std::wstring& t) { return t == kAlreadyQueued; });
        if (text != kAlreadyQueued)
            return testing::AssertionFailure() << "the question reads \"" << e2e::Utf8(text) << "\"";
        // Both buttons are looked for before one is pressed, whichever answer the row gives.
        if (!box.Item(IDYES) || !box.Item(IDNO))
            return testing::AssertionFailure() << "the question has no Yes and No buttons";
        return box.Press(button);
    }
};

TEST_P(DuplicateQuestion, YesAppendsAndNoSkipsOnlyThatPicture) {
    const Answers& row = GetParam();
    ASSERT_TRUE(MakeFolder(L"pics"));
    ASSERT_TRUE(MakePicture(L"pics\\a.bmp", 800, 600, RGB(200, 30, 40)));   // Stretch
    ASSERT_TRUE(MakePicture(L"pics\\b.bmp", 400, 600, RGB(30, 170, 60)));   // Center
    ASSERT_TRUE(MakePicture(L"pics\\c.bmp", 640, 640, RGB(40, 60, 210)));   // Center
    const std::wstring pics = Folder(L"pics");
    // The first is queued under other letter case: the comparison ignores case.
    const std::vector<QueueEntry> seeded = {{Upper(pics + L"a.bmp"), style::kCenter}, {pics + L"c.bmp", style::kAdjust}};
    Entries seed = StoredQueue(seeded, 0);
    seed.emplace_back(L"LastPath", Sz(pics));
    ASSERT_TRUE(Open(seed));
    ASSERT_EQ(WaitForFolderList({L"a.bmp", L"b.bmp", L"c.bmp"}), (std::vector<std::wstring>{L"a.bmp", L"b.bmp", L"c.bmp"}));
    // The three pictures are queued in one click, so both questions belong to the same operation
    // and must come up in list order.
    ASSERT_TRUE(SelectInList(dlg, id::kFolderList, {0, 1, 2}, 0));
    ASSERT_TRUE(dlg.Click(id::kQueueImages));

    e2e::MessageBoxWindow first, second;
    ASSERT_TRUE(Answer(first, e2e::Window(), row.forFirst)) << "question for a.bmp";
    // b.bmp is not queued yet and goes in without a question; then c.bmp is asked for.
    ASSERT_TRUE(Answer(second, first, row.forSecond)) << "question for c.bmp";
    // The seeded entries stay as they are, and a Yes adds a second entry with the default
    // placement. YesThenNo ends with four entries: the two seeded, a.bmp as Stretch and b.bmp as
    // Center. NoThenNo ends with three.
    std::vector<QueueEntry> expected = seeded;
    if (row.forFirst == IDYES) expected.push_back({pics + L"a.bmp", style::kStretch});
    expected.push_back({pics + L"b.bmp", style::kCenter});
    if (row.forSecond == IDYES) expected.push_back({pics + L"c.bmp", style::kCenter});
    EXPECT_EQ(WaitForQueue(expected), expected);
    EXPECT_TRUE(e2e::WaitUntil([&] { return !second.Visible(); })) << "the second question stays";
    e2e::MessageBoxWindow third;
    // That something does not happen can only be watched for a while. The box is assigned inside
    // the lambda so that its text is at hand for the message.
    EXPECT_TRUE(e2e::HoldsFor([&] { return !(third = app.FindMessageBox()); }))
        << "a third question: \"" << e2e::Utf8(third.Message()) << "\"";
    EXPECT_TRUE(ApplyEnabled()) << "Apply is not enabled after queuing";
}

INSTANTIATE_TEST_SUITE_P(Queue, DuplicateQuestion, testing::ValuesIn(kAnswers), e2e::CaseName());

// ---------------------------------------------------------------------------------------------
// Five thousand pictures of a folder queued behind a stored queue of five thousand entries. The
// pictures are 8-bit BMP files of one pixel, whose headers the program's own reader takes (a
// 24-bit BMP, or a file no reader takes, goes through the system's decoders, under Wine nearly two
// milliseconds each); a square picture is centred.
class LargeQueuing : public QueueCase {
protected:
    static constexpr int kStored = 5000;
    static constexpr int kAdded = 5000;
    // Every step of the command's run is answered within this.
    static constexpr Millis kAnswer{1000};

    static std::wstring Name(int i) {
        wchar_t name[32];
        swprintf(name, 32, L"p%05d.bmp", i);
        return name;
    }
};

TEST_F(LargeQueuing, FiveThousandPicturesGoBehindFiveThousandQueuedWhileTheDialogAnswers) {
    ASSERT_TRUE(MakeFolder(L"many"));
    for (int i = 0; i < kAdded; ++i) ASSERT_TRUE(MakePicture(L"many\\" + Name(i), 1, 1, RGB(90, 90, 90), 8)) << Name(i);
    std::vector<QueueEntry> stored;
    for (int i = 0; i < kStored; ++i) stored.push_back({root + L"stored\\" + Name(i), style::kTiled});
    Entries seed = StoredQueue(stored, 0);
    seed.emplace_back(L"LastPath", Sz(Folder(L"many")));
    ASSERT_TRUE(Open(seed));

    const auto count = [](const e2e::Window& list) {
        LRESULT n = LB_ERR;
        return list.Send(LB_GETCOUNT, 0, 0, &n, kAnswer) ? n : LB_ERR;
    };
    ASSERT_TRUE(e2e::WaitUntil([&] { return count(FolderList()) == kAdded && count(QueueList()) == kStored; }))
        << "the folder lists " << count(FolderList()) << " files, the queue " << count(QueueList()) << " entries";
    ASSERT_TRUE(FolderList().Send(LB_SELITEMRANGEEX, 0, kAdded - 1));
    ASSERT_TRUE(dlg.Send(WM_COMMAND, MAKEWPARAM(id::kFolderList, LBN_SELCHANGE),
                         reinterpret_cast<LPARAM>(FolderList().Handle())));
    ASSERT_TRUE(dlg.Click(id::kQueueImages));

    // Until the queue has grown, every message to the dialog is answered in time.
    LRESULT queued = LB_ERR;
    testing::AssertionResult answered = testing::AssertionSuccess();
    e2e::WaitUntil([&] {
        answered = dlg.Send(WM_NULL, 0, 0, nullptr, kAnswer);
        queued = count(QueueList());
        return !answered || queued == kStored + kAdded;
    }, Millis{20000});
    EXPECT_TRUE(answered) << "while queuing";
    ASSERT_EQ(queued, kStored + kAdded);
    EXPECT_FALSE(app.FindMessageBox()) << "a question for pictures not yet queued: "
                                       << e2e::Utf8(app.FindMessageBox().Message());

    ASSERT_TRUE(dlg.Click(e2e::ctl::kOk));
    const Value total = Dword(kStored + kAdded);
    ASSERT_EQ(e2e::profile::WaitFor(L"NumImages", total), total);
    for (int i = 0; i < kStored + kAdded; ++i) {
        const QueueEntry expected = i < kStored ? stored[static_cast<size_t>(i)]
                                                : QueueEntry{Folder(L"many") + Name(i - kStored), style::kCenter};
        ASSERT_EQ(e2e::profile::Read(std::to_wstring(i)), Stored(expected)) << "stored entry " << i;
    }
}

// ---------------------------------------------------------------------------------------------
// A stored queue of existing pictures with the given placements.
class StoredQueueCase : public QueueCase {
protected:
    // Gives the entries colours that differ in red, so a thumbnail on the screen can be traced to
    // its entry: entry 0 has red 0, entry 3 has red 60. This works up to entry 12 with red 240;
    // 260 would no longer fit in a byte.
    static COLORREF ColourOf(size_t entry) { return RGB(20 * static_cast<int>(entry), 100, 150); }

    // Writes one small picture per style and returns the matching entries. If the folder or a file
    // cannot be made the result is empty, so callers compare its size with what they asked for
    // before they index it.
    std::vector<QueueEntry> MakeQueue(const std::vector<int>& styles) {
        std::vector<QueueEntry> entries;
        if (!MakeFolder(L"pics")) return entries;
        for (size_t i = 0; i < styles.size(); ++i) {
            const std::wstring file = L"entry" + std::to_wstring(i) + L".bmp";
            if (!MakePicture(L"pics\\" + file, 64, 36, ColourOf(i))) return {};
            entries.push_back({Folder(L"pics") + file, styles[i]});
        }
        return entries;
    }
};

TEST_F(StoredQueueCase, DeletingEntriesOneAndThreeOfFiveKeepsZeroTwoAndFour) {
    const std::vector<QueueEntry> queue = MakeQueue({0, 1, 2, 3, 1});
    ASSERT_EQ(queue.size(), 5u);
    ASSERT_TRUE(Open(StoredQueue(queue, 0)));
    ASSERT_EQ(WaitForQueue(queue), queue);
    ASSERT_FALSE(ApplyEnabled()) << "Apply is enabled before any change";
    // Two rows that are not neighbours: once row 1 is gone, the old row 3 stands at row 2.
    // Deleting by stale row numbers would remove entry 4 instead.
    ASSERT_TRUE(SelectInList(dlg, id::kQueueList, {1, 3}, 3));
    ASSERT_TRUE(dlg.Click(id::kDeleteSelected));
    const std::vector<QueueEntry> kept = {queue[0], queue[2], queue[4]};
    EXPECT_EQ(WaitForQueue(kept), kept);
    ExpectSavedQueue(kept);
    // Values past the new end stay as a longer queue left them.
    EXPECT_EQ(e2e::profile::Read(L"3"), Stored(queue[3]));
    // After the save, "2" and "4" both hold this entry: "2" as the last of the three kept, "4"
    // left from before. NumImages tells which values count.
    EXPECT_EQ(e2e::profile::Read(L"4"), Stored(queue[4]));
}

TEST_F(StoredQueueCase, DeleteAllEmptiesTheQueue) {
    const std::vector<QueueEntry> queue = MakeQueue({2, 1, 0});
    ASSERT_EQ(queue.size(), 3u);
    ASSERT_TRUE(Open(StoredQueue(queue, 0)));
    ASSERT_EQ(WaitForQueue(queue), queue);
    // The current entry is selected at loading, and its thumbnail shown.
    const e2e::Window pane = dlg.Item(id::kQueuedPreview);
    Pixels shot;
    // The thumbnail must be seen first, or finding none of its colour after the deletion would
    // prove nothing.
    ASSERT_TRUE(e2e::WaitUntil([&] { return CaptureScreen(pane.Bounds(), shot) && shot.Count(ColourOf(0)) > 0; }))
        << "no thumbnail of entry 0 in the queued picture's pane";
    ASSERT_TRUE(dlg.Click(id::kDeleteAll));
    EXPECT_EQ(WaitForQueue({}), std::vector<QueueEntry>{});
    // The queue operations redraw the preview too; with no entry left its area is plain white.
    int left = -1;
    EXPECT_TRUE(e2e::WaitUntil([&] {
        // A failed capture gives -1 and not 0, so it cannot pass for a pane without the thumbnail.
        left = CaptureScreen(pane.Bounds(), shot) ? shot.Count(ColourOf(0)) : -1;
        return left == 0;
    })) << left << " pixels of the deleted entry's thumbnail are still in the queued picture's pane";
    ExpectSavedQueue({});
}

// ---------------------------------------------------------------------------------------------
struct Move {
    std::string name;
    std::vector<int> selected;
    // The row with the focus. In the rows that move, it is the selected entry, and its new place
    // is worked out from it.
    int focus;
    bool up;
    // {0, 2, 1, 3} means that the entries 1 and 2 have changed places.
    std::vector<int> order;  // the queue afterwards, as indexes of the entries before
    bool moves;              // whether the queue changes, Apply with it
    bool grey;               // grey arrows (two or more selected) or black ones (exactly one)
};
void PrintTo(const Move& row, std::ostream* out) { *out << row.name; }

// Four rows expect no change: a single entry already at the end it is pushed towards, and two
// selected entries in either direction. The last two reach the same order from opposite sides,
// entry 2 going up and entry 1 going down.
const Move kMoves[] = {
    {"UpWithTheFirstSelected", {0}, 0, true, {0, 1, 2, 3}, false, false},
    {"DownWithTheLastSelected", {3}, 3, false, {0, 1, 2, 3}, false, false},
    {"UpWithTwoSelected", {1, 2}, 2, true, {0, 1, 2, 3}, false, true},
    {"DownWithTwoSelected", {1, 2}, 1, false, {0, 1, 2, 3}, false, true},
    {"UpFromTheMiddle", {2}, 2, true, {0, 2, 1, 3}, true, false},
    {"DownFromTheMiddle", {1}, 1, false, {0, 2, 1, 3}, true, false},
};

class MoveButtons : public StoredQueueCase, public testing::WithParamInterface<Move> {
protected:
    // Whether `button` shows bitmap `bitmap` of the program, pixel for pixel. The handle that
    // BM_GETIMAGE gives cannot tell: Wine's LoadImage does not share bitmaps loaded with
    // LR_SHARED, so every selection puts a new handle on the buttons, black or grey alike.
    testing::AssertionResult Shows(int button, int bitmap) {
        Pixels expected;
        auto loaded = LoadProgramBitmap(bitmap, expected);
        if (!loaded) return loaded;
        Pixels shot;
        // Searches the button's whole area, so the bitmap may lie anywhere between the borders. A
        // failed capture counts as not showing.
        const auto showing = [&] { return CaptureScreen(dlg.Item(button).Bounds(), shot) && shot.Find(expected); };
        // The button repaints after its image changes: what it showed before may still be on
        // the screen for a moment, and the repaint itself erases it for a moment, so the bitmap
        // must be there and stay.
        if (e2e::WaitUntil([&] { return showing() && e2e::HoldsFor(showing, kImageSettle); }, e2e::kStepWait))
            return testing::AssertionSuccess();
        // From here on `shot` is the last capture. It is searched for the other arrows, so the
        // message can tell a wrong arrow from no arrow at all.
        auto failure = testing::AssertionFailure() << "button " << button << " does not show bitmap " << bitmap;
        for (int other : {arrow::kUpBlack, arrow::kDownBlack, arrow::kDownGrey, arrow::kUpGrey}) {
            Pixels candidate;
            if (other != bitmap && LoadProgramBitmap(other, candidate) && shot.Find(candidate))
                failure << "; it shows bitmap " << other;
        }
        return failure;
    }

    // How long the bitmap has to stay without a break. One capture without it ends the hold, and
    // the outer wait tries again.
    static constexpr Millis kImageSettle{500};

    // Checks Up first and returns its failure at once, so Down is looked at only if Up is right.
    testing::AssertionResult ArrowsAre(bool grey) {
        auto up = Shows(id::kMoveUp, grey ? arrow::kUpGrey : arrow::kUpBlack);
        if (!up) return up;
        return Shows(id::kMoveDown, grey ? arrow::kDownGrey : arrow::kDownBlack);
    }
};

TEST_P(MoveButtons, MoveTheOneSelectedEntryWithinTheQueue) {
    const Move& row = GetParam();
    // Four different placements, so an entry moved without its placement is noticed as well.
    const std::vector<QueueEntry> queue = MakeQueue({0, 1, 2, 3});
    ASSERT_EQ(queue.size(), 4u);
    ASSERT_TRUE(Open(StoredQueue(queue, 0)));
    ASSERT_EQ(WaitForQueue(queue), queue);
    ASSERT_FALSE(ApplyEnabled()) << "Apply is enabled before any change";
    // Loading the queue selects the current entry alone: black arrows.
    ASSERT_TRUE(ArrowsAre(false)) << "after loading the queue";
    ASSERT_TRUE(SelectInList(dlg, id::kQueueList, row.selected, row.focus));
    EXPECT_TRUE(ArrowsAre(row.grey)) << (row.grey ? "grey" : "black") << " arrows expected for "
                                     << row.selected.size() << " selected";

    ASSERT_TRUE(dlg.Click(row.up ? id::kMoveUp : id::kMoveDown));
    // Puts the original entries in the row's order; for the rows that do not move this gives the
    // queue as it was.
    std::vector<QueueEntry> expected;
    for (int i : row.order) expected.push_back(queue[static_cast<size_t>(i)]);
    if (row.moves) {
        EXPECT_EQ(WaitForQueue(expected), expected);
        // Up from row 2 leads to 1, down from row 1 leads to 2. Selection and focus must both
        // follow the entry there, so that a second click would move it on.
        const int target = row.focus + (row.up ? -1 : 1);
        EXPECT_EQ(SelectedIndexes(QueueList()), std::vector<int>{target}) << "the moved entry stays selected";
        EXPECT_EQ(FocusIndex(QueueList()), target);
        EXPECT_TRUE(e2e::WaitUntil([&] { return ApplyEnabled(); })) << "Apply is not enabled after the move";
    } else {
        std::vector<QueueEntry> after;
        // There is no change to wait for here, so the queue and Apply are watched for a while and
        // must stay as they were throughout.
        EXPECT_TRUE(e2e::HoldsFor([&] {
            after = QueueEntries(QueueList());
            return after == expected && !ApplyEnabled();
        })) << "the queue became " << after << ", Apply " << (ApplyEnabled() ? "enabled" : "disabled");
        EXPECT_EQ(SelectedIndexes(QueueList()), row.selected);
    }
    // The click must not change the arrows: a moved entry is still the one selected, and a refused
    // move leaves the selection alone.
    EXPECT_TRUE(ArrowsAre(row.grey)) << "after the click";
}

INSTANTIATE_TEST_SUITE_P(Queue, MoveButtons, testing::ValuesIn(kMoves), e2e::CaseName());

// ---------------------------------------------------------------------------------------------
struct PlacementChoice {
    std::string name;
    std::vector<int> styles;
    std::vector<int> selected;
    int focus;
    int choice;  // item index of the placement box
    // One style per entry, as long as `styles`, since the test indexes both by the same entries.
    std::vector<int> after;
};
void PrintTo(const PlacementChoice& row, std::ostream* out) { *out << row.name; }

const PlacementChoice kChoices[] = {
    {"AdjustWithFourSelected", {1, 2, 0, 1, 2}, {0, 1, 3, 4}, 4, style::kAdjust, {3, 3, 0, 3, 3}},
    {"TiledWithOneSelected", {1, 2, 0, 1, 2}, {1}, 1, style::kTiled, {1, 0, 0, 1, 2}},
    // The fifth item: a stored "Fill" shows as it, and choosing it stores its code.
    {"FillShownAndChosenWithTwoSelected", {4, 2, 0, 1, 2}, {1, 2}, 2, style::kFill, {4, 4, 4, 1, 2}},
};

class PlacementBox : public StoredQueueCase, public testing::WithParamInterface<PlacementChoice> {};

TEST_P(PlacementBox, SetsEverySelectedEntry) {
    const PlacementChoice& row = GetParam();
    const std::vector<QueueEntry> queue = MakeQueue(row.styles);
    ASSERT_EQ(queue.size(), row.styles.size());
    ASSERT_TRUE(Open(StoredQueue(queue, 0)));
    ASSERT_EQ(WaitForQueue(queue), queue);
    ASSERT_TRUE(SelectInList(dlg, id::kQueueList, row.selected, row.focus));
    // The box shows the placement of the entry with the focus.
    LRESULT shown = CB_ERR;
    // The box's item index and the stored style are the same number. In the first row the focus is
    // on entry 4 with style 2, so item 2 must be selected. The message must also be delivered, as
    // Send's result is part of the condition.
    EXPECT_TRUE(e2e::WaitUntil([&] {
        return dlg.Item(id::kPlacement).Send(CB_GETCURSEL, 0, 0, &shown) && shown == row.styles[row.focus];
    })) << "the placement box shows item " << shown;
    // Chosen after the box has followed the focus, so that a late update cannot overwrite the
    // choice.
    ASSERT_TRUE(ChooseInCombo(dlg, id::kPlacement, row.choice));
    std::vector<QueueEntry> expected = queue;
    // Only the styles are replaced, so the comparison also demands that paths and order stay the
    // same.
    for (size_t i = 0; i < expected.size(); ++i) expected[i].style = row.after[i];
    EXPECT_EQ(WaitForQueue(expected), expected);
    // The list alone would not show whether the new style reaches the stored text, where it
    // follows the path after a comma.
    ExpectSavedQueue(expected);
}

INSTANTIATE_TEST_SUITE_P(Queue, PlacementBox, testing::ValuesIn(kChoices), e2e::CaseName());

}  // namespace
}  // namespace editor
