// The programs Menuvane leaves alone: Quillon's "MenuvaneExclude" value, program file names
// separated by ";", and its form as the options show it, one name per line. Portable, and free of
// allocation where Menuvane uses it (inside the hooks).
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace menuvane {

// Longer lists count as empty: a value that long is not one Quillon wrote.
inline constexpr std::size_t kExclusionListMaxLength = 1024;

using SameNameFunction = bool (*)(std::u16string_view, std::u16string_view);
// Equal but for the case of the letters A to Z.
bool SameNameIgnoringAsciiCase(std::u16string_view a, std::u16string_view b);

// Whether the list counts: at most 1024 characters, and every entry (the text between the
// separators, blanks around it dropped; empty entries are skipped) a bare file name, without a
// folder, a drive or a wildcard.
bool IsWellFormedExclusionList(std::u16string_view list);

// Whether `list` names `program` (a file name without its folder), compared by `same`; a list
// that is not well formed names nothing.
bool ExclusionListNames(std::u16string_view list, std::u16string_view program,
                        SameNameFunction same = SameNameIgnoringAsciiCase);

// The entries, one per line ("\r\n" between them), as the options show them; the entries of a
// list that does not count are shown too, so that the user can mend it.
std::u16string LinesFromExclusionList(std::u16string_view list);

// The list from what the user typed: names split at line ends and ";", blanks around them
// dropped, a folder in front of a name dropped (a pasted path gives its file name), empty lines
// and names already listed (ignoring case) skipped. Nothing when the result would not count.
std::optional<std::u16string> ExclusionListFromLines(std::u16string_view lines);

} // namespace menuvane
