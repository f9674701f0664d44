// The text rules of language files: keys, escapes, trimming, the 255-character limit and when a
// lookup writes the program's own text back into the file.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace translation {

// At most this many characters of a text are used.
inline constexpr size_t kTextLimit = 255;

// "%d" of the id, or "%dI%dJ%d" of id, position and list index for popup menu items (list index
// not -1).
std::u16string FormatKey(int id, int position, int listIndex);

// Line breaks become the two characters "\n" and tabs "\t", as the file stores them.
std::u16string EscapeForFile(std::u16string_view text);
// Every "\n" and "\t" pair, wherever it stands, becomes a line break or a tab.
std::u16string UnescapeFromFile(std::u16string_view text);
// Drops blanks, tabs, line breaks and the other C white-space characters at the end.
std::u16string TrimTrailingWhiteSpace(std::u16string text);
std::u16string CutToLimit(std::u16string text);

// What a lookup falls back on: the source text, or in the translator's mode (MakeTranslation 1
// with a language set) the key, a space and the source text.
std::u16string LookupDefault(std::u16string_view key, std::u16string_view source, bool makeTranslation);

// The entry is missing, empty or holds exactly the default: the file gets the source text. A
// value that is only a leading part of the default is a translation and stays.
bool NeedsWriteBack(std::u16string_view read, std::u16string_view lookupDefault);

// The text shown for what was read: unescaped, then trailing white space removed.
std::u16string ShownText(std::u16string_view read);

// A language name is the middle part of a file name beside the program; one that would lead the
// path elsewhere (a separator, a drive or stream colon, control characters) names no file.
bool IsUsableLanguageName(std::u16string_view language);

// The program path up to its last ".", then "_", the language and ".ini"; nothing for an empty or
// unusable language.
std::optional<std::u16string> LanguageFilePath(std::u16string_view programPath, std::u16string_view language);

} // namespace translation
