// Every shipped translation of a one-line label fits its control: the text's extent at the
// dialog's own font against the room the control gives its text. The dialogs are made from the
// program's real templates; the case runs at the session's DPI (96 in the ordinary session, and
// again in the one at 150 %).
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Handles.h"
#include "platform/TextConvert.h"
#include "platform/Window.h"
#include "resources/ResourceIds.h"
#include "translation/TranslationText.h"

namespace {

std::string Utf8(const std::wstring& text)
{
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
    out.resize(out.empty() ? 0 : out.size() - 1);
    return out;
}

// The build lays the shipped language files beside the test program, as beside Quillon.exe.
std::wstring ShippedFile(const std::wstring& language)
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    folder.resize(folder.rfind(L'\\') + 1);
    return folder + L"Quillon_" + language + L".ini";
}

std::vector<std::wstring> Keys(const std::wstring& file)
{
    std::vector<wchar_t> buffer(65536);
    const DWORD length = GetPrivateProfileStringW(L"Translation", nullptr, L"", buffer.data(),
                                                  static_cast<DWORD>(buffer.size()), file.c_str());
    std::vector<std::wstring> keys;
    for (DWORD at = 0; at < length && buffer[at];) {
        keys.emplace_back(&buffer[at]);
        at += static_cast<DWORD>(keys.back().size()) + 1;
    }
    return keys;
}

// The text the program shows for an entry: at most 255 characters read, escapes turned into
// line breaks and tabs, trailing white space dropped, as the translator does.
std::wstring ShownEntry(const std::wstring& file, const std::wstring& key)
{
    wchar_t buffer[translation::kTextLimit + 1] = {};
    GetPrivateProfileStringW(L"Translation", key.c_str(), L"", buffer, translation::kTextLimit + 1, file.c_str());
    return platform::ToWide(translation::ShownText(platform::ToU16(buffer)));
}

// A key that is a whole decimal number: a dialog title or a control's text.
std::optional<int> NumericKey(const std::wstring& key)
{
    if (key.empty() || key.size() > 9)
        return std::nullopt;
    for (wchar_t c : key) {
        if (c < L'0' || c > L'9')
            return std::nullopt;
    }
    return std::stoi(key);
}

bool IsDialogTemplate(int id)
{
    return FindResourceW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(id), RT_DIALOG) != nullptr;
}

// The room a control gives its one line of text, in pixels, and how it draws that line.
struct Room {
    const char* kind = "";
    int width = 0;
    UINT format = 0;  // DrawText flags beside DT_SINGLELINE
};

