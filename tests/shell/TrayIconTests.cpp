// The tray icon: there after the start with the day's picture and the date as its tip, and back after the shell restarts.
#include "ShellCase.h"

namespace shell {
namespace {

using e2e::Utf8;

std::wstring Widen(const char* text) { return std::wstring(text, text + strlen(text)); }

// The seed that picks the names of the tip.
profile::Entries LanguageSeed(const DateNames& names) {
    if (!*names.language) return {};
    return {{L"Language", e2e::Sz(Widen(names.language))}};
}

// The tip the program must show now; a case that runs across midnight accepts either day.
struct ExpectedTip {
    SYSTEMTIME before{};
    DateNames names;

    explicit ExpectedTip(const DateNames& n) : names(n) { GetLocalTime(&before); }
    bool Accepts(const std::wstring& tip) const {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return tip == DateTip(now, names) || tip == DateTip(before, names);
    }
    std::wstring Now() const {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return DateTip(now, names);
    }
};

// Checks that the cell shows the picture of the day: icon 125 + day of the program's resources.
testing::AssertionResult ShowsTheDay(const ShownIcon& icon, const std::string& name) {
    SYSTEMTIME now{};
    GetLocalTime(&now);
    Pixels shown, expected;
    e2e::WaitUntil([&] {
        shown = CaptureCell(icon);
        expected = ExpectedCell(kDayIconBase + now.wDay, shown);
        return !expected.Empty() && shown == expected;
    });
    if (expected.Empty())
        return testing::AssertionFailure() << "icon " << kDayIconBase + now.wDay
                                           << " could not be drawn from the program's resources";
    if (shown != expected) {
        Save(shown, name + ".shown");
        Save(expected, name + ".expected");
        return testing::AssertionFailure() << "the cell " << icon.cell << " does not show icon "
                                           << kDayIconBase + now.wDay << ": " << Difference(shown, expected);
    }
    // Another day's picture must not match too, or the comparison would tell nothing.
    const int otherDay = now.wDay % 31 + 1;
    if (shown == ExpectedCell(kDayIconBase + otherDay, shown))
        return testing::AssertionFailure() << "the pictures of days " << now.wDay << " and " << otherDay
                                           << " look alike in the cell";
    return testing::AssertionSuccess();
}

std::string CaseName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

struct TipCase {
    const char* name;
    DateNames names;
};
void PrintTo(const TipCase& c, std::ostream* out) { *out << c.name; }

const TipCase kTips[] = {
    {"BuiltIn", kBuiltInNames},
    {"French", kFrenchNames},
};

class TrayIconAtStart : public ShellCase, public testing::WithParamInterface<TipCase> {};

TEST_P(TrayIconAtStart, ShowsTheDayWithTheDateAsTip) {
    const ExpectedTip tip(GetParam().names);
    ASSERT_TRUE(LaunchParked(LanguageSeed(GetParam().names)));
    ShownIcon icon;
    ASSERT_TRUE(WaitForOwnIcon(icon));
    // The start-up icon gives way to the day's icon at once.
    const std::vector<ShownIcon> icons = WaitForShownIcons(
        [&](const std::vector<ShownIcon>& shown) { return shown.size() == 1 && tip.Accepts(shown[0].tip); });
    ASSERT_EQ(icons.size(), 1u) << icons;
    EXPECT_TRUE(tip.Accepts(icons[0].tip)) << "tip \"" << Utf8(icons[0].tip) << "\", expected \""
                                           << Utf8(tip.Now()) << "\"";
    EXPECT_TRUE(ShowsTheDay(icons[0], CaseName()));
}

INSTANTIATE_TEST_SUITE_P(Table, TrayIconAtStart, testing::ValuesIn(kTips), e2e::CaseName());

// How the news of a new taskbar reaches the program.
struct NewTaskbarCase {
    const char* name;
    bool broadcast;  // to every top-level window, as the shell sends it, or to the dialog alone
};
void PrintTo(const NewTaskbarCase& c, std::ostream* out) { *out << c.name; }

const NewTaskbarCase kNewTaskbars[] = {
    {"PostedToTheDialog", false},
    {"Broadcast", true},
};

class NewTaskbar : public ShellCase, public testing::WithParamInterface<NewTaskbarCase> {};

TEST_P(NewTaskbar, BringsTheLostIconBack) {
    const ExpectedTip tip(kBuiltInNames);
    ASSERT_TRUE(LaunchParked({}));
    ShownIcon before;
    ASSERT_TRUE(WaitForOwnIcon(before));

    // A restarted shell has lost every icon; Wine lets any process remove an icon.
    ASSERT_TRUE(RemoveIcon(dlg.Handle(), kTrayIconId));
    ASSERT_TRUE(WaitForNoIcon());
    EXPECT_TRUE(e2e::HoldsFor([&] { return !IconKnown(dlg.Handle(), kTrayIconId); }))
        << "the icon came back before the taskbar was new";

    const UINT created = RegisterWindowMessageW(L"TaskbarCreated");
    ASSERT_NE(created, 0u);
    if (GetParam().broadcast)
        ASSERT_TRUE(PostMessageW(HWND_BROADCAST, created, 0, 0)) << "error " << GetLastError();
    else
        ASSERT_TRUE(dlg.Post(created, 0, 0));

    ShownIcon after;
    ASSERT_TRUE(WaitForOwnIcon(after));
    const std::vector<ShownIcon> icons = WaitForShownIcons(
        [&](const std::vector<ShownIcon>& shown) { return shown.size() == 1 && tip.Accepts(shown[0].tip); });
    ASSERT_EQ(icons.size(), 1u) << icons;
    EXPECT_TRUE(tip.Accepts(icons[0].tip)) << "tip \"" << Utf8(icons[0].tip) << "\", expected \""
                                           << Utf8(tip.Now()) << "\"";
    EXPECT_EQ(icons[0].cell, before.cell);
    EXPECT_TRUE(ShowsTheDay(icons[0], CaseName()));
}

INSTANTIATE_TEST_SUITE_P(Table, NewTaskbar, testing::ValuesIn(kNewTaskbars), e2e::CaseName());

}  // namespace
}  // namespace shell
