// The options dialog from outside: its first opening, what it shows, its click logic, what OK writes and puts into effect, Cancel.
#include "OptionsCase.h"

#include <sstream>

namespace e2e {
namespace {

// Words for failure messages only; the comparisons themselves use the number. The default branch
// takes whatever CheckState returns outside the three button states, so a button that could not be
// read still gets a readable line.
const char* CheckName(int state) {
    switch (state) {
    case BST_UNCHECKED: return "unchecked";
    case BST_CHECKED: return "checked";
    case BST_INDETERMINATE: return "indeterminate";
    default: return "no answer";
    }
}

// How a button should look: its check and whether it can be clicked.
struct ButtonIs {
    // The dialog control id; it is also printed in the failure text, next to the button's caption.
    int id;
    int check;
    // Separate from the check, because a greyed button keeps its mark: {opt::kThisUser, kOn,
    // false} is a radio that is still chosen but cannot be clicked.
    bool enabled;
};

// Reads each listed button once, without waiting, and collects the mismatches so that one failure
// shows them together. Buttons that are not listed are not looked at, and an empty list succeeds.
// After a click use WaitButtonsAre instead.
testing::AssertionResult ButtonsAre(const Dialog& dialog, const std::vector<ButtonIs>& expected) {
    std::ostringstream wrong;
    for (const ButtonIs& button : expected) {
        const int check = dialog.CheckState(button.id);
        const bool enabled = dialog.Enabled(button.id);
        if (check != button.check || enabled != button.enabled)
            wrong << "\n  " << button.id << " \"" << Utf8(dialog.Text(button.id)) << "\": " << CheckName(check)
                  << (enabled ? ", enabled" : ", disabled") << "; expected " << CheckName(button.check)
                  << (button.enabled ? ", enabled" : ", disabled");
    }
    // The collected text is also the verdict: nothing written means nothing differed.
    if (wrong.str().empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "buttons not as expected:" << wrong.str();
}

// A click is posted, so its effect comes a moment later.
testing::AssertionResult WaitButtonsAre(const Dialog& dialog, const std::vector<ButtonIs>& expected) {
    // Lives outside the lambda so that it keeps the last comparison. When the wait runs out, the
    // caller gets the mismatch as it stood at the end, which says more than a bare time-out.
    testing::AssertionResult result = testing::AssertionSuccess();
    WaitUntil([&] {
        result = ButtonsAre(dialog, expected);
        return bool(result);
    });
    return result;
}

// How the interval boxes should look.
struct IntervalIs {
    std::wstring hours;
    std::wstring minutes;
    bool enabled;
};

// Reads both boxes once and compares them as text, so "0" and an empty box are different results.
// One flag covers both boxes: a dialog that enables hours but not minutes fails whichever value is
// expected.
testing::AssertionResult IntervalShows(const Dialog& dialog, const IntervalIs& expected) {
    const std::wstring hours = dialog.Text(opt::kHours), minutes = dialog.Text(opt::kMinutes);
    const bool hoursOn = dialog.Enabled(opt::kHours), minutesOn = dialog.Enabled(opt::kMinutes);
    if (hours == expected.hours && minutes == expected.minutes && hoursOn == expected.enabled &&
        minutesOn == expected.enabled)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "hours \"" << Utf8(hours) << "\" " << (hoursOn ? "enabled" : "disabled")
                                       << ", minutes \"" << Utf8(minutes) << "\" "
                                       << (minutesOn ? "enabled" : "disabled") << "; expected \""
                                       << Utf8(expected.hours) << "\" and \"" << Utf8(expected.minutes) << "\", "
                                       << (expected.enabled ? "enabled" : "disabled");
}

// The polling form of IntervalShows, for use after a click. Like WaitButtonsAre it returns the
// last comparison, so a time-out reports what the boxes showed then.
testing::AssertionResult WaitIntervalShows(const Dialog& dialog, const IntervalIs& expected) {
    testing::AssertionResult result = testing::AssertionSuccess();
    WaitUntil([&] {
        result = IntervalShows(dialog, expected);
        return bool(result);
    });
    return result;
}

// The stored values after OK, waited for together: some may hold the expected value already.
testing::AssertionResult StoredAre(const std::vector<std::pair<std::wstring, profile::Value>>& expected) {
    // Holds the mismatches of the latest round only. Each round builds a new stream and overwrites
    // this, so a value that arrives late drops out of the message, and success means that one
    // single round found the whole list right.
    std::string wrong;
    WaitUntil([&] {
        std::ostringstream out;
        for (const auto& [name, value] : expected) {
            const profile::Value actual = profile::Read(name);
            if (actual != value) out << "\n  \"" << Utf8(name) << "\": " << actual << ", expected " << value;
        }
        wrong = out.str();
        return wrong.empty();
    });
    if (wrong.empty()) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "stored values not as expected:" << wrong;
}

// The Run entry is compared as a whole string, quotes included. Windows reads the entry as a
// command line, where the quotes keep a path with spaces together as one program name.
std::wstring Quoted(const std::wstring& path) { return L"\"" + path + L"\""; }

// A path other than the installed copy's, so a test can tell an entry that the program rewrote or
// removed from one it never touched.
const profile::Value kStaleEntry = Sz(L"\"C:\\Elsewhere\\Quillon.exe\"");

// ---------------------------------------------------------------------------------------------
// The first start.

TEST_F(OptionsCase, FirstStartOpensTheDialogByItselfAndOkWritesTheRunEntryForThisUser) {
    // StartCopy with an empty seed, not StartShown, which stands for a returning user with
    // RunAtStartup 1. The missing value is what makes this a first start.
    ASSERT_TRUE(StartCopy(L"", {}));
    // Takes the start-up time-out, since the dialog comes up as part of the program's start and
    // not in answer to a command.
    ASSERT_TRUE(WaitForOptions(kStartWait));
    EXPECT_EQ(opt.ClassName(), L"#32770");
    EXPECT_EQ(Utf8(opt.Text()), "Brindle Options");
    EXPECT_EQ(Window(GetWindow(opt.Handle(), GW_OWNER)), dlg) << "the options dialog's owner";
    // HoldsFor wants the condition to stay true for a while, where WaitUntil is content with one
    // moment. A main dialog that shows briefly and then hides would pass a single check.
    EXPECT_TRUE(HoldsFor([&] { return dlg.Visible() && !Parked() && opt.Visible(); }))
        << "the main dialog did not stay shown under the options dialog: visible " << dlg.Visible() << ", at "
        << dlg.Bounds();
    EXPECT_TRUE(ButtonsAre(opt, {{opt::kRunAtStartup, BST_CHECKED, true},
                                 {opt::kThisUser, BST_CHECKED, true},
                                 {opt::kAllUsers, BST_UNCHECKED, true}}));

    ASSERT_TRUE(Close(opt::kOk));
    const profile::Value expected = Sz(Quoted(Program()));
    // The user's entry is awaited before the machine's hive is read once. Read straight after the
    // click, the other hive could look empty only because the program had not yet got that far.
    EXPECT_EQ(run_entry::WaitFor(HKEY_CURRENT_USER, expected), expected);
    EXPECT_EQ(run_entry::Read(HKEY_LOCAL_MACHINE), Absent());
    // The ten names of kOptionValues and the language. The zeros are listed as well, because OK
    // has to write the choices that are off and not leave them out.
    EXPECT_TRUE(StoredAre({{L"RunAtStartup", Dword(1)}, {L"ThisOrAllUsers", Dword(1)}, {L"ExitAfter", Dword(0)},
                           {L"UseTimer", Dword(0)}, {L"TimerMinutes", Dword(0)}, {L"Update", Dword(0)},
                           {L"DisplayClock", Dword(0)}, {L"DisplayVisible", Dword(0)},
                           {L"DisplayMonitor", Dword(0)}, {L"DisplayTrayMe", Dword(0)}, {L"Language", Sz(L"en")}}));
}

TEST_F(OptionsCase, ALaterStartOpensNoDialogByItself) {
    ASSERT_TRUE(StartShown());
    // There is no event to wait for when nothing should happen, so the absence is watched for a
    // while instead.
    EXPECT_TRUE(HoldsFor([&] { return !FindOptions(); })) << "an options dialog opened by itself";
    // Opening the dialog by command also backs the check above: it shows that FindOptions does
    // find the dialog in this run when there is one.
    ASSERT_TRUE(OpenOptions()) << "the options command";
    EXPECT_EQ(Window(GetWindow(opt.Handle(), GW_OWNER)), dlg) << "the options dialog's owner";
}

// ---------------------------------------------------------------------------------------------
// What the dialog shows on entry.

struct EntryCase {
    std::string name;
    profile::Entries seed;  // on top of a returning user's RunAtStartup 1
    // The expected state of the ten buttons, built with Buttons() so that a row names only what
    // differs from the defaults.
    std::vector<ButtonIs> buttons;
    // What the hour and minute boxes show for the stored TimerMinutes: the whole hours and the
    // rest, so 75 gives "1" and "15". The boxes show the stored interval even while the timer is
    // off; they are only disabled.
    IntervalIs interval;
};
// GoogleTest finds PrintTo through the type's namespace and uses it to show the parameter, so it
// has to stay in the same namespace as the struct. Without it a failure would print the raw bytes
// of the row.
void PrintTo(const EntryCase& c, std::ostream* out) { *out << c.name; }

constexpr int kOn = BST_CHECKED;
constexpr int kOff = BST_UNCHECKED;

// The buttons of every row but those the row names.
std::vector<ButtonIs> Buttons(std::vector<ButtonIs> changed) {
    // The dialog of a returning user with RunAtStartup 1 and nothing else stored: start-up for
    // this user, the other choices off, and each button clickable.
    std::vector<ButtonIs> all = {
        {opt::kRunAtStartup, kOn, true},     {opt::kThisUser, kOn, true},       {opt::kAllUsers, kOff, true},
        {opt::kExitAfter, kOff, true},       {opt::kChangeEvery, kOff, true},   {opt::kCheckUpdate, kOff, true},
        {opt::kDisplayClock, kOff, true},    {opt::kDisplayVisible, kOff, true}, {opt::kDisplayMonitor, kOff, true},
        {opt::kDisplayTrayMe, kOff, true}};
    // A change replaces the whole record, the enabled flag included, so a row must give both. An
    // id that is not among the ten above matches nothing and leaves the list as it is.
    for (const ButtonIs& change : changed)
        for (ButtonIs& button : all)
            if (button.id == change.id) button = change;
    return all;
}

// "Update" stays 0 in every row: a start with 1 would look for an update on the network.
const EntryCase kEntries[] = {
    {"Defaults", {}, Buttons({}), {L"0", L"0", false}},
    {"AllUsers", {{L"ThisOrAllUsers", Dword(0)}},
     Buttons({{opt::kThisUser, kOff, true}, {opt::kAllUsers, kOn, true}}), {L"0", L"0", false}},
    {"RunAtStartupOffDisablesTheRadios", {{L"RunAtStartup", Dword(0)}},
     Buttons({{opt::kRunAtStartup, kOff, true}, {opt::kThisUser, kOn, false}, {opt::kAllUsers, kOff, false}}),
     {L"0", L"0", false}},
    {"RunAtStartupOffAllUsers", {{L"RunAtStartup", Dword(0)}, {L"ThisOrAllUsers", Dword(0)}},
     Buttons({{opt::kRunAtStartup, kOff, true}, {opt::kThisUser, kOff, false}, {opt::kAllUsers, kOn, false}}),
     {L"0", L"0", false}},
    {"NinetyMinutesShowOneHourThirty", {{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(90)}},
     Buttons({{opt::kChangeEvery, kOn, true}, {opt::kExitAfter, kOff, false}}), {L"1", L"30", true}},
    {"HundredTwentyMinutesShowTwoHours", {{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(120)}},
     Buttons({{opt::kChangeEvery, kOn, true}, {opt::kExitAfter, kOff, false}}), {L"2", L"0", true}},
    {"TimerOffShowsTheIntervalDisabled", {{L"UseTimer", Dword(0)}, {L"TimerMinutes", Dword(75)}},
     Buttons({}), {L"1", L"15", false}},
    {"ExitAfter", {{L"ExitAfter", Dword(1)}},
     Buttons({{opt::kExitAfter, kOn, true}, {opt::kChangeEvery, kOff, false}}), {L"0", L"0", false}},
    {"ExitAfterWinsOverAStoredTimer", {{L"ExitAfter", Dword(1)}, {L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(45)}},
     Buttons({{opt::kExitAfter, kOn, true}, {opt::kChangeEvery, kOff, false}}), {L"0", L"45", false}},
    {"AllDisplayChoices",
     {{L"DisplayClock", Dword(1)}, {L"DisplayVisible", Dword(1)}, {L"DisplayMonitor", Dword(1)},
      {L"DisplayTrayMe", Dword(1)}},
     Buttons({{opt::kDisplayClock, kOn, true}, {opt::kDisplayVisible, kOn, true},
              {opt::kDisplayMonitor, kOn, true}, {opt::kDisplayTrayMe, kOn, true}}),
     {L"0", L"0", false}},
    {"SomeDisplayChoices", {{L"DisplayVisible", Dword(1)}, {L"DisplayTrayMe", Dword(1)}},
     Buttons({{opt::kDisplayVisible, kOn, true}, {opt::kDisplayTrayMe, kOn, true}}), {L"0", L"0", false}},
};

// Joins the shared fixture with the table parameter. GoogleTest makes a new fixture object for
// each row, so each row has its own SetUp and its own program.
class Entry : public OptionsCase, public testing::WithParamInterface<EntryCase> {};

// OpenOptions has already waited for the dialog, so the checks read once. A row with ExitAfter 1,
// UseTimer 1 and 45 minutes expects "exit after" ticked, "change every" off and greyed, and "0"
// and "45" in disabled boxes: the exit choice wins but the stored interval is still shown.
TEST_P(Entry, ShowsTheStoredChoices) {
    const EntryCase& c = GetParam();
    ASSERT_TRUE(StartShown(c.seed));
    ASSERT_TRUE(OpenOptions());
    EXPECT_TRUE(ButtonsAre(opt, c.buttons));
    EXPECT_TRUE(IntervalShows(opt, c.interval));
}

// The last argument makes the test name of each row. GoogleTest accepts only letters, digits and
// underscores there and wants the names unique, so name new rows in that style.
INSTANTIATE_TEST_SUITE_P(Table, Entry, testing::ValuesIn(kEntries), CaseName());

// The start-up choices are read again at every opening; the display choices are the ones the
// program started with, whatever the profile says since.
TEST_F(OptionsCase, DisplayChoicesAreThoseOfTheStartOthersAreReadAgain) {
    // The program has to be running before the profile is changed. Seeded before the start, the
    // display choices would be taken over and the test could not tell the two kinds apart.
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(profile::Seed({{L"ThisOrAllUsers", Dword(0)}, {L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(61)},
                               {L"Update", Dword(1)}, {L"DisplayClock", Dword(1)}, {L"DisplayVisible", Dword(1)},
                               {L"DisplayMonitor", Dword(1)}, {L"DisplayTrayMe", Dword(1)}}));
    ASSERT_TRUE(OpenOptions());
    // The radios and the timer follow the new profile, while the four display boxes keep the
    // defaults from Buttons(). "Check for update" is expected off as well, although Update is now
    // 1.
    EXPECT_TRUE(ButtonsAre(opt, Buttons({{opt::kThisUser, kOff, true}, {opt::kAllUsers, kOn, true},
                                         {opt::kChangeEvery, kOn, true}, {opt::kExitAfter, kOff, false}})));
    // 61 minutes split into one hour and one minute, which shows that the interval is read again
    // too.
    EXPECT_TRUE(IntervalShows(opt, {L"1", L"1", true}));
}

// ---------------------------------------------------------------------------------------------
// The click logic, one click after the other.

struct Step {
    // Label for SCOPED_TRACE, which adds it to a failure so that the step can be found in the
    // loop.
    const char* what;
    int click;
    // Only the buttons that this click should affect or leave in a notable state; the others are
    // not checked at this step.
    std::vector<ButtonIs> buttons;
    bool intervalEnabled;
};

// The steps build on each other: each starts from the state the one before left, so they cannot be
// reordered or dropped singly. "Change every" has to be switched off before "exit after" can be
// clicked, because either one greys the other while it is on.
TEST_F(OptionsCase, ClicksKeepTheChoicesConsistent) {
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(OpenOptions());
    const Step steps[] = {
        {"change every on", opt::kChangeEvery,
         {{opt::kChangeEvery, kOn, true}, {opt::kExitAfter, kOff, false}}, true},
        {"change every off", opt::kChangeEvery,
         {{opt::kChangeEvery, kOff, true}, {opt::kExitAfter, kOff, true}}, false},
        {"exit after on", opt::kExitAfter,
         {{opt::kExitAfter, kOn, true}, {opt::kChangeEvery, kOff, false}}, false},
        {"exit after off", opt::kExitAfter,
         {{opt::kExitAfter, kOff, true}, {opt::kChangeEvery, kOff, true}}, false},
        {"change every on again", opt::kChangeEvery,
         {{opt::kChangeEvery, kOn, true}, {opt::kExitAfter, kOff, false}}, true},
        {"run at startup off", opt::kRunAtStartup,
         {{opt::kRunAtStartup, kOff, true}, {opt::kThisUser, kOn, false}, {opt::kAllUsers, kOff, false}}, true},
        {"run at startup on", opt::kRunAtStartup,
         {{opt::kRunAtStartup, kOn, true}, {opt::kThisUser, kOn, true}, {opt::kAllUsers, kOff, true}}, true},
        {"all users", opt::kAllUsers, {{opt::kThisUser, kOff, true}, {opt::kAllUsers, kOn, true}}, true},
        {"this user", opt::kThisUser, {{opt::kThisUser, kOn, true}, {opt::kAllUsers, kOff, true}}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // A click that cannot be made ends the test, since the later steps depend on it. A wrong
        // state after it is only recorded, so the remaining steps still report.
        ASSERT_TRUE(opt.Click(step.click));
        EXPECT_TRUE(WaitButtonsAre(opt, step.buttons));
        // Nothing is typed in this test, so the texts stay "0" and "0" throughout and only the
        // enabled flag varies. Clicking "run at startup" or the radios must not touch it.
        EXPECT_TRUE(WaitIntervalShows(opt, {L"0", L"0", step.intervalEnabled}));
    }
}

// The up-down controls keep the boxes within 0..24 hours and 0..59 minutes.
struct SpinCase {
    const char* name;
    int spin;
    // The edit box that the up-down control drives; the test sets its start text and reads the
    // result here.
    int box;
    // One step away from the end of the range, so a single click reaches the limit.
    const wchar_t* start;
    bool up;
    const wchar_t* afterOne;  // the value moves once; the second click is held at the end
};
void PrintTo(const SpinCase& c, std::ostream* out) { *out << c.name; }

const SpinCase kSpins[] = {
    {"HoursUpStopsAt24", opt::kHoursSpin, opt::kHours, L"23", true, L"24"},
    {"HoursDownStopsAt0", opt::kHoursSpin, opt::kHours, L"1", false, L"0"},
    {"MinutesUpStopsAt59", opt::kMinutesSpin, opt::kMinutes, L"58", true, L"59"},
    {"MinutesDownStopsAt0", opt::kMinutesSpin, opt::kMinutes, L"1", false, L"0"},
};

class Spin : public OptionsCase, public testing::WithParamInterface<SpinCase> {};

TEST_P(Spin, StaysInItsRange) {
    const SpinCase& c = GetParam();
    // The timer must be on, or the interval boxes and their arrows would be disabled. The 90
    // minutes only fill the boxes; the tested one is overwritten next.
    ASSERT_TRUE(StartShown({{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(90)}}));
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(opt.SetText(c.box, c.start));
    ASSERT_TRUE(opt.ClickUpDown(c.spin, c.up));
    // The first click must be seen to arrive before the second is sent. For the first row the box
    // goes from 23 to 24, and only from there does a further click say anything about the limit,
    // hence the ASSERT.
    const std::wstring once = WaitForValue([&] { return opt.Text(c.box); },
                                           [&](const std::wstring& t) { return t == c.afterOne; });
    ASSERT_EQ(Utf8(once), Utf8(c.afterOne)) << "after one click from " << Utf8(c.start);
    ASSERT_TRUE(opt.ClickUpDown(c.spin, c.up));
    std::wstring now;
    // A click that should have no effect gives nothing to wait for, so the box is watched for a
    // while. The assignment inside the condition keeps the last text for the message.
    EXPECT_TRUE(HoldsFor([&] { return (now = opt.Text(c.box)) == c.afterOne; }))
        << "a click past the end moved the box to \"" << Utf8(now) << "\"";
}

INSTANTIATE_TEST_SUITE_P(Table, Spin, testing::ValuesIn(kSpins), CaseName());

// ---------------------------------------------------------------------------------------------
// The Run entry. Under Wine any user may write the machine's Run key; on Windows that takes an
// administrator, and there a case that lays an entry in HKLM fails saying so rather than skip.

TEST_F(OptionsCase, RunAtStartupOffRemovesTheEntryFromBothHives) {
    // An entry is laid in each hive before the start, so that finding none afterwards proves a
    // removal and not just that nothing was ever there.
    ASSERT_TRUE(run_entry::Write(HKEY_CURRENT_USER, kStaleEntry));
    ASSERT_TRUE(run_entry::Write(HKEY_LOCAL_MACHINE, kStaleEntry))
        << "the machine's Run key cannot be written by this user";
    // The stored choice here is "this user", yet the machine's entry must go as well: switching
    // start-up off clears both places whatever the radios say.
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(opt.Click(opt::kRunAtStartup));
    ASSERT_TRUE(WaitButtonsAre(opt, {{opt::kRunAtStartup, kOff, true}, {opt::kThisUser, kOn, false},
                                     {opt::kAllUsers, kOff, false}}));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"RunAtStartup", Dword(0)), Dword(0));
    // Each hive gets its own wait, so the test does not depend on which entry the program deletes
    // first.
    EXPECT_EQ(run_entry::WaitFor(HKEY_CURRENT_USER, Absent()), Absent());
    EXPECT_EQ(run_entry::WaitFor(HKEY_LOCAL_MACHINE, Absent()), Absent());
}

struct MoveCase {
    const char* name;
    // 1 stands for this user (HKEY_CURRENT_USER), 0 for all users (HKEY_LOCAL_MACHINE).
    DWORD storedThisOrAll;
    HKEY staleIn;   // where an entry of an older run is
    int click;      // 0: the radios are left as they are
    DWORD storedAfter;
    // The hive that must hold the copy's quoted path after OK; the other one must hold no entry.
    HKEY writtenTo;
};
void PrintTo(const MoveCase& c, std::ostream* out) { *out << c.name; }

const MoveCase kMoves[] = {
    {"ThisUserToAllUsers", 1, HKEY_CURRENT_USER, opt::kAllUsers, 0, HKEY_LOCAL_MACHINE},
    {"AllUsersToThisUser", 0, HKEY_LOCAL_MACHINE, opt::kThisUser, 1, HKEY_CURRENT_USER},
    {"ThisUserRewritesAnOldPath", 1, HKEY_CURRENT_USER, 0, 1, HKEY_CURRENT_USER},
    {"AllUsersRewritesAnOldPath", 0, HKEY_LOCAL_MACHINE, 0, 0, HKEY_LOCAL_MACHINE},
};

class RunEntry : public OptionsCase, public testing::WithParamInterface<MoveCase> {};

// In the first two rows the stale entry sits in the hive being left, so it must be deleted; in the
// last two it sits in the chosen hive, so its old path must be replaced.
TEST_P(RunEntry, GoesToTheChosenHiveOnly) {
    const MoveCase& c = GetParam();
    ASSERT_TRUE(run_entry::Write(c.staleIn, kStaleEntry)) << run_entry::HiveName(c.staleIn);
    ASSERT_TRUE(StartShown({{L"ThisOrAllUsers", Dword(c.storedThisOrAll)}}));
    ASSERT_TRUE(OpenOptions());
    // With 0 the radios are not touched, and pressing OK alone has to refresh the entry.
    if (c.click) {
        ASSERT_TRUE(opt.Click(c.click));
        // The radios exclude each other, so choosing one must also clear the other; the expression
        // picks whichever was not clicked.
        ASSERT_TRUE(WaitButtonsAre(opt, {{c.click, kOn, true},
                                         {c.click == opt::kThisUser ? opt::kAllUsers : opt::kThisUser, kOff, true}}));
    }
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"ThisOrAllUsers", Dword(c.storedAfter)), Dword(c.storedAfter));
    const profile::Value expected = Sz(Quoted(Program()));
    const HKEY other = c.writtenTo == HKEY_CURRENT_USER ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER;
    EXPECT_EQ(run_entry::WaitFor(c.writtenTo, expected), expected) << run_entry::HiveName(c.writtenTo);
    // Read once, after the new entry has been seen. This counts on the old entry being gone by the
    // time the new one is there.
    EXPECT_EQ(run_entry::Read(other), Absent()) << run_entry::HiveName(other);
}