// The standard controls' layout of a label, as the platform's button and static draw it: a push
// button keeps its text off its 2-pixel frame (one pixel more inside a default button's dark
// border) and gives the label a 1-pixel margin on each side; a check box or radio button gives
// the room after its box (12 pixels at 96 DPI, scaled, and one more), a gap of half the width of
// a digit and the label's margin; a group box draws its frame 7 pixels in from each side and its
// title from one pixel past the frame's left end; a static gives its whole client width. Nothing
// for a control that shows no line of text of its own (edits, lists, pictures) or several lines.
std::optional<Room> LabelRoom(HWND control, HDC dc)
{
    wchar_t className[32] = {};
    GetClassNameW(control, className, 32);
    const LONG style = GetWindowLongW(control, GWL_STYLE);
    RECT client{};
    GetClientRect(control, &client);
    const int width = client.right - client.left;
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc, &metrics);
    const bool oneLine = client.bottom - client.top < 2 * metrics.tmHeight;

    if (lstrcmpiW(className, L"Button") == 0) {
        const LONG type = style & BS_TYPEMASK;
        // A frame around other controls, with its title on its top edge, whatever its height.
        if (type == BS_GROUPBOX)
            return Room{"group box", width - 2 * 7 - 2 * 1, 0};
        if (style & (BS_BITMAP | BS_ICON | BS_MULTILINE) || !oneLine)
            return std::nullopt;
        const bool push = type == BS_PUSHBUTTON || type == BS_DEFPUSHBUTTON || (style & BS_PUSHLIKE);
        if (push)
            return Room{"push button", width - 2 * 2 - 2 * 1 - (type == BS_DEFPUSHBUTTON ? 2 : 0), 0};
        const bool check = type == BS_CHECKBOX || type == BS_AUTOCHECKBOX || type == BS_3STATE ||
                           type == BS_AUTO3STATE;
        const bool radio = type == BS_RADIOBUTTON || type == BS_AUTORADIOBUTTON;
        if (!check && !radio)
            return std::nullopt;
        const int box = 12 * GetDeviceCaps(dc, LOGPIXELSX) / 96 + 1;
        int digit = 0;
        GetCharWidthW(dc, L'0', L'0', &digit);
        return Room{check ? "check box" : "radio button", width - box - digit / 2 - 1, 0};
    }
    if (lstrcmpiW(className, L"Static") == 0) {
        const LONG type = style & SS_TYPEMASK;
        if ((type != SS_LEFT && type != SS_CENTER && type != SS_RIGHT && type != SS_LEFTNOWORDWRAP &&
             type != SS_SIMPLE) ||
            !oneLine)
            return std::nullopt;
        return Room{"label", width, static_cast<UINT>(style & SS_NOPREFIX ? DT_NOPREFIX : 0)};
    }
    return std::nullopt;
}

// One label measured against its control.
struct Fit {
    int id = 0;
    std::wstring text;
    Room room;
    int needed = 0;
    bool Fits() const { return needed <= room.width; }
};

std::ostream& operator<<(std::ostream& out, const Fit& fit)
{
    return out << fit.id << " \"" << Utf8(fit.text) << "\" needs " << fit.needed << " px, the " << fit.room.kind
               << " gives " << fit.room.width;
}

// The width of one line of `text` in the control's font, as DrawText lays it out.
int TextWidth(HDC dc, const std::wstring& text, UINT format)
{
    RECT extent{0, 0, 0, 0};
    DrawTextW(dc, text.c_str(), -1, &extent, DT_CALCRECT | DT_SINGLELINE | format);
    return extent.right - extent.left;
}

HFONT FontOf(HWND control) { return reinterpret_cast<HFONT>(SendMessageW(control, WM_GETFONT, 0, 0)); }

int TextWidthOfControl(HWND control, const std::wstring& text)
{
    platform::WindowDC dc(control);
    platform::SelectGuard font(dc.Get(), FontOf(control));
    return TextWidth(dc.Get(), text, 0);
}

// Measures, for every control of `dialog` whose text `textOf` gives, that text in the control's
// own font against the room the control gives it.
std::vector<Fit> Measure(HWND dialog, const std::function<std::optional<std::wstring>(int id)>& textOf)
{
    std::vector<Fit> fits;
    for (HWND control = GetWindow(dialog, GW_CHILD); control; control = GetWindow(control, GW_HWNDNEXT)) {
        const int id = GetDlgCtrlID(control);
        const std::optional<std::wstring> text = textOf(id);
        if (!text)
            continue;
        platform::WindowDC dc(control);
        platform::SelectGuard font(dc.Get(), FontOf(control));
        const std::optional<Room> room = LabelRoom(control, dc.Get());
        if (!room)
            continue;
        Fit fit;
        fit.id = id;
        fit.text = *text;
        fit.room = *room;
        fit.needed = TextWidth(dc.Get(), *text, room->format);
        fits.push_back(fit);
    }
    return fits;
}

void ExpectAllFit(const std::vector<Fit>& fits)
{
    std::ostringstream cut;
    for (const Fit& fit : fits) {
        if (!fit.Fits())
            cut << "\n  " << fit;
    }
    if (!cut.str().empty())
        ADD_FAILURE() << "texts that do not fit their control:" << cut.str();
}

