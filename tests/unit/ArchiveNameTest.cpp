// Item names and times of update packages: decoding, making safe, refusing, the extended timestamp.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "updater/ArchiveName.h"
#include "updater/ArchiveTimes.h"

using namespace updater;

namespace {

std::string Printable(const std::u16string& text)
{
    std::string out;
    for (char16_t c : text) {
        if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            // The escape is six characters and a terminator: a char16_t has at most four hex
            // digits, so 12 bytes suffice.
            char hex[12];
            snprintf(hex, sizeof hex, "\\u%04X", static_cast<unsigned>(c));
            out += hex;
        }
    }
    return out;
}

struct SafeCase {
    const char* name;
    std::u16string stored;
    std::u16string expected;
};

TEST(ArchiveName, MakeSafe)
{
    // Both slashes count as separators and come out as backslashes. A parent step drops all that
    // stands before it, not just one folder: "a/b/../c" gives "c", not "a\c". Drives are taken off
    // the front repeatedly, also one that only reaches the front through a parent step, as in
    // "a/../C:/x". A digit is no drive letter, so "1:/x" keeps its colon here and is left for
    // IsAllowedArchiveName to refuse.
    const SafeCase cases[] = {
        {"plain", u"Quillon.exe", u"Quillon.exe"},
        {"subfolder", u"lang/Quillon_fr.ini", u"lang\\Quillon_fr.ini"},
        {"parent steps", u"..\\..\\Windows\\x.dll", u"Windows\\x.dll"},
        {"absolute Unix path", u"/abs/path/x.dll", u"abs\\path\\x.dll"},
        {"drive", u"C:\\x.dll", u"x.dll"},
        {"drive without separator", u"C:x.dll", u"x.dll"},
        {"two drives", u"C:D:\\x", u"x"},
        {"parent step in the middle", u"a/b/../c", u"c"},
        {"parent step then drive", u"a/../C:/x", u"x"},
        {"UNC", u"\\\\server\\share\\x", u"server\\share\\x"},
        {"mixed separators", u"/\\/x", u"x"},
        {"trailing parent step", u"a/..", u""},
        {"only parent steps", u"../../..", u""},
        {"dots in a name stay", u"a..b/x", u"a..b\\x"},
        {"three dots is a name", u".../x", u"...\\x"},
        {"folder item", u"lang/", u"lang\\"},
        {"empty", u"", u""},
        {"drive letter lower case", u"z:/x", u"x"},
        {"not a drive", u"1:/x", u"1:\\x"},
    };
    for (const SafeCase& c : cases)
        EXPECT_EQ(Printable(MakeSafeArchiveName(c.stored)), Printable(c.expected)) << c.name;
}

// The input is a name in the form MakeSafeArchiveName returns, with backslashes and without parent
// steps or leading drives; this second stage only accepts or refuses and changes nothing.
struct AllowedCase {
    const char* name;
    std::u16string safe;
    bool expected;
};

TEST(ArchiveName, Allowed)
{
    // Device names are compared as a whole path step, without regard to case and without the
    // extension: "con.txt" and "a\nul" are refused, while COM10 and CONSOLE pass. The length limit
    // includes 260. The control character literal is split because "\x01b" would be read as the
    // single character 0x1B.
    const AllowedCase cases[] = {
        {"program", u"Quillon.exe", true},
        {"language file", u"Quillon_fr.ini", true},
        {"subfolder", u"Windows\\x.dll", true},
        {"folder item", u"lang\\", true},
        {"current folder step", u".\\x", true},
        {"empty", u"", false},
        {"folder itself", u".", false},
        {"folder itself with separator", u".\\", false},
        {"colon left after a digit", u"1:\\x", false},
        {"alternate data stream", u"x.txt:evil", false},
        {"control character", u"a\x01" u"b", false},
        {"line break", u"a\nb", false},
        {"delete character", u"a\x7F", false},
        {"wildcard", u"*.exe", false},
        {"question mark", u"?\\x", false},
        {"pipe", u"a|b", false},
        {"quote", u"a\"b", false},
        {"angle bracket", u"a<b", false},
        {"trailing dot", u"Quillon.exe.", false},
        {"trailing blank", u"Quillon.exe ", false},
        {"three dots", u"...\\x", false},
        {"CON", u"CON", false},
        {"con with extension", u"con.txt", false},
        {"NUL in a subfolder", u"a\\nul", false},
        {"AUX folder", u"AUX\\x", false},
        {"COM1", u"COM1.dll", false},
        {"lpt9", u"lpt9", false},
        {"COM superscript one", u"COM\u00B9", false},
        {"CONOUT$", u"CONOUT$", false},
        {"device name with blank before the dot", u"PRN .txt", false},
        {"COM10 is a name", u"COM10", true},
        {"CONSOLE is a name", u"CONSOLE.txt", true},
        {"LPT is a name", u"LPT", true},
        {"non-ASCII", u"\u00E9t\u00E9.ini", true},
        {"260 characters", std::u16string(260, u'a'), true},
        {"261 characters", std::u16string(261, u'a'), false},
    };
    for (const AllowedCase& c : cases)
        EXPECT_EQ(IsAllowedArchiveName(c.safe), c.expected) << c.name << ": " << Printable(c.safe);
}

