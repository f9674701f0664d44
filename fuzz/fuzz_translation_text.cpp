// Fuzzes the reading of language-file values and keys: unescaping, trimming, the limit and the
// language-file path, all of which meet text that anyone can put into the file or the registry.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "translation/TranslationText.h"

using namespace translation;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(&text[0], data, text.size() * 2);

    const std::u16string shown = ShownText(CutToLimit(text));
    if (shown.size() > kTextLimit)
        __builtin_trap();
    if (!shown.empty() && (shown.back() == u' ' || (shown.back() >= u'\t' && shown.back() <= u'\r')))
        __builtin_trap();

    // A text without backslashes comes back from the file as it went in.
    if (text.find(u'\\') == std::u16string::npos && UnescapeFromFile(EscapeForFile(text)) != text)
        __builtin_trap();
    if (EscapeForFile(text).find_first_of(u"\n\t") != std::u16string::npos)
        __builtin_trap();

    // Whatever the language name, the file stays beside the program.
    const std::u16string program = u"C:\\Apps\\Quillon.exe";
    if (const auto path = LanguageFilePath(program, text)) {
        if (path->compare(0, 16, u"C:\\Apps\\Quillon_") != 0 ||
            path->find_first_of(u"\\/:", 16) != std::u16string::npos)
            __builtin_trap();
    }
    const int id = size >= 4 ? static_cast<int>(data[0] | data[1] << 8) : 0;
    const std::u16string key = FormatKey(id, size > 4 ? data[2] : -1, size > 5 ? data[3] - 1 : -1);
    if (key.empty())
        __builtin_trap();
    return 0;
}