INSTANTIATE_TEST_SUITE_P(Table, RunEntry, testing::ValuesIn(kMoves), CaseName());

// ---------------------------------------------------------------------------------------------
// The interval.

struct IntervalCase {
    const char* name;
    profile::Entries seed;
    // For rows that start with the timer off: the interval boxes stay disabled until "change
    // every" is ticked.
    bool clickChangeEvery;
    const wchar_t* hours;    // nullptr: left as shown
    const wchar_t* minutes;  // nullptr: left as shown
    // The expected TimerMinutes, hours times 60 plus minutes: 3 and 5 give 3 * 60 + 5 = 185. With
    // an empty minutes box 0 is expected, even though the hours box says 2.
    DWORD stored;
    IntervalIs reopened;     // what the next opening shows of the stored interval
};
void PrintTo(const IntervalCase& c, std::ostream* out) { *out << c.name; }

const IntervalCase kIntervals[] = {
    {"NinetyMinutesStayNinety", {{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(90)}}, false, nullptr, nullptr,
     90, {L"1", L"30", true}},
    {"TwoHoursNoMinutesGive120", {{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(90)}}, false, L"2", L"0",
     120, {L"2", L"0", true}},
    {"EmptyMinutesBoxGivesZero", {{L"UseTimer", Dword(1)}, {L"TimerMinutes", Dword(90)}}, false, L"2", L"",
     0, {L"0", L"0", true}},
    {"MinutesOnlyTurnedOnHere", {}, true, nullptr, L"45", 45, {L"0", L"45", true}},
    {"HoursAndMinutesTurnedOnHere", {}, true, L"3", L"5", 185, {L"3", L"5", true}},
};

