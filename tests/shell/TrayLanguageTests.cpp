// The tray after the language is changed in the options dialog: its tip and its menu speak the new language at once.
#include "Input.h"
#include "PopupMenu.h"
#include "ShellCase.h"

namespace shell {
namespace {

using e2e::Utf8;

// What the cases use of the options dialog.
constexpr int kRunAtStartup = 1025;  // marks the options dialog
constexpr int kLanguageList = 1310;

std::string CaseName() {
    const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
    return std::string(info->test_suite_name()) + "." + info->name();
}

std::wstring Widen(const char* text) { return std::wstring(text, text + strlen(text)); }

struct SwitchCase {
    const char* name;
    DateNames from;  // the language at the start and the names its tip uses
    DateNames to;    // the language chosen in the options dialog
    const std::vector<MenuLine>* fromLines;  // the tray menu in each of them
    const std::vector<MenuLine>* toLines;
};
void PrintTo(const SwitchCase& c, std::ostream* out) { *out << c.name; }

const std::vector<MenuLine> kEnglishLines = {{cmd::kConfigure, L"&Configure Brindle"},
                                             {cmd::kNextImage, L"Set Wallpaper to &Next Image"},
                                             {cmd::kPreviousImage, L"Set Wallpaper to &Previous Image", true},
                                             {0, nullptr},
                                             {cmd::kShowHiddenWindows, L"Show hidden windows", true},
                                             {cmd::kOptions, L"&Options"},
                                             {cmd::kExit, L"E&xit Brindle"}};
const std::vector<MenuLine> kFrenchLines = {{cmd::kConfigure, L"&Configurer Brindle"},
                                            {cmd::kNextImage, L"Passer à l'image &suivante"},
                                            {cmd::kPreviousImage, L"Passer à l'image &précédente", true},
                                            {0, nullptr},
                                            {cmd::kShowHiddenWindows, L"Afficher les fenêtres masquées", true},
                                            {cmd::kOptions, L"&Options"},
                                            {cmd::kExit, L"&Quitter Brindle"}};

// "en" is what the list offers for the program's own texts.
constexpr DateNames kEnglishNames{"en", kBuiltInNames.days, kBuiltInNames.months};

const SwitchCase kSwitches[] = {
    {"BuiltInToFrench", kBuiltInNames, kFrenchNames, &kEnglishLines, &kFrenchLines},
    {"FrenchToEnglish", kFrenchNames, kEnglishNames, &kFrenchLines, &kEnglishLines},
};

class TrayAfterLanguageChange : public ShellCase, public testing::WithParamInterface<SwitchCase> {
protected:
    void TearDown() override {
        ShellCase::TearDown();
        // Choosing "en" makes Quillon_en.ini beside the program; the shipped folder keeps only
        // what it held before the case.
        if (!enFileBefore_) DeleteFileW(EnFile().c_str());
    }

    static std::wstring EnFile() { return e2e::DriverFolder() + L"\\Quillon_en.ini"; }

    // The tip the program must show now in `names`; a case that runs across midnight accepts
    // the day it started on too.
    bool TipReads(const std::wstring& tip, const DateNames& names) const {
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return tip == DateTip(now, names) || tip == DateTip(start_, names);
    }

    testing::AssertionResult WaitForTip(const DateNames& names) {
        const std::vector<ShownIcon> icons = WaitForShownIcons(
            [&](const std::vector<ShownIcon>& shown) { return shown.size() == 1 && TipReads(shown[0].tip, names); });
        if (icons.size() == 1 && TipReads(icons[0].tip, names)) return testing::AssertionSuccess();
        SYSTEMTIME now{};
        GetLocalTime(&now);
        return testing::AssertionFailure() << "the tray shows " << icons << ", expected one icon with the tip \""
                                           << Utf8(DateTip(now, names)) << "\"";
    }

    // The options dialog, opened as the tray menu's command opens it.
    testing::AssertionResult OpenOptions(e2e::Dialog& options) {
        auto posted = PostCommand(cmd::kOptions);
        if (!posted) return posted;
        e2e::WaitUntil([&] {
            for (const e2e::Window& window : app.TopLevelWindows())
                if (window.ClassName() == L"#32770" && window.Child(kRunAtStartup) && window.Visible())
                    options = e2e::Dialog(window);
            return bool(options);
        });
        if (!options) return testing::AssertionFailure() << "no options dialog after the command";
        return testing::AssertionSuccess();
    }

