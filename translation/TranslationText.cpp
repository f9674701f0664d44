// Keys, escapes, trimming and the write-back rule of language files.
#include "translation/TranslationText.h"

#include "platform/DecimalText.h"

namespace translation {
namespace {

// Tab to carriage return covers the codes 9 to 13. Fixed here, the set does not depend on the
// locale, and a no-break space is not part of it.
bool IsCWhiteSpace(char16_t c) { return c == u' ' || (c >= u'\t' && c <= u'\r'); }

} // namespace

std::u16string FormatKey(int id, int position, int listIndex)
{
    std::u16string key = platform::FormatDecimal(static_cast<int32_t>(id));
    // The position counts only together with a list index: (110, 0, 0) gives "110I0J0", (1008, -1,
    // -1) just "1008".
    if (listIndex != -1) {
        key += u'I';
        key += platform::FormatDecimal(static_cast<int32_t>(position));
        key += u'J';
        key += platform::FormatDecimal(static_cast<int32_t>(listIndex));
    }
    return key;
}

std::u16string EscapeForFile(std::u16string_view text)
{
    std::u16string escaped;
    escaped.reserve(text.size());
    for (char16_t c : text) {
        if (c == u'\n')
            escaped += u"\\n";
        else if (c == u'\t')
            escaped += u"\\t";
        else
            escaped += c;
    }
    return escaped;
}

std::u16string UnescapeFromFile(std::u16string_view text)
{
    std::u16string plain;
    plain.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // The bound keeps a backslash at the very end from reading past the text; it stays as it
        // is, like one before any other letter.
        if (text[i] == u'\\' && i + 1 < text.size() && (text[i + 1] == u'n' || text[i + 1] == u't')) {
            plain += text[i + 1] == u'n' ? u'\n' : u'\t';
            // Skips the letter, which already belongs to the pair.
            ++i;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

std::u16string TrimTrailingWhiteSpace(std::u16string text)
{
    size_t end = text.size();
    while (end > 0 && IsCWhiteSpace(text[end - 1]))
        --end;
    text.resize(end);
    return text;
}

std::u16string CutToLimit(std::u16string text)
{
    if (text.size() > kTextLimit)
        text.resize(kTextLimit);
    return text;
}

std::u16string LookupDefault(std::u16string_view key, std::u16string_view source, bool makeTranslation)
{
    if (!makeTranslation)
        return std::u16string(source);
    // For key 1008 and "Delete All" this makes "1008 Delete All".
    std::u16string text(key);
    text += u' ';
    text += source;
    return text;
}

bool NeedsWriteBack(std::u16string_view read, std::u16string_view lookupDefault)
{
    return read.empty() || read == lookupDefault;
}

// The order matters: an escaped line break at the end becomes white space first and is then
// trimmed; trimmed first, it would stay.
std::u16string ShownText(std::u16string_view read) { return TrimTrailingWhiteSpace(UnescapeFromFile(read)); }

bool IsUsableLanguageName(std::u16string_view language)
{
    if (language.empty())
        return false;
    for (char16_t c : language) {
        if (c == u'\\' || c == u'/' || c == u':' || c < u' ')
            return false;
    }
    return true;
}

std::optional<std::u16string> LanguageFilePath(std::u16string_view programPath, std::u16string_view language)
{
    if (!IsUsableLanguageName(language))
        return std::nullopt;
    const size_t dot = programPath.rfind(u'.');
    // "C:\p\Quillon.exe" with "fr" becomes "C:\p\Quillon_fr.ini"; a path without a dot is used
    // whole.
    std::u16string path(programPath.substr(0, dot == std::u16string_view::npos ? programPath.size() : dot));
    path += u'_';
    path += language;
    path += u".ini";
    return path;
}

} // namespace translation