// Covers the whole path from stored bytes to usable name: decode UTF-8, make safe, then refuse. An
// empty result stands both for a refused name and for one of which nothing was left.
struct ItemNameCase {
    const char* name;
    std::string stored;
    std::u16string expected;
};

TEST(ArchiveName, ItemName)
{
    // The order of the stages shows in the results. "a/b:c" becomes "a\b:c", whose colon is not at
    // the front and so gets the name refused; "C:x:y" loses "C:" and then "x:", which leads by
    // then. The overlong bytes C0 AF decode to two replacement characters instead of a slash, so
    // they cannot form a path step.
    const ItemNameCase cases[] = {
        {"UTF-8 accent", "Quillon_fran\xC3\xA7" "ais.ini", u"Quillon_fran\u00E7ais.ini"},
        {"UTF-8 outside the BMP", "\xF0\x9F\x98\x80.txt", u"\U0001F600.txt"},
        {"hostile parent steps", "..\\..\\Windows\\x.dll", u"Windows\\x.dll"},
        {"hostile absolute", "/abs/path/x.dll", u"abs\\path\\x.dll"},
        {"hostile drive", "C:\\x.dll", u"x.dll"},
        {"every leading drive goes", "C:x:y", u"y"},
        {"stream after made safe", "a/b:c", u""},
        {"device", "../nul", u""},
        {"overlong slash is not a separator", "\xC0\xAF" "x", u"\uFFFD\uFFFDx"},
        {"overlong dot is not a dot", "\xC0\xAE\xC0\xAE/x", u"\uFFFD\uFFFD\uFFFD\uFFFD\\x"},
        {"nothing left", "../..", u""},
    };
    for (const ItemNameCase& c : cases)
        EXPECT_EQ(Printable(ArchiveItemName(c.stored)), Printable(c.expected)) << c.name;
}

struct Utf8Case {
    const char* name;
    std::string bytes;
    std::u16string expected;
};

TEST(ArchiveName, DecodeUtf8)
{
    // A broken sequence gives one U+FFFD for the bytes that had the right form, so E2 82 yields
    // one and not two. A byte that does not continue the sequence is not swallowed: E2 followed by
    // "a" keeps the "a".
    const Utf8Case cases[] = {
        {"ASCII", "abc", u"abc"},
        {"two bytes", "\xC3\xA9", u"\u00E9"},
        {"three bytes", "\xE2\x82\xAC", u"\u20AC"},
        {"four bytes", "\xF0\x90\x80\x80", u"\U00010000"},
        {"truncated", "\xE2\x82", u"\uFFFD"},
        {"stray continuation", "\x80" "a", u"\uFFFDa"},
        {"encoded surrogate", "\xED\xA0\x80", u"\uFFFD"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", u"\uFFFD"},
        {"invalid lead", "\xFF" "a", u"\uFFFDa"},
        {"continuation missing mid-sequence", "\xE2" "a", u"\uFFFDa"},
    };
    for (const Utf8Case& c : cases)
        EXPECT_EQ(Printable(DecodeUtf8Name(c.bytes)), Printable(c.expected)) << c.name;
}

// Builds one extra field: id and data size as two bytes each, low byte first, then the data.
// Field(0x000A, {1}) gives 0A 00 01 00 01. The size is taken from the data, so a field with a
// wrong size has to be written out byte by byte.
std::vector<uint8_t> Field(uint16_t id, std::vector<uint8_t> data)
{
    std::vector<uint8_t> out = {static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                                static_cast<uint8_t>(data.size()), static_cast<uint8_t>(data.size() >> 8)};
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

// The cast to unsigned keeps the bit pattern of times before 1970: -86400 is 0xFFFEAE80 and gives
// 80 AE FE FF.
std::vector<uint8_t> Le32(int32_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8), static_cast<uint8_t>(u >> 16),
            static_cast<uint8_t>(u >> 24)};
}

