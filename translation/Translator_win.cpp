// The translation engine. Language files arrive with the translation work; until then every text
// passes as the program has it.
#include "translation/Translator.h"

#include "platform/Dialog.h"

CTranslator g_translator;

void CTranslator::Translate(int, std::wstring&, int, int) {}

std::wstring CTranslator::LoadText(UINT id)
{
    wchar_t buffer[256] = {};
    LoadStringW(platform::ResourceModule(), id, buffer, 256);
    std::wstring text(buffer);
    Translate(static_cast<int>(id), text);
    return text;
}

void CTranslator::TranslateDlgItem(HWND, int) {}

void CTranslator::TranslateWindowText(HWND, int) {}

void CTranslator::TranslateMenu(HMENU, int) {}
