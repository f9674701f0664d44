// The hotkeys on the main dialog: their registration, the message naming a refused one, and
// what each does.
#include <string>

#include "app/BrindleDlg.h"
#include "app/HiddenWindows.h"
#include "app/HiddenWindowsCommands.h"
#include "platform/App.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

namespace {

// Each action's label in the options, which also names it in the message.
struct ActionLabel {
    app::HotkeyAction action;
    int labelId;
    const wchar_t* english;
};
constexpr ActionLabel kActionLabels[] = {
    {app::HotkeyAction::NextWallpaper, IDC_HOTKEY_NEXT_LABEL, L"Next wallpaper:"},
    {app::HotkeyAction::PreviousWallpaper, IDC_HOTKEY_PREVIOUS_LABEL, L"Previous wallpaper:"},
    {app::HotkeyAction::HideActiveWindow, IDC_HOTKEY_HIDE_LABEL, L"Hide the active window behind its tray icon:"},
    {app::HotkeyAction::ShowHiddenWindows, IDC_HOTKEY_SHOW_LABEL, L"Show hidden windows:"},
};

std::wstring ActionName(app::HotkeyAction action)
{
    for (const ActionLabel& label : kActionLabels) {
        if (label.action != action)
            continue;
        std::wstring text = label.english;
        g_translator.Translate(label.labelId, text);
        // The label's colon (and the blank some languages put before it).
        while (!text.empty() && (text.back() == L':' || text.back() == L' ' || text.back() == L'\u00A0'))
            text.pop_back();
        return text;
    }
    return {};
}

std::wstring KeyName(UINT virtualKey, bool extended)
{
    LONG scan = static_cast<LONG>(MapVirtualKeyW(virtualKey, MAPVK_VK_TO_VSC)) << 16;
    if (extended)
        scan |= 1 << 24;
    wchar_t name[64] = {};
    if (GetKeyNameTextW(scan, name, 64) > 0)
        return name;
    return L"#" + std::to_wstring(virtualKey);
}

// "Ctrl+Alt+N", in the key names of the keyboard's language.
std::wstring CombinationName(uint32_t word)
{
    const uint32_t flags = (word >> 8) & 0xFF;
    std::wstring name;
    if (flags & HOTKEYF_CONTROL)
        name += KeyName(VK_CONTROL, false) + L"+";
    if (flags & HOTKEYF_SHIFT)
        name += KeyName(VK_SHIFT, false) + L"+";
    if (flags & HOTKEYF_ALT)
        name += KeyName(VK_MENU, false) + L"+";
    return name + KeyName(word & 0xFF, (flags & HOTKEYF_EXT) != 0);
}

std::wstring Formatted(const std::wstring& format, const std::wstring& first, const std::wstring& second)
{
    std::wstring text;
    int filled = 0;
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == L'%' && i + 1 < format.size() && format[i + 1] == L's' && filled < 2) {
            text += filled++ == 0 ? first : second;
            ++i;
        } else {
            text += format[i];
        }
    }
    return text;
}

} // namespace

settings::HotkeySettings CBrindleDlg::UseHotkeys(const settings::HotkeySettings& hotkeys)
{
    settings::HotkeySettings taken = hotkeys;
    std::wstring refused;
    for (app::HotkeyAction action : app::kHotkeyActions) {
        const int id = static_cast<int>(action);
        UnregisterHotKey(m_hWnd, id);
        uint32_t& word = app::HotkeyOf(taken, action);
        const std::optional<app::HotkeyRegistration> registration = app::RegistrationOf(word);
        if (!registration) {
            word = 0;
            continue;
        }
        if (RegisterHotKey(m_hWnd, id, registration->modifiers, registration->virtualKey))
            continue;
        if (!refused.empty())
            refused += L"\n";
        refused += Formatted(g_translator.LoadText(IDS_HOTKEY_REFUSED), CombinationName(word), ActionName(action));
        word = 0;
    }
    if (!refused.empty())
        MessageBoxW(m_hWnd, refused.c_str(), platform::AppTitle().c_str(), MB_OK | MB_ICONWARNING);
    return taken;
}

void CBrindleDlg::OnHotkey(WPARAM id)
{
    // Like the tray's commands, a hotkey acts at once, also under a full-screen program.
    switch (static_cast<app::HotkeyAction>(id)) {
    case app::HotkeyAction::NextWallpaper:
        OnNextImage();
        break;
    case app::HotkeyAction::PreviousWallpaper:
        ShowPrevious();
        break;
    case app::HotkeyAction::HideActiveWindow:
        app::HideForegroundWindowBehindIcon();
        break;
    case app::HotkeyAction::ShowHiddenWindows:
        app::ShowEveryHiddenWindow();
        break;
    }
}