class Interval : public OptionsCase, public testing::WithParamInterface<IntervalCase> {};

// Goes the whole way round: boxes to stored minutes, then stored minutes back to boxes at the next
// opening, in the same run of the program.
TEST_P(Interval, IsStoredInMinutes) {
    const IntervalCase& c = GetParam();
    ASSERT_TRUE(StartShown(c.seed));
    ASSERT_TRUE(OpenOptions());
    if (c.clickChangeEvery) {
        ASSERT_TRUE(opt.Click(opt::kChangeEvery));
        ASSERT_TRUE(WaitButtonsAre(opt, {{opt::kChangeEvery, kOn, true}}));
    }
    // Tests the pointer and not the text, because an empty string is a real input here: it clears
    // the box, while nullptr leaves what the dialog showed.
    if (c.hours) {
        ASSERT_TRUE(opt.SetText(opt::kHours, c.hours));
    }
    if (c.minutes) {
        ASSERT_TRUE(opt.SetText(opt::kMinutes, c.minutes));
    }
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_TRUE(StoredAre({{L"TimerMinutes", Dword(c.stored)}, {L"UseTimer", Dword(1)}, {L"ExitAfter", Dword(0)}}));
    // The interval is read from the profile at each opening, so this shows how the stored number
    // is split again. A stored 0 comes back as "0" and "0" with the timer still on.
    ASSERT_TRUE(OpenOptions());
    EXPECT_TRUE(IntervalShows(opt, c.reopened));
}

