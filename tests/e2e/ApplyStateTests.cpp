// When the Apply button is enabled, and which controls the calendar's "Enable" box switches.
#include "Case.h"

#include <cwchar>

namespace e2e {
namespace {

// The test below for the "Enable" box shows that the position, transparency and week controls are
// disabled while this value is 0, so changes to them need a start with 1.
const profile::Entries kCalendarOn = {{L"EnableCalendar", Dword(1)}};

// Each action is something a user does that leaves unsaved changes.
struct Change {
    const char* name;
    std::function<testing::AssertionResult(const Dialog&)> make;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Change;
// without it a failure would print the raw bytes of the struct.
void PrintTo(const Change& c, std::ostream* out) { *out << c.name; }

// The lambda keeps the pointer, not a copy of the characters, so the text must outlive the table:
// pass string literals.
Change TypeInto(const char* name, int id, const wchar_t* text) {
    return {name, [id, text](const Dialog& d) { return d.SetText(id, text); }};
}
Change ClickOn(const char* name, int id) {
    return {name, [id](const Dialog& d) { return d.Click(id); }};
}
// The buddy edit showing the new number proves the click reached the up-down control.
Change StepUp(const char* name, int upDown, int buddy) {
    return {name, [upDown, buddy](const Dialog& d) {
        const std::wstring before = d.Text(buddy);
        wchar_t* end = nullptr;
        const long number = wcstol(before.c_str(), &end, 10);
        // wcstol gives 0 for an empty text and leaves end at its terminator, so emptiness is
        // tested apart; "3x" gives 3 but leaves end at the x and is refused too.
        if (before.empty() || *end != L'\0')
            return testing::AssertionFailure() << "the buddy edit holds \"" << Utf8(before)
                                               << "\", not a number";
        auto clicked = d.ClickUpDown(upDown, true);
        if (!clicked) return clicked;
        // One click must raise the number by exactly one, "3" to "4", so the count the program
        // starts with has to lie below the upper limit of the control.
        const std::wstring expected = std::to_wstring(number + 1);
        const std::wstring after = WaitForValue([&] { return d.Text(buddy); },
                                                [&](const std::wstring& t) { return t == expected; });
        if (after != expected)
            return testing::AssertionFailure() << "the buddy edit went from \"" << Utf8(before)
                                               << "\" to \"" << Utf8(after) << "\", not \""
                                               << Utf8(expected) << "\"";
        return testing::AssertionSuccess();
    }};
}

const Change kChanges[] = {
    TypeInto("TextInPositionX", ctl::kPositionX, L"77"),
    TypeInto("TextInPositionY", ctl::kPositionY, L"88"),
    ClickOn("ClickRandomize", ctl::kRandomize),
    ClickOn("ClickTransparentBackground", ctl::kTransparentBackground),
    ClickOn("ClickWeekStartsOnSunday", ctl::kWeekStartsOnSunday),
    TypeInto("TextInRows", ctl::kRows, L"5"),
    TypeInto("TextInCols", ctl::kCols, L"6"),
    StepUp("RowsUpDown", ctl::kRowsUpDown, ctl::kRows),
    StepUp("ColsUpDown", ctl::kColsUpDown, ctl::kCols),
    ClickOn("ClickEnableCalendar", ctl::kEnableCalendar),
};

class ApplyState : public QuillonCase, public testing::WithParamInterface<Change> {};

TEST_P(ApplyState, ChangeEnablesApplyAndApplyDisablesIt) {
    ASSERT_TRUE(LaunchShown(kCalendarOn));
    // Without this check a button enabled from the start would satisfy the wait after the change,
    // and the change would prove nothing.
    ASSERT_FALSE(dlg.Enabled(ctl::kApply)) << "Apply is enabled right after start";
    ASSERT_TRUE(GetParam().make(dlg));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Enabled(ctl::kApply); })) << "Apply stayed disabled";
    ASSERT_TRUE(dlg.Click(ctl::kApply));
    EXPECT_TRUE(WaitUntil([&] { return !dlg.Enabled(ctl::kApply); })) << "Apply stayed enabled";
}

INSTANTIATE_TEST_SUITE_P(Table, ApplyState, testing::ValuesIn(kChanges),
                         CaseName());

constexpr int kCalendarControls[] = {ctl::kPositionX,    ctl::kPositionY,
                                     ctl::kFontButton,  ctl::kColourButton,
                                     ctl::kTransparency, ctl::kTransparentBackground,
                                     ctl::kWeekStartsOnSunday};

testing::AssertionResult CalendarControlsAre(const Dialog& dlg, bool enabled) {
    std::vector<int> wrong;
    // The result of the wait is dropped because the list tells the same and more: it is emptied at
    // each poll, so it ends up holding the controls still wrong at the last one. Two that lag at
    // the first poll and follow by the second leave it empty, which is a success.
    WaitUntil([&] {
        wrong.clear();
        for (int id : kCalendarControls)
            if (dlg.Enabled(id) != enabled) wrong.push_back(id);
        return wrong.empty();
    });
    if (wrong.empty()) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << "not " << (enabled ? "enabled" : "disabled") << ":";
    for (int id : wrong) failure << ' ' << id;
    return failure;
}

TEST_F(QuillonCase, EnableSwitchesTheCalendarControls) {
    ASSERT_TRUE(LaunchShown({{L"EnableCalendar", Dword(0)}}));
    // The clicks below toggle the box, so each later expectation rests on this starting state;
    // from a checked box they would all be reversed.
    ASSERT_EQ(dlg.CheckState(ctl::kEnableCalendar), BST_UNCHECKED);
    EXPECT_TRUE(CalendarControlsAre(dlg, false)) << "at start";

    ASSERT_TRUE(dlg.Click(ctl::kEnableCalendar));
    // The box is checked apart from the controls it switches, so a failure tells a click that did
    // not arrive from controls that did not follow.
    EXPECT_TRUE(WaitUntil([&] { return dlg.CheckState(ctl::kEnableCalendar) == BST_CHECKED; }))
        << "check state " << dlg.CheckState(ctl::kEnableCalendar);
    EXPECT_TRUE(CalendarControlsAre(dlg, true)) << "once checked";

    ASSERT_TRUE(dlg.Click(ctl::kEnableCalendar));
    EXPECT_TRUE(WaitUntil([&] { return dlg.CheckState(ctl::kEnableCalendar) == BST_UNCHECKED; }))
        << "check state " << dlg.CheckState(ctl::kEnableCalendar);
    EXPECT_TRUE(CalendarControlsAre(dlg, false)) << "once unchecked again";
}

}  // namespace
}  // namespace e2e