// The dialog's font as the system gave it, for the failure messages: the face and its height.
std::string FontName(HWND dialog)
{
    platform::WindowDC dc(dialog);
    platform::SelectGuard font(dc.Get(), FontOf(dialog));
    wchar_t face[LF_FACESIZE] = {};
    GetTextFaceW(dc.Get(), LF_FACESIZE, face);
    TEXTMETRICW metrics{};
    GetTextMetricsW(dc.Get(), &metrics);
    return Utf8(face) + " " + std::to_string(metrics.tmHeight) + " px";
}

int ScreenDpi()
{
    platform::WindowDC screen(nullptr);
    return GetDeviceCaps(screen.Get(), LOGPIXELSY);
}

// The session at 150 % names the DPI it was made with, so that the case there cannot pass at
// another one.
void ExpectTheSessionsDpi()
{
    if (const char* expected = std::getenv("QUILLON_FIT_DPI")) {
        EXPECT_EQ(ScreenDpi(), std::atoi(expected)) << "the case runs at another DPI than its session's";
    }
}

class TranslationFit : public testing::TestWithParam<const wchar_t*> {};

TEST_P(TranslationFit, EveryLabelFitsItsControl)
{
    ExpectTheSessionsDpi();
    const std::wstring file = ShippedFile(GetParam());
    ASSERT_NE(GetFileAttributesW(file.c_str()), INVALID_FILE_ATTRIBUTES) << Utf8(file);
    const std::vector<std::wstring> keys = Keys(file);
    ASSERT_FALSE(keys.empty()) << Utf8(file);

    // Every dialog the file translates (its title's key is the template's id).
    std::vector<int> dialogs;
    for (const std::wstring& key : keys) {
        const std::optional<int> id = NumericKey(key);
        if (id && IsDialogTemplate(*id))
            dialogs.push_back(*id);
    }
    ASSERT_GE(dialogs.size(), 2u) << "the file translates the main dialog and the options dialog";

    for (int templateId : dialogs) {
        testsupport::TemplateDialog dialog(templateId);
        ASSERT_NE(dialog.Get(), nullptr) << "error " << GetLastError();
        SCOPED_TRACE("dialog " + std::to_string(templateId) + " at " + std::to_string(ScreenDpi()) + " DPI, font " +
                     FontName(dialog.Get()));
        const std::vector<Fit> fits = Measure(dialog.Get(), [&](int id) -> std::optional<std::wstring> {
            for (const std::wstring& key : keys) {
                if (NumericKey(key) == id)
                    return ShownEntry(file, key);
            }
            return std::nullopt;
        });
        // The excluded programs dialog has one label of its own; the others have many.
        EXPECT_GE(fits.size(), templateId == IDD_EXCLUDED_PROGRAMS ? 1u : 10u) << "labels measured";
        ExpectAllFit(fits);
    }
}

INSTANTIATE_TEST_SUITE_P(Shipped, TranslationFit, testing::Values(L"fr", L"de"),
                         [](const testing::TestParamInfo<const wchar_t*>& language) {
                             return Utf8(language.param);
                         });

