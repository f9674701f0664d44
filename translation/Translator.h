// CTranslator: every text the program shows passes through it, so that a language file can
// replace it.
#pragma once

#include <windows.h>

#include <string>

class CTranslator {
public:
    // Replaces text by the language file's entry for the id (position and list index are -1
    // except for popup menu items).
    void Translate(int id, std::wstring& text, int position = -1, int listIndex = -1);
    // The string resource id (up to 255 characters), translated.
    std::wstring LoadText(UINT id);
    void TranslateDlgItem(HWND dialog, int controlId);
    void TranslateWindowText(HWND window, int id);
    void TranslateMenu(HMENU menu, int menuId);
};

extern CTranslator g_translator;
