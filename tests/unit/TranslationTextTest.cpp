// Keys, escapes, trimming, the limit, the write-back rule and the language-file path.
#include <gtest/gtest.h>

#include <string>

#include "translation/TranslationText.h"

using namespace translation;

namespace {

// For messages and for comparing plain ASCII paths: characters above 0xFF lose their high byte, so
// different texts could come out equal.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

TEST(TranslationText, KeyForms)
{
    EXPECT_EQ(FormatKey(1008, -1, -1), u"1008");
    EXPECT_EQ(FormatKey(110, 0, 0), u"110I0J0");
    EXPECT_EQ(FormatKey(110, 3, 1), u"110I3J1");
    EXPECT_EQ(FormatKey(5, 7, -1), u"5") << "only the list index selects the popup form";
    EXPECT_EQ(FormatKey(-2, -1, -1), u"-2");
}

TEST(TranslationText, EscapesBothWays)
{
    struct Case {
        std::u16string plain;
        std::u16string stored;
    };
    // Each row is checked in both directions. The path row shows that a lone backslash is stored
    // as it is, not doubled.
    const Case cases[] = {
        {u"two\nlines", u"two\\nlines"},
        {u"a\tb", u"a\\tb"},
        {u"\n\t\n", u"\\n\\t\\n"},
        {u"C:\\Pics", u"C:\\Pics"},
        {u"", u""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(Narrow(c.stored));
        EXPECT_EQ(EscapeForFile(c.plain), c.stored);
        EXPECT_EQ(UnescapeFromFile(c.stored), c.plain);
    }
    // A backslash followed by n is a line break wherever it stands, also in a path.
    EXPECT_EQ(UnescapeFromFile(u"C:\\new\\table"), u"C:\new\table");
    // Of the two backslashes the first stays, and the second joins the n to form the line break. A
    // backslash at the end or before another letter is kept unchanged.
    EXPECT_EQ(UnescapeFromFile(u"\\\\n"), u"\\\n");
    EXPECT_EQ(UnescapeFromFile(u"end\\"), u"end\\");
    EXPECT_EQ(UnescapeFromFile(u"\\x"), u"\\x");
}

// The order matters: an escaped break at the end becomes white space only once it is unescaped, so
// trimming first would leave it in. Leading white space is kept.
TEST(TranslationText, ShownTextIsUnescapedThenTrimmed)
{
    EXPECT_EQ(ShownText(u"Queue Images  \t"), u"Queue Images");
    EXPECT_EQ(ShownText(u"two\\n"), u"two") << "an escaped break at the end is white space too";
    EXPECT_EQ(ShownText(u"  lead"), u"  lead");
    EXPECT_EQ(ShownText(u" \r\n\v\f"), u"");
    EXPECT_EQ(ShownText(u"a\u00A0"), u"a\u00A0") << "only C white space is dropped";
}

TEST(TranslationText, LimitIs255Characters)
{
    // The length counts UTF-16 units; exactly 255 still passes uncut.
    EXPECT_EQ(CutToLimit(std::u16string(300, u'x')).size(), 255u);
    EXPECT_EQ(CutToLimit(std::u16string(255, u'x')).size(), 255u);
    EXPECT_EQ(CutToLimit(u"short"), u"short");
}

TEST(TranslationText, DefaultAndWriteBack)
{
    EXPECT_EQ(LookupDefault(u"1008", u"Queue Images", false), u"Queue Images");
    // The flag puts the key and a space in front of the default text.
    EXPECT_EQ(LookupDefault(u"1008", u"Queue Images", true), u"1008 Queue Images");

    struct Case {
        const char* name;
        std::u16string read;
        std::u16string fallback;
        bool writes;
    };
    // An entry is written when the text read is empty or equals the whole default. A missing entry
    // reads as its default, so equality is how it is recognised.
    const Case cases[] = {
        {"missing entry reads the default", u"Delete All", u"Delete All", true},
        {"empty entry", u"", u"Delete All", true},
        {"missing entry in the translator's mode", u"1023 Delete All", u"1023 Delete All", true},
        {"translation", u"Tout retirer", u"Delete All", false},
        {"leading part of the default is a translation", u"Delete", u"Delete All", false},
        {"longer than the default", u"Delete All!", u"Delete All", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NeedsWriteBack(c.read, c.fallback), c.writes);
    }
}

TEST(TranslationText, LanguageFilePath)
{
    struct Case {
        const char* name;
        std::u16string program;
        std::u16string language;
        const char16_t* path; // null: no file
    };
    // The program path is cut at its last dot, even one in a folder name, and the language and
    // .ini are appended. A language of two dots is harmless to the folder because it is glued to
    // Quillon_ and never forms a path component.
    const Case cases[] = {
        {"usual", u"C:\\Program Files\\Quillon\\Quillon.exe", u"fr", u"C:\\Program Files\\Quillon\\Quillon_fr.ini"},
        {"dotted folder", u"C:\\v1.2\\Quillon", u"de", u"C:\\v1_de.ini"},
        {"no dot", u"C:\\bin\\Quillon", u"de", u"C:\\bin\\Quillon_de.ini"},
        {"empty language", u"C:\\Quillon.exe", u"", nullptr},
        {"separator", u"C:\\Quillon.exe", u"..\\..\\Windows\\win", nullptr},
        {"forward slash", u"C:\\Quillon.exe", u"x/y", nullptr},
        {"stream or drive colon", u"C:\\Quillon.exe", u"fr:evil", nullptr},
        {"control character", u"C:\\Quillon.exe", u"fr\n", nullptr},
        {"dots alone stay in the folder", u"C:\\Quillon.exe", u"..", u"C:\\Quillon_...ini"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto path = LanguageFilePath(c.program, c.language);
        if (!c.path) {
            EXPECT_FALSE(path.has_value());
        } else {
            // Fatal, because the next line dereferences the optional.
            ASSERT_TRUE(path.has_value());
            EXPECT_EQ(Narrow(*path), Narrow(c.path));
        }
    }
}

} // namespace
