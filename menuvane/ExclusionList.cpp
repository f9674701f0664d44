/*
 * Splits, checks, searches and converts lists of program file names. The list functions share one
 * walker, which hands trimmed, non-empty pieces of the text to a callback and stops as soon as the
 * callback answers false. Checking and searching work on views into the caller's text and build no
 * strings; only the two conversions to and from lines do. A search first checks the whole list, so
 * a single bad entry keeps every other entry from matching.
 */
#include "menuvane/ExclusionList.h"

namespace menuvane {
namespace {

constexpr char16_t kSeparator = u';';

bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }

std::u16string_view Trimmed(std::u16string_view text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
    while (!text.empty() && IsBlank(text.back()))
        text.remove_suffix(1);
    return text;
}

// A file name alone: no folder, drive, wildcard or other character that no file name holds.
bool IsBareFileName(std::u16string_view name)
{
    if (name.empty() || name == u"." || name == u"..")
        return false;
    for (char16_t c : name) {
        if (c < 0x20 || c == u'\\' || c == u'/' || c == u':' || c == u'*' || c == u'?' || c == u'"' || c == u'<' ||
            c == u'>' || c == u'|')
            return false;
    }
    return true;
}

// Calls `each` with every entry of `text` split at any of `separators`, trimmed; empty entries
// are skipped. Stops early when `each` answers false, and then answers false itself.
template <class Each>
bool ForEachEntry(std::u16string_view text, std::u16string_view separators, Each each)
{
    // With " a.exe ;;b.exe" the callback gets "a.exe" and "b.exe"; the empty piece between the
    // separators is dropped. A separator at the very end leaves nothing to read and ends the loop.
    while (!text.empty()) {
        const std::size_t end = text.find_first_of(separators);
        const std::u16string_view entry = Trimmed(text.substr(0, end));
        if (!entry.empty() && !each(entry))
            return false;
        if (end == std::u16string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return true;
}

char16_t AsciiLower(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

} // namespace

bool SameNameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (AsciiLower(a[i]) != AsciiLower(b[i]))
            return false;
    }
    return true;
}

bool IsWellFormedExclusionList(std::u16string_view list)
{
    // Testing the length first keeps an overlong value from being scanned at all.
    if (list.size() > kExclusionListMaxLength)
        return false;
    return ForEachEntry(list, std::u16string_view(&kSeparator, 1), IsBareFileName);
}

bool ExclusionListNames(std::u16string_view list, std::u16string_view program, SameNameFunction same)
{
    if (program.empty() || !IsWellFormedExclusionList(list))
        return false;
    // ForEachEntry stops, answering false, at the first entry that names the program.
    return !ForEachEntry(list, std::u16string_view(&kSeparator, 1),
                         [&](std::u16string_view entry) { return !same(entry, program); });
}

std::u16string LinesFromExclusionList(std::u16string_view list)
{
    std::u16string lines;
    ForEachEntry(list, std::u16string_view(&kSeparator, 1), [&](std::u16string_view entry) {
        if (!lines.empty())
            lines += u"\r\n";
        lines += entry;
        return true;
    });
    return lines;
}

std::optional<std::u16string> ExclusionListFromLines(std::u16string_view lines)
{
    std::u16string list;
    // Splitting at both characters of "\r\n" yields an empty piece between them, which the walker
    // skips.
    bool fine = ForEachEntry(lines, u"\r\n;", [&](std::u16string_view entry) {
        const std::size_t folder = entry.find_last_of(u"\\/");
        if (folder != std::u16string_view::npos)
            entry = Trimmed(entry.substr(folder + 1));
        // A pasted folder such as "C:\Apps\" has nothing after its last separator; it is skipped
        // and does not make the whole input fail.
        if (entry.empty())
            return true;
        if (!IsBareFileName(entry))
            return false;
        // The inner walk answers false when it meets the same name, so the negation means already
        // listed. The list grows only after this walk has ended, because appending could
        // invalidate the views it hands out.
        const bool listed = !ForEachEntry(list, std::u16string_view(&kSeparator, 1),
                                          [&](std::u16string_view known) { return !SameNameIgnoringAsciiCase(known, entry); });
        if (!listed) {
            if (!list.empty())
                list += kSeparator;
            list += entry;
        }
        return true;
    });
    // Each name has passed its own check by now, but together they can still exceed the length
    // limit.
    if (!fine || !IsWellFormedExclusionList(list))
        return std::nullopt;
    return list;
}

} // namespace menuvane