INSTANTIATE_TEST_SUITE_P(Table, Interval, testing::ValuesIn(kIntervals), CaseName());

// ---------------------------------------------------------------------------------------------
// "Exit after changing wallpaper".

struct ExitCase {
    const char* name;
    // The id of the button pressed in the question box, IDYES or IDNO.
    int answer;
    bool ends;
};
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

const ExitCase kExits[] = {{"YesEndsTheProgram", IDYES, true}, {"NoKeepsItRunning", IDNO, false}};

class ExitAfter : public OptionsCase, public testing::WithParamInterface<ExitCase> {};

TEST_P(ExitAfter, OkAsksWhetherToExitNow) {
    const ExitCase& c = GetParam();
    // The 30 minutes are there to be dropped: the greyed boxes still show "0" and "30", but OK
    // with the timer off must store TimerMinutes as 0.
    ASSERT_TRUE(StartShown({{L"UseTimer", Dword(0)}, {L"TimerMinutes", Dword(30)}}));
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(opt.Click(opt::kExitAfter));
    ASSERT_TRUE(WaitButtonsAre(opt, {{opt::kExitAfter, kOn, true}, {opt::kChangeEvery, kOff, false}}));
    ASSERT_TRUE(IntervalShows(opt, {L"0", L"30", false}));
    ASSERT_TRUE(Close(opt::kOk));

    // The question is expected after the options dialog has closed, which Close has just waited
    // for. That is also why its owner is checked to be the main dialog further down.
    const MessageBoxWindow question = WaitForQuestion();
    // Whether the program still runs tells two failures apart: it ended without asking, or it
    // stayed and did not ask.
    ASSERT_TRUE(question) << "no question after OK; running " << app.Running();
    EXPECT_EQ(Utf8(question.Message()),
              "You have chosen to exit after the wallpaper changes. Would you like to exit now?");
    EXPECT_TRUE(question.Item(IDYES) && question.Item(IDNO)) << "the question has no Yes and No buttons";
    EXPECT_EQ(Window(GetWindow(question.Handle(), GW_OWNER)), dlg) << "the question's owner";
    // The choices are stored before the question is asked.
    EXPECT_TRUE(StoredAre({{L"ExitAfter", Dword(1)}, {L"UseTimer", Dword(0)}, {L"TimerMinutes", Dword(0)}}));

    ASSERT_TRUE(question.Press(c.answer));
    if (c.ends) {
        EXPECT_TRUE(app.WaitForExit(kExitWait)) << "still running " << kExitWait.count() << " ms after Yes";
    } else {
        // The box has to be gone first; only then does the watch below cover what the program does
        // after the answer. A late exit would slip past a single check.
        EXPECT_TRUE(WaitUntil([&] { return !question.Exists(); })) << "the question stayed after No";
        EXPECT_TRUE(HoldsFor([&] { return app.Running() && dlg.Exists(); }))
            << "the program ended after No; exit code " << app.ExitCode().value_or(0);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, ExitAfter, testing::ValuesIn(kExits), CaseName());

// ---------------------------------------------------------------------------------------------
// The clock.

TEST_F(OptionsCase, DisplayClockShowsAndHidesTheClock) {
    ASSERT_TRUE(StartShown({{L"DisplayClock", Dword(0)}}));
    ASSERT_TRUE(OpenOptions());
    // Asks only that no clock is visible, which does not tell a hidden window from one that was
    // never made.
    EXPECT_FALSE(FindClock().Visible()) << "a clock is shown though \"Display clock\" is off";
    ASSERT_TRUE(opt.Click(opt::kDisplayClock));
    ASSERT_TRUE(WaitButtonsAre(opt, {{opt::kDisplayClock, kOn, true}}));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"DisplayClock", Dword(1)), Dword(1));
    // Declared outside the lambda so that the last window found is there for the failure message
    // and for the caption check below.
    Window clock;
    EXPECT_TRUE(WaitUntil([&] { return (clock = FindClock()).Visible(); }))
        << "no visible window of class \"Clock\" after OK with \"Display clock\"; found " << clock;
    // Skipped when no window was found, so a missing clock is reported once and not again as a
    // wrong caption.
    if (clock) {
        EXPECT_EQ(Utf8(clock.Text()), "ClockClass");
    }

    // The display choices come from the program's start and not from the profile, so this opening
    // also shows that OK updates the choices the running program holds.
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(ButtonsAre(opt, {{opt::kDisplayClock, kOn, true}}));
    ASSERT_TRUE(opt.Click(opt::kDisplayClock));
    ASSERT_TRUE(WaitButtonsAre(opt, {{opt::kDisplayClock, kOff, true}}));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"DisplayClock", Dword(0)), Dword(0));
    EXPECT_TRUE(WaitUntil([&] { return !FindClock().Visible(); })) << "the clock stayed shown: " << FindClock();
}

