// The exclusion list of Menuvane: which programs a stored value names, which values count, and
// the value made from the lines of the options.
#include <gtest/gtest.h>

#include <string>

#include "menuvane/ExclusionList.h"

namespace {

using menuvane::ExclusionListFromLines;
using menuvane::ExclusionListNames;
using menuvane::IsWellFormedExclusionList;
using menuvane::LinesFromExclusionList;

// Makes UTF-16 text printable in failure messages; each unit from 0x80 up becomes '?'. Two
// different non-ASCII names can therefore look the same, so compare through it only where the
// expected text is ASCII, as in the tables below.
std::string Narrow(std::u16string_view text)
{
    std::string out;
    for (char16_t c : text)
        out += c < 0x80 ? static_cast<char>(c) : '?';
    return out;
}

struct NamesCase {
    const char* name;
    std::u16string list;
    std::u16string program;
    bool named;
};

TEST(ExclusionList, NamesAProgramByItsFileName)
{
    // The length is 6 for "a.exe;", 1008 filler characters and 10 for ";notepad.e", 1024 in all.
    // The last row cuts it at 1014 and appends ";notep.exe", also 10 characters, so a match is
    // expected at the very end of a list of the greatest length.
    const std::u16string longest = u"a.exe;" + std::u16string(1024 - 6 - 10, u'x') + u";notepad.e";
    // An entry has to equal the whole file name, ignoring ASCII case and the blanks around it.
    // Hence "notepad" and "notepad.exe.bak" both miss "notepad.exe", and a blank inside a name is
    // part of it. An empty program name matches nothing, not even the empty entries between
    // separators.
    const NamesCase cases[] = {
        {"alone", u"notepad.exe", u"notepad.exe", true},
        {"first_of_two", u"notepad.exe;game.exe", u"notepad.exe", true},
        {"second_of_two", u"game.exe;notepad.exe", u"notepad.exe", true},
        {"case_of_the_list", u"NotePad.EXE", u"notepad.exe", true},
        {"case_of_the_program", u"notepad.exe", u"NOTEPAD.EXE", true},
        {"blanks_around", u"  game.exe ;\tnotepad.exe\t ", u"notepad.exe", true},
        {"empty_entries", u";;notepad.exe;;", u"notepad.exe", true},
        {"not_listed", u"game.exe;editor.exe", u"notepad.exe", false},
        {"a_part_of_a_name", u"notepad", u"notepad.exe", false},
        {"a_longer_name", u"notepad.exe.bak", u"notepad.exe", false},
        {"a_blank_inside_counts", u"note pad.exe", u"notepad.exe", false},
        {"empty_list", u"", u"notepad.exe", false},
        {"only_separators", u" ; ;", u"notepad.exe", false},
        {"no_program_name", u"notepad.exe", u"", false},
        {"non_ascii_exact", u"\u00e9diteur.exe", u"\u00e9diteur.exe", true},
        {"1024_characters", longest.substr(0, 1014) + u";notep.exe", u"notep.exe", true},
    };
    for (const NamesCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ExclusionListNames(row.list, row.program), row.named)
            << "list \"" << Narrow(row.list) << "\", program \"" << Narrow(row.program) << "\"";
    }
}

// A value that does not count names nothing, not even the names it holds.
TEST(ExclusionList, AnOverLongOrMalformedValueCountsAsEmpty)
{
    // 12 characters for "notepad.exe;" plus 1012 of filler make exactly 1024, and the "y" of the
    // first row makes 1025.
    const std::u16string filler(1024 - 12, u'x');
    // Nearly every row holds a valid notepad.exe entry, so a reader that skipped only the bad
    // entry would still find the name and fail here. One bad entry voids the whole list.
    const NamesCase cases[] = {
        {"1025_characters", u"notepad.exe;" + filler + u"y", u"notepad.exe", false},
        {"a_folder", u"notepad.exe;C:\\Games\\game.exe", u"notepad.exe", false},
        {"a_forward_slash", u"notepad.exe;games/game.exe", u"notepad.exe", false},
        {"a_drive", u"notepad.exe;C:game.exe", u"notepad.exe", false},
        {"a_wildcard", u"notepad.exe;*.exe", u"notepad.exe", false},
        {"a_question_mark", u"notepad.exe;gam?.exe", u"notepad.exe", false},
        {"quotes", u"\"notepad.exe\"", u"notepad.exe", false},
        {"a_line_end", u"notepad.exe\r\ngame.exe", u"notepad.exe", false},
        {"a_dot", u"notepad.exe;.", u"notepad.exe", false},
        {"two_dots", u"notepad.exe;..", u"notepad.exe", false},
        {"a_pipe", u"notepad.exe;a|b", u"notepad.exe", false},
    };
    for (const NamesCase& row : cases) {
        SCOPED_TRACE(row.name);
        // Checked apart from the lookup, because a lookup that returns false could also mean that
        // the name was simply not found.
        EXPECT_FALSE(IsWellFormedExclusionList(row.list)) << Narrow(row.list);
        EXPECT_EQ(ExclusionListNames(row.list, row.program), row.named) << Narrow(row.list);
    }
    // The same text without the "y" is accepted, which shows that the first row fails for its
    // length and not for its filler.
    EXPECT_TRUE(IsWellFormedExclusionList(u"notepad.exe;" + filler)) << "exactly 1024 characters";
}