    // Selects the list's entry of that name, as a pick in the drop-down list leaves it.
    static testing::AssertionResult ChooseLanguage(const e2e::Dialog& options, const std::wstring& name) {
        const e2e::Window list = options.Item(kLanguageList);
        LRESULT count = 0;
        auto counted = list.Send(CB_GETCOUNT, 0, 0, &count);
        if (!counted) return counted;
        std::string seen;
        for (LRESULT i = 0; i < count; ++i) {
            wchar_t text[64] = {};
            LRESULT length = 0;
            auto sent = list.Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0, &length);
            if (!sent) return sent;
            if (length < 0 || length >= 64) continue;
            sent = list.Send(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            if (!sent) return sent;
            seen += " \"" + Utf8(text) + "\"";
            if (name != text) continue;
            LRESULT selected = CB_ERR;
            sent = list.Send(CB_SETCURSEL, static_cast<WPARAM>(i), 0, &selected);
            if (!sent) return sent;
            if (selected != i) return testing::AssertionFailure() << "CB_SETCURSEL " << i << " answered " << selected;
            return testing::AssertionSuccess();
        }
        return testing::AssertionFailure() << "no entry \"" << Utf8(name) << "\" in the list:" << seen;
    }

    SYSTEMTIME start_{};
    bool enFileBefore_ = GetFileAttributesW(EnFile().c_str()) != INVALID_FILE_ATTRIBUTES;
};

TEST_P(TrayAfterLanguageChange, TipAndMenuFollowAtOnce) {
    const SwitchCase& c = GetParam();
    GetLocalTime(&start_);
    profile::Entries seed = QueueOfThree(true);
    if (*c.from.language) seed.emplace_back(L"Language", e2e::Sz(Widen(c.from.language)));
    // OK rewrites the start-up entry from this choice: with it off, no Run entry is left behind.
    seed.emplace_back(L"RunAtStartup", e2e::Dword(0));
    ASSERT_TRUE(LaunchParked(seed));
    ShownIcon icon;
    ASSERT_TRUE(WaitForOwnIcon(icon));
    ASSERT_TRUE(WaitForTip(c.from)) << "at the start";

    e2e::Dialog options;
    ASSERT_TRUE(OpenOptions(options));
    ASSERT_TRUE(ChooseLanguage(options, Widen(c.to.language)));
    ASSERT_TRUE(options.Click(IDOK));
    ASSERT_TRUE(e2e::WaitUntil([&] { return !options.Exists(); })) << "the options dialog stayed after OK";
    ASSERT_EQ(profile::WaitFor(L"Language", e2e::Sz(Widen(c.to.language))), e2e::Sz(Widen(c.to.language)));

    EXPECT_TRUE(WaitForTip(c.to)) << "after OK";

    // The menu, opened with the right button as the user does, in the new language.
    const Pixels before = CaptureWholeScreen();
    ASSERT_TRUE(RightClickIcon());
    const e2e::Window menu = WaitForPopupMenu(app.Pid());
    ASSERT_TRUE(menu) << "no menu of the program came up after a right click on its icon";
    const Pixels shown = PaintedPicture(menu, before);
    ASSERT_FALSE(shown.Empty()) << "no picture of the menu at " << menu.Bounds();
    EXPECT_TRUE(TypeKey(VK_ESCAPE));
    EXPECT_TRUE(e2e::WaitUntil([&] { return !menu.Visible(); })) << "the menu stayed open after Escape";

    Pixels expected;
    ASSERT_TRUE(PictureOfMenu(*c.toLines, cmd::kConfigure, expected));
    const std::string difference = Difference(shown, expected);
    if (!difference.empty()) {
        Save(shown, CaseName() + ".shown");
        Save(expected, CaseName() + ".expected");
    }
    EXPECT_EQ(difference, "") << "the menu does not show the lines of the language chosen";
    // The lines of the language left look different, so the comparison tells the two apart.
    Pixels previous;
    ASSERT_TRUE(PictureOfMenu(*c.fromLines, cmd::kConfigure, previous));
    EXPECT_NE(shown, previous) << "the two languages' menus cannot be told apart";
}

INSTANTIATE_TEST_SUITE_P(Table, TrayAfterLanguageChange, testing::ValuesIn(kSwitches), e2e::CaseName());

}  // namespace
}  // namespace shell