// Joins the parts in the order given. A part written {7} is a vector holding the one byte 7, not
// seven bytes, because the initializer-list constructor is preferred.
std::vector<uint8_t> Cat(std::initializer_list<std::vector<uint8_t>> parts)
{
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

// An empty optional means that the time is absent, which differs from a stored time of 0.
struct TimesCase {
    const char* name;
    std::vector<uint8_t> extra;
    std::optional<int64_t> modified, accessed, created;
};

TEST(ArchiveTimes, ExtendedTimestamp)
{
    // The first data byte holds flags: 1 modified, 2 accessed, 4 created. The times follow in that
    // order without gaps, so flags 6 with 5 and 6 give accessed 5 and created 6. A flag whose four
    // bytes are missing yields no time. The overrunning field claims 0x20 bytes where one follows,
    // and nothing is read from it.
    const TimesCase cases[] = {
        {"none", {}, {}, {}, {}},
        {"local header, all three", Field(0x5455, Cat({{7}, Le32(1000), Le32(2000), Le32(3000)})), 1000, 2000, 3000},
        {"central copy: flags say three, bytes hold one", Field(0x5455, Cat({{7}, Le32(1000)})), 1000, {}, {}},
        {"modification only", Field(0x5455, Cat({{1}, Le32(1600000000)})), 1600000000, {}, {}},
        {"access and creation", Field(0x5455, Cat({{6}, Le32(5), Le32(6)})), {}, 5, 6},
        {"before 1970", Field(0x5455, Cat({{1}, Le32(-86400)})), -86400, {}, {}},
        {"after another field", Cat({Field(0x000A, {1, 2, 3, 4}), Field(0x5455, Cat({{1}, Le32(42)}))}), 42, {}, {}},
        {"field overruns the extra data", Cat({Field(0x000A, {1}), {0x55, 0x54, 0x20, 0x00, 1}}), {}, {}, {}},
        {"empty timestamp field", Field(0x5455, {}), {}, {}, {}},
        {"short time", Field(0x5455, {1, 2, 3}), {}, {}, {}},
        {"header cut", {0x55, 0x54, 5}, {}, {}, {}},
    };
    for (const TimesCase& c : cases) {
        // For the case without extra data the pointer may be null with size 0, so the parser has
        // to go by the size.
        const ExtendedTimes t = ParseExtendedTimestamp(c.extra.data(), c.extra.size());
        EXPECT_EQ(t.modified, c.modified) << c.name;
        EXPECT_EQ(t.accessed, c.accessed) << c.name;
        EXPECT_EQ(t.created, c.created) << c.name;
    }
}

TEST(ArchiveTimes, UnixTimeToFileTime)
{
    // File times count 100 ns steps from 1601, which lies 11644473600 seconds before 1970. One
    // second is 10000000 steps, and a negative time counts back from the 1970 value.
    EXPECT_EQ(UnixTimeToFileTime(0), 116444736000000000ULL);
    EXPECT_EQ(UnixTimeToFileTime(1), 116444736010000000ULL);
    // 2001-09-09 01:46:40 UTC.
    EXPECT_EQ(UnixTimeToFileTime(1000000000), 126444736000000000ULL);
    EXPECT_EQ(UnixTimeToFileTime(-1), 116444735990000000ULL);
}

} // namespace
