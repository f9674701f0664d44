// The translation engine over the platform's profile functions: every lookup reads the language
// file afresh, so that a file edited while the program runs takes effect at the next one.
#include "translation/Translator.h"

#include <vector>

#include "platform/Dialog.h"
#include "platform/DialogTemplate.h"
#include "platform/Handles.h"
#include "platform/ProgramFile.h"
#include "platform/TextConvert.h"
#include "platform/Window.h"
#include "settings/SettingsStore.h"
#include "translation/TranslationText.h"

CTranslator g_translator;

namespace {

constexpr wchar_t kSection[] = L"Translation";

// The profile functions write ANSI text into a file that does not begin with a UTF-16LE mark, so a
// file the program makes starts with one: every language's characters then survive the writes.
void CreateUnicodeFileIfMissing(const std::wstring& path)
{
    platform::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                          FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return;
    const BYTE mark[] = {0xFF, 0xFE};
    DWORD written = 0;
    WriteFile(file.Get(), mark, sizeof(mark), &written, nullptr);
}

std::wstring ReadEntry(const std::wstring& path, const std::wstring& key, const std::wstring& fallback)
{
    wchar_t buffer[translation::kTextLimit + 1] = {};
    GetPrivateProfileStringW(kSection, key.c_str(), fallback.c_str(), buffer, translation::kTextLimit + 1,
                             path.c_str());
    return buffer;
}

void WriteEntry(const std::wstring& path, const std::wstring& key, const std::wstring& text)
{
    CreateUnicodeFileIfMissing(path);
    WritePrivateProfileStringW(kSection, key.c_str(), text.c_str(), path.c_str());
}

// The texts of the program's dialog template, as the resource holds them; nothing when the
// module has no such template.
std::optional<platform::DialogTemplateTexts> BuiltInTexts(int templateId)
{
    HINSTANCE module = platform::ResourceModule();
    const HRSRC found = FindResourceW(module, MAKEINTRESOURCEW(templateId), RT_DIALOG);
    const HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const std::uint8_t*>(LockResource(loaded)) : nullptr;
    return platform::ReadDialogTemplateTexts(bytes, found ? SizeofResource(module, found) : 0);
}

std::wstring MenuItemText(HMENU menu, int position)
{
    const int length = GetMenuStringW(menu, static_cast<UINT>(position), nullptr, 0, MF_BYPOSITION);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = GetMenuStringW(menu, static_cast<UINT>(position), &text[0], length + 1, MF_BYPOSITION);
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

} // namespace

void CTranslator::Translate(int id, std::wstring& text, int position, int listIndex)
{
    using namespace translation;
    const std::u16string source = platform::ToU16(text);
    const std::u16string key = FormatKey(id, position, listIndex);
    const std::optional<std::u16string> file =
        LanguageFilePath(platform::ToU16(platform::ProgramPath()), platform::ToU16(m_language));
    if (!file) {
        text = platform::ToWide(ShownText(CutToLimit(source)));
        return;
    }
    // The translator's switch has no control and counts only with a language: it is read from
    // the registry, at the lookup, so that a translator can turn it on while the program runs.
    const bool makeTranslation = settings::LoadMakeTranslation();
    const std::wstring path = platform::ToWide(*file);
    const std::u16string fallback = LookupDefault(key, source, makeTranslation);
    const std::u16string read = platform::ToU16(ReadEntry(path, platform::ToWide(key), platform::ToWide(fallback)));
    if (NeedsWriteBack(read, fallback))
        WriteEntry(path, platform::ToWide(key), platform::ToWide(EscapeForFile(source)));
    text = platform::ToWide(ShownText(read));
}

std::wstring CTranslator::LoadText(UINT id)
{
    wchar_t buffer[translation::kTextLimit + 1] = {};
    LoadStringW(platform::ResourceModule(), id, buffer, translation::kTextLimit + 1);
    std::wstring text(buffer);
    Translate(static_cast<int>(id), text);
    return text;
}

void CTranslator::TranslateDlgItem(HWND dialog, int templateId, int controlId)
{
    HWND control = GetDlgItem(dialog, controlId);
    const std::optional<platform::DialogTemplateTexts> builtIn = BuiltInTexts(templateId);
    const std::optional<std::u16string> source = builtIn ? builtIn->ItemText(controlId) : std::nullopt;
    std::wstring text = source ? platform::ToWide(*source) : platform::GetWindowTextOf(control);
    Translate(controlId, text);
    SetWindowTextW(control, text.c_str());
}

void CTranslator::TranslateWindowText(HWND window, int id)
{
    const std::optional<platform::DialogTemplateTexts> builtIn = BuiltInTexts(id);
    std::wstring text = builtIn ? platform::ToWide(builtIn->caption) : platform::GetWindowTextOf(window);
    Translate(id, text);
    SetWindowTextW(window, text.c_str());
}

void CTranslator::TranslateMenu(HMENU menu, int menuId)
{
    // The menu resource of that id gives the built-in texts, item by item, wherever its items
    // are the same as the menu's; a menu of other items starts from its own texts.
    const platform::UniqueMenu builtIn(LoadMenuW(platform::ResourceModule(), MAKEINTRESOURCEW(menuId)));
    std::vector<HMENU> menus{menu};
    std::vector<HMENU> builtIns{builtIn.Get()};
    for (size_t i = 0; i < menus.size(); ++i) {
        HMENU current = menus[i];
        HMENU source = builtIns[i];
        for (int p = 0; p < GetMenuItemCount(current); ++p) {
            const UINT itemId = GetMenuItemID(current, p);
            if (itemId == 0)
                continue; // separator
            const bool sameItem = source && p < GetMenuItemCount(source) && GetMenuItemID(source, p) == itemId;
            std::wstring text = MenuItemText(sameItem ? source : current, p);
            if (itemId == static_cast<UINT>(-1)) {
                HMENU popup = GetSubMenu(current, p);
                if (!popup)
                    continue;
                menus.push_back(popup);
                builtIns.push_back(sameItem ? GetSubMenu(source, p) : nullptr);
                Translate(menuId, text, p, static_cast<int>(i));
                // Removing keeps the popup alive; it is put back under its new title.
                RemoveMenu(current, static_cast<UINT>(p), MF_BYPOSITION);
                InsertMenuW(current, static_cast<UINT>(p), MF_BYPOSITION | MF_POPUP | MF_STRING,
                            reinterpret_cast<UINT_PTR>(popup), text.c_str());
            } else {
                Translate(static_cast<int>(itemId), text);
                ModifyMenuW(current, itemId, MF_BYCOMMAND | MF_STRING, itemId, text.c_str());
            }
        }
    }
}
