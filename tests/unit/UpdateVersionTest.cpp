// Version texts of the updater: digits, the order of two versions, the local version, the server's bytes.
#include <gtest/gtest.h>

#include <string>

#include "updater/UpdateVersion.h"

using updater::CompareVersions;
using updater::FormatFileVersion;
using updater::IsDigits;
using updater::VersionBytes;

namespace {

// Runs tables of version texts through the updater's functions and names the failing row.
// CompareVersions gives 1, 0 or -1 for the order, -21 when the first text is malformed and -22
// when the second is. The last test chains the steps of an update check: VersionBytes takes the
// text out of the server's bytes, it is widened, and only a comparison of exactly 1 is an offer,
// so equal, older and malformed texts all count as none. Narrow is faithful for ASCII only.
std::string Narrow(const std::u16string& text) { return std::string(text.begin(), text.end()); }

struct DigitsCase {
    const char* name;
    std::u16string text;
    bool expected;
};

TEST(UpdateVersion, IsDigits)
{
    // An empty text passes, since it holds no character that is not a digit; a caller that needs a
    // number has to rule it out separately. The fullwidth digit fails although Unicode classes it
    // as a digit.
    const DigitsCase cases[] = {
        {"empty", u"", true},
        {"one digit", u"7", true},
        {"all digits", u"0123456789", true},
        {"letter", u"1a", false},
        {"blank", u"1 ", false},
        {"dot", u"1.0", false},
        {"minus", u"-1", false},
        {"fullwidth digit", u"\uFF11", false},
        {"line break", u"14\n", false},
    };
    for (const DigitsCase& c : cases)
        EXPECT_EQ(IsDigits(c.text), c.expected) << c.name << ": \"" << Narrow(c.text) << "\"";
}

struct CompareCase {
    const char* name;
    std::u16string a;
    std::u16string b;
    int expected;
};

TEST(UpdateVersion, CompareVersions)
{
    // Fields compare as numbers, a missing one as zero: 1.10 against 1.9 ties on 1, then 10 beats
    // 9. A field may exceed 32 bits: 4294967296 would wrap to 0 there and lose to 4294967295. Dots
    // in a row separate once, so 1.2..3.4.5 has the fields 1, 2, 3, 4, 5, one more than the four
    // allowed, and gives -21. The first text is judged first, so two malformed ones give -21.
    const CompareCase cases[] = {
        {"equal four fields", u"1.0.13.0", u"1.0.13.0", 0},
        {"missing field is zero", u"1.0.13", u"1.0.13.0", 0},
        {"newer third field", u"1.0.14", u"1.0.13.0", 1},
        {"older third field", u"1.0.12.9", u"1.0.13.0", -1},
        {"numeric, not textual", u"1.10", u"1.9", 1},
        {"first field decides", u"2.0", u"1.99.99.99", 1},
        {"fourth field", u"1.0.0.1", u"1.0", 1},
        {"leading zeros", u"01.002", u"1.2", 0},
        {"one field", u"3", u"2.9.9.9", 1},
        {"double dot is one separator", u"1..2", u"1.2", 0},
        {"dots at the ends", u".1.2.", u"1.2", 0},
        {"beyond 32 bits", u"1.4294967296", u"1.4294967295", 1},
        {"very long fields", u"1.0000000000000000000000000000009", u"1.8", 1},
        {"a has five fields", u"1.0.0.0.1", u"1.0", -21},
        {"a has a line break", u"1.0.14.0\n", u"1.0.13.0", -21},
        {"a has CRLF", u"1.0.14.0\r\n", u"1.0.13.0", -21},
        {"a has a blank", u" 1.0.14", u"1.0.13.0", -21},
        {"a is empty", u"", u"1.0", -21},
        {"a is only dots", u"...", u"1.0", -21},
        {"a is an error page", u"<html><body>404</body></html>", u"1.0", -21},
        {"b malformed", u"1.0", u"1.x", -22},
        {"b empty", u"1.0", u"", -22},
        {"both malformed reports a", u"x", u"y", -21},
        {"five fields with dots collapsed", u"1.2..3.4.5", u"1", -21},
    };
    for (const CompareCase& c : cases)
        EXPECT_EQ(CompareVersions(c.a, c.b), c.expected)
            << c.name << ": \"" << Narrow(c.a) << "\" against \"" << Narrow(c.b) << "\"";
}

TEST(UpdateVersion, CompareVersionsIsAntisymmetric)
{
    // Every text also meets itself, where only 0 equals its own negative. The list must hold
    // well-formed versions: a malformed one would give -21 on one side and -22 on the other, which
    // are not opposites.
    const std::u16string versions[] = {u"1", u"1.0.0.1", u"1.0.13", u"1.0.14.0", u"1.9", u"1.10", u"2"};
    for (const auto& a : versions)
        for (const auto& b : versions)
            EXPECT_EQ(CompareVersions(a, b), -CompareVersions(b, a)) << Narrow(a) << " / " << Narrow(b);
}

struct FormatCase {
    const char* name;
    uint32_t ms;
    uint32_t ls;
    std::u16string expected;
};

TEST(UpdateVersion, FormatFileVersion)
{
    // Each value packs two 16-bit fields, the high word first: 0x00010000 is 1 and 0, 0x000D0000
    // is 13 and 0, together 1.0.13.0. When ls is zero and ms is not, just the first two fields are
    // written. Both zero give an empty text, which CompareVersions rejects as malformed.
    const FormatCase cases[] = {
        {"all four fields", 0x00010000, 0x000D0000, u"1.0.13.0"},
        {"only the most significant word", 0x00020001, 0, u"2.1"},
        {"zero major", 0x00000005, 0, u"0.5"},
        {"least significant word alone", 0, 0x00000001, u"0.0.0.1"},
        {"largest fields", 0xFFFFFFFF, 0xFFFFFFFF, u"65535.65535.65535.65535"},
        {"nothing", 0, 0, u""},
    };
    for (const FormatCase& c : cases)
        EXPECT_EQ(Narrow(FormatFileVersion(c.ms, c.ls)), Narrow(c.expected)) << c.name;
}

TEST(UpdateVersion, VersionBytesStopAtTheFirstNul)
{
    // These arrays have no terminator beyond the NULs listed, so where there is none the given
    // length has to end the text.
    const char withNul[] = {'1', '.', '2', '\0', 'x', 'y'};
    EXPECT_EQ(VersionBytes(withNul, sizeof withNul), "1.2");
    const char withoutNul[] = {'1', '.', '0', '.', '1', '4'};
    EXPECT_EQ(VersionBytes(withoutNul, sizeof withoutNul), "1.0.14");
    const char leadingNul[] = {'\0', '1'};
    EXPECT_EQ(VersionBytes(leadingNul, sizeof leadingNul), "");
    EXPECT_EQ(VersionBytes(nullptr, 0), "");
}

struct ServerTextCase {
    const char* name;
    std::string bytes;  // the body as the server sends it
    bool offered;       // newer than the running 1.0.13.0
};

// The server's text as the update check takes it: the whitespace around it dropped, the strict
// grammar inside.
TEST(UpdateVersion, ServerTextWithWhitespaceAroundIsOffered)
{
    // The row with a NUL needs its explicit length: 8 version characters, CR, LF, the NUL and 7
    // letters make 18. Built from the literal alone, the string would end before the NUL and the
    // row would not test the cut.
    const ServerTextCase cases[] = {
        {"bare", "1.0.14.0", true},
        {"CR LF after", "1.0.14.0\r\n", true},
        {"LF after", "1.0.14.0\n", true},
        {"two line breaks after", "1.0.14.0\n\n", true},
        {"spaces around", "  1.0.14.0  ", true},
        {"tabs around", "\t1.0.14.0\t", true},
        {"all four around", " \t\r\n1.0.14.0\r\n\t ", true},
        {"line break, then NUL and more", std::string("1.0.14.0\r\n\0garbage", 18), true},
        {"equal with a line break", "1.0.13.0\r\n", false},
        {"space inside", "1.0. 14.0", false},
        {"tab inside", "1.0.\t14", false},
        {"line break inside", "1.0\r\n.14", false},
        {"trailing garbage", "1.0.14.0x", false},
        {"garbage after the line break", "1.0.14.0\r\nx", false},
        {"second line", "1.0.14.0\n1.0.15.0\n", false},
        {"vertical tab is not whitespace here", "1.0.14.0\v", false},
        {"non-breaking space", "1.0.14.0\xA0", false},
        {"only whitespace", " \r\n\t", false},
        {"empty", "", false},
    };
    for (const ServerTextCase& c : cases) {
        // The outer whitespace has to be gone after this call, because CompareVersions answers -21
        // to a text with a line break or blank in it.
        const std::string_view text = VersionBytes(c.bytes.data(), c.bytes.size());
        const std::u16string wide(text.begin(), text.end());
        EXPECT_EQ(CompareVersions(wide, u"1.0.13.0") == 1, c.offered)
            << c.name << ": taken as \"" << std::string(text) << "\"";
    }
}

} // namespace