// ---------------------------------------------------------------------------------------------
// The pictures listed as unreadable.

// "Retry unreadable pictures" forgets the list and every strike at once (Cancel does not bring
// them back), then goes grey; with nothing listed it is grey from the start.
TEST_F(OptionsCase, RetryUnreadablePicturesEmptiesTheList) {
    // Both keys lie under HKEY_CURRENT_USER and hold one value per picture, named by the picture's
    // full path.
    const wchar_t* list = L"Software\\Quillon_V1.0\\Quillon\\Unreadable Pictures";
    const wchar_t* strikes = L"Software\\Quillon_V1.0\\Quillon\\Suspect Pictures";
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(OpenOptions());
    EXPECT_FALSE(opt.Enabled(opt::kRetryUnreadable)) << "enabled with nothing listed";
    // Closed before the entries are laid, because the button's state is checked at the next
    // opening, which has to find them.
    ASSERT_TRUE(Close(opt::kCancel));

    // One listing of an older build (1), one with a file's fingerprint, one strike.
    ASSERT_TRUE(hkcu::Write(list, L"C:\\pictures\\old.gif", Dword(1)));
    ASSERT_TRUE(hkcu::Write(list, L"C:\\pictures\\crashed.tif", Dword(0x5EED1234)));
    ASSERT_TRUE(hkcu::Write(strikes, L"C:\\pictures\\killed.jpg", Dword(0x5EED4321)));
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(opt.Enabled(opt::kRetryUnreadable)) << "grey with two pictures listed";
    ASSERT_TRUE(opt.Click(opt::kRetryUnreadable));
    // The greyed button serves as the sign that the retry is done. The reads below are single
    // ones, so the entries must be gone by the time the button turns grey.
    EXPECT_TRUE(WaitUntil([&] { return !opt.Enabled(opt::kRetryUnreadable); })) << "still enabled after the retry";
    EXPECT_FALSE(hkcu::Read(list, L"C:\\pictures\\old.gif").exists);
    EXPECT_FALSE(hkcu::Read(list, L"C:\\pictures\\crashed.tif").exists);
    EXPECT_FALSE(hkcu::Read(strikes, L"C:\\pictures\\killed.jpg").exists);
    ASSERT_TRUE(Close(opt::kCancel));
    EXPECT_FALSE(hkcu::Read(list, L"C:\\pictures\\old.gif").exists) << "Cancel brought the list back";
}

