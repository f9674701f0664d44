// The calendar's pickers: the system colour and font dialogs driven as a user would, the font sample, Apply, the stored values.
#include "EditorCase.h"

#include <algorithm>

namespace editor {
namespace {

using e2e::profile::Value;

// Controls of the system's colour dialog (colordlg.h) and font dialog (dlgs.h).
namespace colour_dialog {
inline constexpr int kRed = 706;
inline constexpr int kGreen = 707;
inline constexpr int kBlue = 708;
inline constexpr int kDefineCustomColours = 719;
}  // namespace colour_dialog
namespace font_dialog {
inline constexpr int kFace = 0x470;  // cmb1
inline constexpr int kSize = 0x472;  // cmb3
}  // namespace font_dialog

constexpr COLORREF kStoredBack = RGB(240, 230, 140);
constexpr COLORREF kPickedBack = RGB(20, 120, 200);

int CALLBACK CollectTrueType(const LOGFONTW* font, const TEXTMETRICW*, DWORD type, LPARAM param) {
    if ((type & TRUETYPE_FONTTYPE) && font->lfFaceName[0] != L'@')
        reinterpret_cast<std::vector<std::wstring>*>(param)->push_back(font->lfFaceName);
    return 1;
}

// A TrueType face of this prefix. The font dialog opens at the stored size only when it lists
// the stored face; a face it lacks (the default "Monotype Corsiva", Windows' "Tahoma" in a prefix
// without it) opens it at its first face and size instead.
std::wstring InstalledFace() {
    std::vector<std::wstring> faces;
    HDC screen = GetDC(nullptr);
    LOGFONTW any{};
    any.lfCharSet = DEFAULT_CHARSET;
    EnumFontFamiliesExW(screen, &any, CollectTrueType, reinterpret_cast<LPARAM>(&faces), 0);
    ReleaseDC(nullptr, screen);
    for (const wchar_t* liked : {L"Tahoma", L"Arial", L"DejaVu Sans", L"Liberation Sans"})
        if (std::find(faces.begin(), faces.end(), liked) != faces.end()) return liked;
    return faces.empty() ? std::wstring() : faces.front();
}

// A returning user with the calendar on, so that its font and colour buttons are enabled.
Entries CalendarOn(const std::wstring& face) {
    return {{L"EnableCalendar", Dword(1)},
            {L"Font Name", Sz(face)},
            {L"Text Size", Dword(20)},
            {L"Text Color", Dword(RGB(0, 0, 0))},
            {L"Back Ground Color", Dword(kStoredBack)}};
}

class PickerCase : public EditorCase {
protected:
    // The number of pixels of `colour` in the font sample, and its whole area.
    std::pair<int, int> SampleCount(COLORREF colour) const {
        Pixels shot;
        if (!CaptureScreen(ClientOnScreen(dlg.Item(id::kFontSample)), shot)) return {-1, 0};
        return {shot.Count(colour), shot.width * shot.height};
    }

    // The sample's background is `colour`: it covers most of the sample, `gone` nowhere.
    testing::AssertionResult SampleBackgroundIs(COLORREF colour, COLORREF gone) const {
        std::pair<int, int> now, old;
        const bool shown = e2e::WaitUntil([&] {
            now = SampleCount(colour);
            old = SampleCount(gone);
            return now.first * 2 > now.second && old.first == 0;
        });
        if (shown) return testing::AssertionSuccess();
        return testing::AssertionFailure() << "the font sample has " << now.first << " of " << now.second << " pixels of "
                                           << ColourName(colour) << " and " << old.first << " of "
                                           << ColourName(gone);
    }

    // Clicks `button` of the main dialog and waits for the system dialog it opens.
    testing::AssertionResult OpenPicker(int button, e2e::MessageBoxWindow& picker) {
        auto clicked = dlg.Click(button);
        if (!clicked) return clicked;
        picker = app.WaitForMessageBox();
        if (!picker) return testing::AssertionFailure() << "no dialog came up for button " << button;
        return testing::AssertionSuccess();
    }

