// What Apply, OK and Cancel leave in the registry and in the dialog, including refused entries.
#include "Case.h"

#include <algorithm>
#include <string>

namespace e2e {
namespace {

// The calendar's controls are enabled only while the calendar is; a user edits them then.
const profile::Entries kCalendarOn = {{L"EnableCalendar", Dword(1)}};

struct SaveButton {
    const char* name;
    int id;
    bool parks;
};
void PrintTo(const SaveButton& b, std::ostream* out) { *out << b.name; }

class SaveWith : public QuillonCase, public testing::WithParamInterface<SaveButton> {};

TEST_P(SaveWith, StoresTheFields) {
    const SaveButton& button = GetParam();
    ASSERT_TRUE(LaunchShown(kCalendarOn));
    ASSERT_EQ(dlg.CheckState(ctl::kTransparentBackground), BST_UNCHECKED);
    ASSERT_EQ(dlg.CheckState(ctl::kWeekStartsOnSunday), BST_UNCHECKED);

    ASSERT_TRUE(dlg.SetText(ctl::kPositionX, L"123"));
    ASSERT_TRUE(dlg.SetText(ctl::kPositionY, L"45"));
    ASSERT_TRUE(dlg.SetText(ctl::kRows, L"3"));
    ASSERT_TRUE(dlg.SetText(ctl::kCols, L"4"));
    ASSERT_TRUE(dlg.Click(ctl::kTransparentBackground));
    ASSERT_TRUE(dlg.Click(ctl::kWeekStartsOnSunday));
    ASSERT_TRUE(WaitUntil([&] { return dlg.CheckState(ctl::kWeekStartsOnSunday) == BST_CHECKED; }));
    ASSERT_TRUE(dlg.Click(button.id));

    EXPECT_EQ(profile::WaitFor(L"StartX", Dword(123)), Dword(123));
    EXPECT_EQ(profile::WaitFor(L"StartY", Dword(45)), Dword(45));
    EXPECT_EQ(profile::WaitFor(L"NbRows", Dword(3)), Dword(3));
    EXPECT_EQ(profile::WaitFor(L"NbCols", Dword(4)), Dword(4));
    EXPECT_EQ(profile::WaitFor(L"BackgroundTransparency", Dword(1)), Dword(1));
    EXPECT_EQ(profile::WaitFor(L"WeekStartOnSunday", Dword(1)), Dword(1));
    EXPECT_TRUE(WaitUntil([&] { return !dlg.Enabled(ctl::kApply); })) << "Apply is still enabled";
    if (button.parks)
        EXPECT_TRUE(WaitParked());
    else
        EXPECT_TRUE(HoldsFor([&] { return !Parked(); })) << "parked: " << dlg.Bounds();
}

INSTANTIATE_TEST_SUITE_P(Table, SaveWith,
                         testing::Values(SaveButton{"Apply", ctl::kApply, false},
                                         SaveButton{"OK", ctl::kOk, true}),
                         CaseName());

TEST_F(QuillonCase, CancelBringsTheStoredValuesBack) {
    profile::Entries seed = kCalendarOn;
    seed.emplace_back(L"StartX", Dword(321));
    ASSERT_TRUE(LaunchShown(seed));
    ASSERT_EQ(dlg.Text(ctl::kPositionX), L"321");
    ASSERT_TRUE(dlg.SetText(ctl::kPositionX, L"555"));
    ASSERT_EQ(dlg.Text(ctl::kPositionX), L"555");
    ASSERT_TRUE(dlg.Click(ctl::kCancel));
    EXPECT_EQ(WaitForValue([&] { return dlg.Text(ctl::kPositionX); },
                           [](const std::wstring& t) { return t == L"321"; }),
              L"321");
    EXPECT_TRUE(WaitParked());
    EXPECT_TRUE(app.Running()) << "Cancel ended the program";
    EXPECT_EQ(profile::Read(L"StartX"), Dword(321));
}

// An entry the dialog refuses: the user is told, the exchange stops at that control, and the
// save that follows keeps the old values of the fields from there on.
struct RefusedEntry {
    const char* name;
    std::vector<std::pair<int, std::wstring>> typed;
    std::wstring message;
    std::vector<std::wstring> keepOldValue;
};
void PrintTo(const RefusedEntry& e, std::ostream* out) { *out << e.name; }

const RefusedEntry kRefusedEntries[] = {
    {"EmptyRows",
     {{ctl::kRows, L""}, {ctl::kCols, L"7"}, {ctl::kPositionX, L"222"}},
     L"Enter an integer.",
     {L"NbRows", L"NbCols", L"StartX"}},
    {"NegativeX", {{ctl::kPositionX, L"-5"}}, L"Enter a positive integer.", {L"StartX"}},
    {"LettersInX", {{ctl::kPositionX, L"abc"}}, L"Enter a positive integer.", {L"StartX"}},
    // The up-down controls keep to 1..20, typed text did not: 3000 rows hung every start after.
    {"RowsPastTheUpDown",
     {{ctl::kRows, L"3000"}, {ctl::kCols, L"7"}, {ctl::kPositionX, L"222"}},
     L"Enter a number between 1 and 20.",
     {L"NbRows", L"NbCols", L"StartX"}},
    {"NoColumns", {{ctl::kCols, L"0"}, {ctl::kPositionX, L"222"}}, L"Enter a number between 1 and 20.",
     {L"NbCols", L"StartX"}},
};

class Refused : public QuillonCase, public testing::WithParamInterface<RefusedEntry> {};

TEST_P(Refused, TellsTheUserAndKeepsTheOldValues) {
    const RefusedEntry& entry = GetParam();
    const profile::Entries old = {{L"StartX", Dword(150)}, {L"StartY", Dword(160)},
                                  {L"NbRows", Dword(2)},   {L"NbCols", Dword(3)}};
    profile::Entries seed = kCalendarOn;
    seed.insert(seed.end(), old.begin(), old.end());
    // Left out so that seeing it written proves the save ran after the refusal.
    seed.emplace_back(L"Text Size", Absent());
    ASSERT_TRUE(LaunchShown(seed));

    for (const auto& [id, text] : entry.typed) ASSERT_TRUE(dlg.SetText(id, text)) << "control " << id;
    ASSERT_TRUE(WaitUntil([&] { return dlg.Enabled(ctl::kApply); })) << "Apply stayed disabled";
    ASSERT_TRUE(dlg.Click(ctl::kApply));

    MessageBoxWindow box = app.WaitForMessageBox();
    ASSERT_TRUE(box) << "no message box within " << kStepWait.count() << " ms";
    EXPECT_EQ(box.Message(), entry.message);
    ASSERT_TRUE(box.Press(IDOK));
    EXPECT_TRUE(WaitUntil([&] { return !box.Exists(); })) << "the message box stayed";

    EXPECT_EQ(profile::WaitFor(L"Text Size", Dword(24)), Dword(24)) << "the save did not run";
    for (const std::wstring& name : entry.keepOldValue) {
        auto seeded = std::find_if(old.begin(), old.end(), [&](const auto& e) { return e.first == name; });
        ASSERT_NE(seeded, old.end()) << Utf8(name) << " was not seeded";
        EXPECT_EQ(profile::Read(name), seeded->second) << Utf8(name);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Refused, testing::ValuesIn(kRefusedEntries),
                         CaseName());

// A grid stored beyond 1..20 (by hand, or by a save of an older version) is clamped when the
// program starts: 10000 x 10000 cells hung every start while it composed them.
struct StoredGrid {
    const char* name;
    DWORD rows, cols;
    const wchar_t* rowsShown;
    const wchar_t* colsShown;
};
void PrintTo(const StoredGrid& g, std::ostream* out) { *out << g.name; }

const StoredGrid kStoredGrids[] = {
    {"TenThousand", 10000, 10000, L"20", L"20"},
    {"ZeroAndMinusOne", 0, 0xFFFFFFFFu, L"1", L"1"},
    {"TwentyOneAndTwenty", 21, 20, L"20", L"20"},
};

class StoredGridIsClamped : public QuillonCase, public testing::WithParamInterface<StoredGrid> {};

TEST_P(StoredGridIsClamped, AtStartAndInTheNextSave) {
    const StoredGrid& grid = GetParam();
    // A picture to compose, so that the start's wallpaper goes through every cell; a missing file
    // draws an empty cell.
    ASSERT_TRUE(LaunchShown({{L"NbRows", Dword(grid.rows)},
                             {L"NbCols", Dword(grid.cols)},
                             {L"NumImages", Dword(1)},
                             {L"0", Sz(L"C:\\no such picture.bmp,2")}}));
    EXPECT_TRUE(dlg.Send(WM_NULL, 0, 0)) << "the dialog does not answer";
    EXPECT_EQ(dlg.Text(ctl::kRows), grid.rowsShown);
    EXPECT_EQ(dlg.Text(ctl::kCols), grid.colsShown);
    // OK saves the fields whether or not anything changed.
    ASSERT_TRUE(dlg.Click(ctl::kOk));
    const DWORD rows = static_cast<DWORD>(std::stoul(grid.rowsShown));
    const DWORD cols = static_cast<DWORD>(std::stoul(grid.colsShown));
    EXPECT_EQ(profile::WaitFor(L"NbRows", Dword(rows)), Dword(rows));
    EXPECT_EQ(profile::WaitFor(L"NbCols", Dword(cols)), Dword(cols));
}

INSTANTIATE_TEST_SUITE_P(Table, StoredGridIsClamped, testing::ValuesIn(kStoredGrids), CaseName());

}  // namespace
}  // namespace e2e