// The Position box shows each placement name in its edit field: the names, built-in and shipped,
// fit the field beside the box's button, in the box's own font.
TEST(TranslationFitPlacements, EveryPlacementNameFitsThePositionBox)
{
    ExpectTheSessionsDpi();
    testsupport::TemplateDialog dialog(IDD_BRINDLE_DIALOG);
    ASSERT_NE(dialog.Get(), nullptr) << "error " << GetLastError();
    HWND box = GetDlgItem(dialog.Get(), IDC_PLACEMENT);
    ASSERT_NE(box, nullptr);
    COMBOBOXINFO info{};
    info.cbSize = sizeof(info);
    ASSERT_TRUE(GetComboBoxInfo(box, &info)) << "error " << GetLastError();
    // The edit field keeps a pixel off each side of its text.
    const int room = info.rcItem.right - info.rcItem.left - 2;
    const int names[] = {IDS_TILED, IDS_CENTER, IDS_STRETCH, IDS_ADJUST, IDS_FILL};
    for (const wchar_t* language : {L"", L"fr", L"de"}) {
        const std::wstring file = *language ? ShippedFile(language) : std::wstring();
        for (int id : names) {
            wchar_t builtIn[256] = {};
            ASSERT_GT(LoadStringW(GetModuleHandleW(nullptr), static_cast<UINT>(id), builtIn, 256), 0) << id;
            const std::wstring name = file.empty() ? builtIn : ShownEntry(file, std::to_wstring(id));
            SCOPED_TRACE(Utf8(*language ? language : L"built-in") + " " + std::to_string(id) + " \"" + Utf8(name) + "\"");
            EXPECT_FALSE(name.empty());
            EXPECT_LE(TextWidthOfControl(box, name), room) << "the field gives " << room << " px at "
                                                          << ScreenDpi() << " DPI";
        }
    }
}

// The program's own texts, as the templates give them, fit too: the measure is the same.
TEST(TranslationFitBuiltIn, EveryLabelFitsItsControl)
{
    ExpectTheSessionsDpi();
    for (int templateId : {IDD_BRINDLE_DIALOG, IDD_OPTIONS_DIALOG}) {
        testsupport::TemplateDialog dialog(templateId);
        ASSERT_NE(dialog.Get(), nullptr) << "error " << GetLastError();
        SCOPED_TRACE("dialog " + std::to_string(templateId) + " at " + std::to_string(ScreenDpi()) + " DPI, font " +
                     FontName(dialog.Get()));
        const std::vector<Fit> fits = Measure(dialog.Get(), [&](int id) -> std::optional<std::wstring> {
            const std::wstring text = platform::GetWindowTextOf(GetDlgItem(dialog.Get(), id));
            if (text.empty())
                return std::nullopt;
            return text;
        });
        EXPECT_GE(fits.size(), 10u) << "labels measured";
        ExpectAllFit(fits);
    }
}

// The measure tells a text that fits from one that is cut, for each kind of control: a text
// twice as long as its control is wide is caught, its control's own text passes.
TEST(TranslationFitProbe, CatchesATextTooLongForEachKindOfControl)
{
    struct Case {
        const char* kind;
        int templateId;
        int id;
    };
    const Case cases[] = {
        {"check box", IDD_OPTIONS_DIALOG, IDC_CHECK_UPDATE},
        {"radio button", IDD_OPTIONS_DIALOG, IDC_THIS_USER},
        {"label", IDD_OPTIONS_DIALOG, IDC_LANGUAGE_LABEL},
        {"push button", IDD_OPTIONS_DIALOG, IDOK},
        {"group box", IDD_BRINDLE_DIALOG, IDC_CALENDAR_GROUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        testsupport::TemplateDialog dialog(c.templateId);
        ASSERT_NE(dialog.Get(), nullptr) << "error " << GetLastError();
        HWND control = GetDlgItem(dialog.Get(), c.id);
        ASSERT_NE(control, nullptr);
        RECT client{};
        GetClientRect(control, &client);
        const std::wstring own = platform::GetWindowTextOf(control);
        std::wstring tooLong = own;
        while (TextWidthOfControl(control, tooLong) < 2 * (client.right - client.left))
            tooLong += L" " + own;
        for (const auto& [text, fits] : {std::pair<std::wstring, bool>{own, true}, {tooLong, false}}) {
            const std::vector<Fit> measured = Measure(dialog.Get(), [&](int id) -> std::optional<std::wstring> {
                if (id == c.id)
                    return text;
                return std::nullopt;
            });
            ASSERT_EQ(measured.size(), 1u) << "the control was not measured";
            EXPECT_STREQ(measured[0].room.kind, c.kind);
            EXPECT_EQ(measured[0].Fits(), fits) << measured[0];
        }
    }
}

} // namespace
