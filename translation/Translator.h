// CTranslator: every text the program shows passes through it, so that a language file can
// replace it.
#pragma once

#include <windows.h>

#include <string>
#include <utility>

class CTranslator {
public:
    // The language the texts are looked up in, "" for the built-in texts: the program's setting,
    // told at start-up and whenever the options change it.
    void SetLanguage(std::wstring language) { m_language = std::move(language); }
    const std::wstring& Language() const { return m_language; }

    // Replaces text by the language file's entry for the id (position and list index are -1
    // except for popup menu items).
    void Translate(int id, std::wstring& text, int position = -1, int listIndex = -1);
    // The string resource id (up to 255 characters), translated.
    std::wstring LoadText(UINT id);
    // The lookups start from the program's own texts, those of dialog template `templateId`,
    // never from what the window shows: a dialog translated again after the language changed
    // would otherwise pass the previous language's texts into the new language's file. A window
    // without such a template, or a control the template lacks, starts from its current text.
    void TranslateDlgItem(HWND dialog, int templateId, int controlId);
    // A dialog passes its template id, whose title is the built-in text.
    void TranslateWindowText(HWND window, int id);
    // Starts, item by item, from the texts of the menu resource `menuId` where it has the same
    // item, for the same reason.
    void TranslateMenu(HMENU menu, int menuId);

private:
    std::wstring m_language;
};

extern CTranslator g_translator;