// Input from the options and the value expected from it. The refusal test reads only the lines and
// leaves list empty.
struct LinesCase {
    const char* name;
    std::u16string lines;
    std::u16string list;
};

TEST(ExclusionList, TheLinesOfTheOptionsGiveTheStoredValue)
{
    // Line ends and semicolons both separate names, blank lines vanish, and a pasted path shrinks
    // to its file name. A name repeated in another case is kept once, in its first spelling:
    // "notepad.exe" then "NOTEPAD.EXE" gives "notepad.exe". Empty input is a valid empty list, not
    // a refusal.
    const LinesCase cases[] = {
        {"one_per_line", u"notepad.exe\r\ngame.exe", u"notepad.exe;game.exe"},
        {"bare_line_feeds", u"notepad.exe\ngame.exe\n", u"notepad.exe;game.exe"},
        {"blank_lines_and_blanks", u"\r\n  notepad.exe  \r\n\r\n\tgame.exe\r\n", u"notepad.exe;game.exe"},
        {"separators_typed", u"notepad.exe; game.exe", u"notepad.exe;game.exe"},
        {"a_pasted_path", u"C:\\Program Files\\Game\\game.exe", u"game.exe"},
        {"twice_in_other_case", u"notepad.exe\r\nNOTEPAD.EXE", u"notepad.exe"},
        {"nothing", u"", u""},
        {"only_blank_lines", u"\r\n \r\n", u""},
    };
    for (const LinesCase& row : cases) {
        SCOPED_TRACE(row.name);
        const auto list = ExclusionListFromLines(row.lines);
        // Stops before the dereference below, which needs a value.
        ASSERT_TRUE(list.has_value()) << Narrow(row.lines);
        EXPECT_EQ(Narrow(*list), Narrow(row.list));
    }
}

TEST(ExclusionList, LinesThatCannotBeStoredAreRefused)
{
    // Two names of 604 characters each, 1208 before any separator, so each is short enough alone
    // and only the joined value passes 1024.
    const std::u16string tooLong = std::u16string(600, u'a') + u".exe\r\n" + std::u16string(600, u'b') + u".exe";
    // "C:game.exe" has no backslash to cut at, so its colon stays and the name is refused, unlike
    // the full path in the table above. One bad line refuses the whole input; the good notepad.exe
    // beside the wildcard is not returned on its own.
    const LinesCase cases[] = {
        {"a_wildcard", u"notepad.exe\r\n*.exe", u""},
        {"a_drive_only", u"C:game.exe", u""},
        {"over_1024_characters", tooLong, u""},
    };
    for (const LinesCase& row : cases) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(ExclusionListFromLines(row.lines).has_value());
    }
}

TEST(ExclusionList, TheStoredValueShowsOneNamePerLine)
{
    EXPECT_EQ(Narrow(LinesFromExclusionList(u"notepad.exe;game.exe")), "notepad.exe\r\ngame.exe");
    // Blanks and empty entries are dropped on the way out, and no line end follows the last name.
    EXPECT_EQ(Narrow(LinesFromExclusionList(u" notepad.exe ;; game.exe;")), "notepad.exe\r\ngame.exe");
    EXPECT_EQ(Narrow(LinesFromExclusionList(u"")), "");
    // A value that does not count is still shown, to be mended.
    EXPECT_EQ(Narrow(LinesFromExclusionList(u"C:\\a.exe;b.exe")), "C:\\a.exe\r\nb.exe");
}

} // namespace
