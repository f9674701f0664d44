// The language digests a release's program carries: the text the build writes, and the look-up.
#include <gtest/gtest.h>

#include <string>

#include "updater/LanguageDigests.h"

using updater::DigestNamedFor;
using updater::ParseLanguageDigests;

namespace {

// 64 digits for 32 bytes. Both halves spell the same 16 bytes, the first with small letters and
// the second with capitals, so the look-up test can compare the two cases.
const std::string kHexA = "00112233445566778899aabbccddeeff00112233445566778899AABBCCDDEEFF";
const std::string kHexB = std::string(64, 'f');

struct DigestTextCase {
    const char* name;
    std::string text;
    int names;  // how many files the text names; -1: unreadable
};

TEST(LanguageDigests, TextAsTheBuildWritesIt)
{
    // A line is 64 hexadecimal digits, exactly two spaces, a bare file name and a line end, LF or
    // CR LF. A single bad line makes the whole text unreadable rather than being skipped. The last
    // case repeats a name in other capitals, which counts as the same name because look-ups ignore
    // case.
    const DigestTextCase cases[] = {
        {"empty names nothing", "", 0},
        {"one line", kHexA + "  Quillon_fr.ini\n", 1},
        {"two lines", kHexA + "  Quillon_de.ini\n" + kHexB + "  Quillon_fr.ini\n", 2},
        {"CR LF lines", kHexA + "  Quillon_de.ini\r\n" + kHexB + "  Quillon_fr.ini\r\n", 2},
        {"last line without its end", kHexA + "  Quillon_fr.ini", -1},
        {"one space", kHexA + " Quillon_fr.ini\n", -1},
        {"binary mark of sha256sum", kHexA + " *Quillon_fr.ini\n", -1},
        {"short digest", kHexA.substr(2) + "  Quillon_fr.ini\n", -1},
        {"not hexadecimal", std::string(63, '0') + "g  Quillon_fr.ini\n", -1},
        {"no name", kHexA + "  \n", -1},
        {"name with a folder", kHexA + "  lang\\Quillon_fr.ini\n", -1},
        {"name with a slash", kHexA + "  ../Quillon_fr.ini\n", -1},
        {"name with a stream", kHexA + "  Quillon_fr.ini:x\n", -1},
        {"name with a space", kHexA + "  Quillon fr.ini\n", -1},
        {"parent folder", kHexA + "  ..\n", -1},
        {"empty line", kHexA + "  Quillon_fr.ini\n\n", -1},
        {"same name twice", kHexA + "  Quillon_fr.ini\n" + kHexB + "  QUILLON_FR.INI\n", -1},
    };
    for (const DigestTextCase& c : cases) {
        const auto digests = ParseLanguageDigests(c.text);
        // Maps an unreadable text to -1, which keeps it apart from an empty text that reads well
        // and names 0 files.
        EXPECT_EQ(digests ? static_cast<int>(digests->size()) : -1, c.names) << c.name;
    }
}

TEST(LanguageDigests, DigestIsFoundByNameWhateverItsCase)
{
    const auto digests = ParseLanguageDigests(kHexA + "  Quillon_de.ini\n" + kHexB + "  Quillon_fr.ini\n");
    ASSERT_TRUE(digests);
    const auto fr = DigestNamedFor(*digests, u"quillon_FR.ini");
    ASSERT_TRUE(fr);
    // The second line's digest is all 0xFF, so this also shows that the look-up did not stop at
    // the first entry.
    EXPECT_EQ((*fr)[0], 0xFF);
    const auto de = DigestNamedFor(*digests, u"Quillon_de.ini");
    ASSERT_TRUE(de);
    // Both cases of hexadecimal digits read alike.
    EXPECT_EQ((*de)[0], 0x00);
    // Byte 9 comes from "99", byte 10 from the small "aa" and byte 26, the same place in the
    // second half, from "AA".
    EXPECT_EQ((*de)[9], 0x99);
    EXPECT_EQ((*de)[10], 0xAA);
    EXPECT_EQ((*de)[26], 0xAA);
    EXPECT_EQ((*de)[31], 0xFF);
    // The whole name must match: an unknown language, a longer name that begins with a known one
    // and an empty name all find nothing.
    EXPECT_FALSE(DigestNamedFor(*digests, u"Quillon_it.ini"));
    EXPECT_FALSE(DigestNamedFor(*digests, u"Quillon_fr.ini.bak"));
    EXPECT_FALSE(DigestNamedFor(*digests, u""));
}

} // namespace