// ---------------------------------------------------------------------------------------------
// Cancel.

struct CancelCase {
    const char* name;
    // Three ways out that must have the same effect: the Cancel button, the Escape key, and
    // WM_CLOSE as the close box causes it.
    enum class Way { kButton, kEscape, kCloseBox } way;
};
void PrintTo(const CancelCase& c, std::ostream* out) { *out << c.name; }

const CancelCase kCancels[] = {{"CancelButton", CancelCase::Way::kButton},
                               {"EscapeKey", CancelCase::Way::kEscape},
                               {"CloseBox", CancelCase::Way::kCloseBox}};

class Cancel : public OptionsCase, public testing::WithParamInterface<CancelCase> {};

TEST_P(Cancel, ChangesNothing) {
    const CancelCase& c = GetParam();
    ASSERT_TRUE(run_entry::Write(HKEY_CURRENT_USER, kStaleEntry));
    // A different path from the user's entry, so that a mix-up between the two hives would show as
    // a change.
    ASSERT_TRUE(run_entry::Write(HKEY_LOCAL_MACHINE, Sz(L"\"D:\\Other\\Quillon.exe\"")));
    ASSERT_TRUE(StartShown({{L"ThisOrAllUsers", Dword(1)}, {L"ExitAfter", Dword(0)}, {L"UseTimer", Dword(1)},
                            {L"TimerMinutes", Dword(90)}, {L"Update", Dword(0)}, {L"DisplayClock", Dword(0)},
                            {L"DisplayVisible", Dword(1)}, {L"DisplayMonitor", Dword(0)},
                            {L"DisplayTrayMe", Dword(1)}, {L"Language", Sz(L"de")}}));
    ASSERT_TRUE(OpenOptions());
    // Taken with the dialog already open, so whatever the program writes while starting or opening
    // it counts as the state before and not as a change.
    const Snapshot before = ConfigSnapshot();
    // An empty snapshot would make the later comparison pass without having compared anything.
    ASSERT_FALSE(before.empty());
    const profile::Value userRun = run_entry::Read(HKEY_CURRENT_USER);
    const profile::Value machineRun = run_entry::Read(HKEY_LOCAL_MACHINE);
    // The caption of one main dialog control stands for its language; it must read the same after
    // "fr" was picked and cancelled.
    const std::wstring queueText = dlg.Text(ctl::kQueueImages);

    // The boxes are changed before the clicks, as switching "change every" off disables them.
    ASSERT_TRUE(opt.SetText(opt::kHours, L"7"));
    ASSERT_TRUE(opt.SetText(opt::kMinutes, L""));
    // Every choice changed, each click awaited, since one enables the next.
    const ButtonIs clicks[] = {{opt::kAllUsers, kOn, true},       {opt::kRunAtStartup, kOff, true},
                               {opt::kChangeEvery, kOff, true},   {opt::kExitAfter, kOn, true},
                               {opt::kCheckUpdate, kOn, true},    {opt::kDisplayClock, kOn, true},
                               {opt::kDisplayVisible, kOff, true}, {opt::kDisplayMonitor, kOn, true},
                               {opt::kDisplayTrayMe, kOff, true}};
    // The order of the list matters. "All users" comes before "run at startup", which greys the
    // radios, and "change every" goes off before "exit after" can be clicked.
    for (const ButtonIs& click : clicks) {
        ASSERT_TRUE(opt.Click(click.id)) << "clicking " << click.id;
        ASSERT_TRUE(WaitButtonsAre(opt, {click}));
    }
    // Checks the end state as a whole, since later clicks alter earlier buttons: "all users" was
    // enabled when clicked and is greyed now, and "change every" is greyed by "exit after".
    ASSERT_TRUE(WaitButtonsAre(opt, {{opt::kRunAtStartup, kOff, true}, {opt::kAllUsers, kOn, false},
                                     {opt::kExitAfter, kOn, true}, {opt::kChangeEvery, kOff, false},
                                     {opt::kCheckUpdate, kOn, true}, {opt::kDisplayClock, kOn, true},
                                     {opt::kDisplayVisible, kOff, true}, {opt::kDisplayMonitor, kOn, true},
                                     {opt::kDisplayTrayMe, kOff, true}}));
    ASSERT_TRUE(SelectLanguage(L"fr"));

    switch (c.way) {
    case CancelCase::Way::kButton: ASSERT_TRUE(opt.Click(opt::kCancel)); break;
    case CancelCase::Way::kEscape: ASSERT_TRUE(opt.PressKey(VK_ESCAPE)); break;
    case CancelCase::Way::kCloseBox: ASSERT_TRUE(opt.Post(WM_CLOSE, 0, 0)); break;
    }
    ASSERT_TRUE(WaitOptionsGone());

    std::string changed;
    // Watches the profile for a while, since a wrong write could come after the dialog has gone.
    // The differences are kept outside the lambda so that the message can name the values.
    EXPECT_TRUE(HoldsFor([&] { return (changed = Differences(before, ConfigSnapshot())).empty(); }))
        << "the profile changed:\n" << changed;
    EXPECT_EQ(run_entry::Read(HKEY_CURRENT_USER), userRun);
    EXPECT_EQ(run_entry::Read(HKEY_LOCAL_MACHINE), machineRun);
    EXPECT_EQ(Utf8(dlg.Text(ctl::kQueueImages)), Utf8(queueText)) << "the main dialog was translated";
    EXPECT_FALSE(FindQuestion()) << "a question came up after cancelling";
    EXPECT_FALSE(FindClock().Visible()) << "the clock was shown after cancelling";
    EXPECT_TRUE(app.Running());

    // The next opening shows what was there before, the display choices included.
    ASSERT_TRUE(OpenOptions());
    // Starts from the seeded profile and not from the clicks: timer, "visible" and "tray me" on,
    // the rest as by default. A dialog that kept the cancelled display clicks in memory would fail
    // here.
    EXPECT_TRUE(ButtonsAre(opt, Buttons({{opt::kChangeEvery, kOn, true}, {opt::kExitAfter, kOff, false},
                                         {opt::kDisplayVisible, kOn, true}, {opt::kDisplayTrayMe, kOn, true}})));
    EXPECT_TRUE(IntervalShows(opt, {L"1", L"30", true}));
    const std::vector<std::wstring> items = Languages();
    const int selected = LanguageSelection();
    // The range is tested before the list is indexed, as the selection is -1 when there is none.
    // The entry is compared by its text, so the test does not depend on the order in which the
    // language files were found.
    EXPECT_TRUE(selected >= 0 && static_cast<size_t>(selected) < items.size() && items[selected] == L"de")
        << "selected " << selected << " of " << ListText(items);
}

INSTANTIATE_TEST_SUITE_P(Table, Cancel, testing::ValuesIn(kCancels), CaseName());

}  // namespace
}  // namespace e2e