    testing::AssertionResult Close(const e2e::MessageBoxWindow& picker, int button) {
        auto pressed = picker.Press(button);
        if (!pressed) return pressed;
        if (!e2e::WaitUntil([&] { return !picker.Exists(); }))
            return testing::AssertionFailure() << "the picker stays after button " << button;
        return testing::AssertionSuccess();
    }
};

// ---------------------------------------------------------------------------------------------
struct ColourPick {
    std::string name;
    int button;  // IDOK or IDCANCEL of the colour dialog
};
void PrintTo(const ColourPick& row, std::ostream* out) { *out << row.name; }

const ColourPick kColourPicks[] = {{"Confirmed", IDOK}, {"Cancelled", IDCANCEL}};

class ColourPicker : public PickerCase, public testing::WithParamInterface<ColourPick> {};

TEST_P(ColourPicker, RedrawsTheSampleAndEnablesApplyOnlyWhenConfirmed) {
    const ColourPick& row = GetParam();
    ASSERT_TRUE(Open(CalendarOn(InstalledFace())));
    ASSERT_TRUE(SampleBackgroundIs(kStoredBack, kPickedBack)) << "before the pick";
    ASSERT_FALSE(ApplyEnabled()) << "Apply is enabled before any change";

    e2e::MessageBoxWindow picker;
    ASSERT_TRUE(OpenPicker(id::kColourButton, picker));
    // The red, green and blue boxes are in the dialog's custom part, which a button opens.
    if (!picker.Visible(colour_dialog::kRed)) {
        ASSERT_TRUE(picker.Click(colour_dialog::kDefineCustomColours));
    }
    ASSERT_TRUE(e2e::WaitUntil([&] { return picker.Visible(colour_dialog::kRed); }))
        << "the colour dialog shows no red box";
    ASSERT_TRUE(picker.SetText(colour_dialog::kRed, std::to_wstring(GetRValue(kPickedBack))));
    ASSERT_TRUE(picker.SetText(colour_dialog::kGreen, std::to_wstring(GetGValue(kPickedBack))));
    ASSERT_TRUE(picker.SetText(colour_dialog::kBlue, std::to_wstring(GetBValue(kPickedBack))));
    ASSERT_TRUE(Close(picker, row.button));

    if (row.button == IDOK) {
        EXPECT_TRUE(SampleBackgroundIs(kPickedBack, kStoredBack)) << "after the pick";
        ASSERT_TRUE(e2e::WaitUntil([&] { return ApplyEnabled(); })) << "Apply is not enabled by the pick";
        ASSERT_TRUE(dlg.Click(id::kApply));
        EXPECT_EQ(e2e::profile::WaitFor(L"Back Ground Color", Dword(kPickedBack)), Dword(kPickedBack));
    } else {
        std::pair<int, int> kept;
        EXPECT_TRUE(e2e::HoldsFor([&] {
            kept = SampleCount(kStoredBack);
            return kept.first * 2 > kept.second && !ApplyEnabled();
        })) << "after a cancelled pick the sample has " << kept.first << " of " << kept.second << " pixels of "
            << ColourName(kStoredBack) << ", Apply is " << (ApplyEnabled() ? "enabled" : "disabled");
    }
}

INSTANTIATE_TEST_SUITE_P(Pickers, ColourPicker, testing::ValuesIn(kColourPicks), e2e::CaseName());

// ---------------------------------------------------------------------------------------------
class FontPicker : public PickerCase {
protected:
    // Opens the font dialog and picks `points` in its size box; gives the face it shows.
    testing::AssertionResult PickSize(e2e::MessageBoxWindow& picker, const std::wstring& points, std::wstring& face) {
        auto opened = OpenPicker(id::kFontButton, picker);
        if (!opened) return opened;
        const std::vector<std::wstring> sizes = e2e::WaitForValue(
            [&] { return ComboTexts(picker.Item(font_dialog::kSize)); },
            [](const std::vector<std::wstring>& now) { return !now.empty(); });
        const auto at = std::find(sizes.begin(), sizes.end(), points);
        if (at == sizes.end())
            return testing::AssertionFailure() << "the size box offers no " << e2e::Utf8(points) << ": "
                                               << testing::PrintToString(sizes);
        auto chosen = ChooseInCombo(picker, font_dialog::kSize, static_cast<int>(at - sizes.begin()));
        if (!chosen) return chosen;
        face = picker.Text(font_dialog::kFace);
        return testing::AssertionSuccess();
    }
};

TEST_F(FontPicker, TwelvePointsStoreTextSize12AfterApply) {
    const std::wstring installed = InstalledFace();
    ASSERT_FALSE(installed.empty()) << "no TrueType face in this prefix";
    ASSERT_TRUE(Open(CalendarOn(installed)));
    ASSERT_FALSE(ApplyEnabled()) << "Apply is enabled before any change";
    e2e::MessageBoxWindow picker;
    ASSERT_TRUE(OpenPicker(id::kFontButton, picker));
    // "Text Size" 20 goes to the dialog as a height of 20 points at the screen's resolution.
    EXPECT_EQ(e2e::Utf8(e2e::WaitForValue([&] { return picker.Text(font_dialog::kSize); },
                                          [](const std::wstring& now) { return now == L"20"; })),
              "20")
        << "the size the font dialog opens with, for \"" << e2e::Utf8(installed) << "\" at 20";
    EXPECT_EQ(e2e::Utf8(picker.Text(font_dialog::kFace)), e2e::Utf8(installed)) << "the face it opens with";
    ASSERT_TRUE(Close(picker, IDCANCEL));

    std::wstring face;
    ASSERT_TRUE(PickSize(picker, L"12", face));
    ASSERT_TRUE(Close(picker, IDOK));
    ASSERT_TRUE(e2e::WaitUntil([&] { return ApplyEnabled(); })) << "Apply is not enabled by the font pick";
    ASSERT_TRUE(dlg.Click(id::kApply));
    EXPECT_EQ(e2e::profile::WaitFor(L"Text Size", Dword(12)), Dword(12));
    EXPECT_EQ(e2e::profile::WaitFor(L"Font Name", Sz(face)), Sz(face)) << "the face the dialog showed";
}

TEST_F(FontPicker, ACancelledPickLeavesApplyDisabled) {
    ASSERT_TRUE(Open(CalendarOn(InstalledFace())));
    ASSERT_FALSE(ApplyEnabled()) << "Apply is enabled before any change";
    e2e::MessageBoxWindow picker;
    std::wstring face;
    ASSERT_TRUE(PickSize(picker, L"12", face));
    ASSERT_TRUE(Close(picker, IDCANCEL));
    EXPECT_TRUE(e2e::HoldsFor([&] { return !ApplyEnabled(); })) << "Apply became enabled";
}

}  // namespace
}  // namespace editor
