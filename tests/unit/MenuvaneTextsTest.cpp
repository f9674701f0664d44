// The text rules of the system-menu items: registry data as text, the template's stem and the
// guard against double items, the monitor number in the template, and the 127-character tip.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <string>

#include "menuvane/MenuTexts.h"

namespace {

TEST(MenuvaneTexts, RegistryDataEndsAtItsFirstZeroOrItsEnd)
{
    struct Case {
        const char* name;
        // Held as std::string because the data may contain zeros or lack a final one; its size is
        // passed along with its pointer.
        std::string data;
        size_t outSize;
        std::string text;
    };
    // The explicit lengths 8 and 7 keep the zero bytes in the data; built from the bare literal,
    // the string would stop at the first zero. With a buffer of 7, six characters and the
    // terminator fit, so "Always" is whole and "Always on top" is cut to it.
    const Case cases[] = {
        {"terminated", std::string("Tray me\0", 8), 64, "Tray me"},
        {"not terminated", "Tray me", 64, "Tray me"},
        {"zero inside", std::string("Tray\0me", 7), 64, "Tray"},
        {"empty data", "", 64, ""},
        {"cut to the buffer", "Always on top", 7, "Always"},
        {"exactly the buffer less one", "Always", 7, "Always"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[64];
        // The filler makes a missing terminator visible: the text read back would run on into the
        // x characters.
        std::memset(out, 'x', sizeof(out));
        menuvane::TextFromData(c.data.data(), c.data.size(), out, c.outSize);
        EXPECT_EQ(std::string(out), c.text);
    }
}

// The three characters are the placeholder and the space before it, but they are counted and not
// looked for. A template of fewer than three characters must give 0, since a plain size_t
// subtraction would wrap to a huge length.
TEST(MenuvaneTexts, TheStemIsTheTemplateLessItsLastThreeCharacters)
{
    struct Case {
        const char* name;
        const char* monitorTemplate;
        size_t stem;
    };
    const Case cases[] = {
        {"English", "Send to monitor %d", 15},  // "Send to monitor"
        {"French default", "Envoyer vers moniteur %d", 21},
        {"four characters", "ab%d", 1},
        {"three characters", " %d", 0},
        {"shorter", "%d", 0},
        {"empty", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::TemplateStemLength(c.monitorTemplate), c.stem);
    }
}

TEST(MenuvaneTexts, ContainmentOfTheGuard)
{
    struct Case {
        const char* name;
        const char* text;
        const char* needle;
        size_t length;
        bool contained;
    };
    // Just the first length characters of the needle are searched for, so the stem of 15 finds
    // "Send to monitor 2" although the template goes on with %d. Length 0 must match nothing,
    // unlike strstr, which finds an empty needle in any text; otherwise a template of "%d" would
    // seem present in every menu.
    const Case cases[] = {
        {"our monitor item", "Send to monitor 2", "Send to monitor %d", 15, true},
        {"a window's own last item", "&Close\tAlt+F4", "Send to monitor %d", 15, false},
        {"topmost text", "Always on top", "Always on top", 13, true},
        {"inside a longer text", "Keep Always on top now", "Always on top", 13, true},
        {"case matters", "always on top", "Always on top", 13, false},
        {"the empty stem matches nothing", "&Close\tAlt+F4", "%d", 0, false},
        {"empty text", "", "Always on top", 13, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(menuvane::ContainsText(c.text, c.needle, c.length), c.contained);
    }
}

TEST(MenuvaneTexts, TheMonitorNumberTakesThePlaceOfPercentD)
{
    struct Case {
        const char* name;
        const char* monitorTemplate;
        int number;
        size_t outSize;
        std::string text;
    };
    // The template is treated as data and not as a printf format: %s and %n are copied as they
    // stand, because no arguments exist for them. Just %% and the first %d are replaced. With a
    // buffer of 11, ten characters remain, so "Monitor 12345" ends as "Monitor 12". INT_MIN is
    // listed because its positive value does not fit an int.
    const Case cases[] = {
        {"English", "Send to monitor %d", 2, 64, "Send to monitor 2"},
        {"French default", "Envoyer vers moniteur %d", 1, 64, "Envoyer vers moniteur 1"},
        {"number first", "%d. Bildschirm", 12, 64, "12. Bildschirm"},
        {"no placeholder", "Move", 3, 64, "Move"},
        {"only the first placeholder", "%d of %d", 2, 64, "2 of %d"},
        {"doubled percent is one percent", "100%% on %d", 2, 64, "100% on 2"},
        {"other directives stay text", "%s%s%n %d", 2, 64, "%s%s%n 2"},
        {"percent at the end", "Monitor %d %", 2, 64, "Monitor 2 %"},
        {"negative number", "M%d", -5, 64, "M-5"},
        {"smallest int", "%d", INT_MIN, 64, "-2147483648"},
        {"cut to the buffer", "Send to monitor %d", 2, 8, "Send to"},
        {"cut inside the number", "Monitor %d", 12345, 11, "Monitor 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char out[64];
        std::memset(out, 'x', sizeof(out));
        menuvane::FormatMonitorText(c.monitorTemplate, c.number, out, c.outSize);
        EXPECT_EQ(std::string(out), c.text);
    }
}

// The lead-byte ranges of Shift-JIS. In the pair used below, 0x82 is a lead byte and 0xA0 is not.
bool ShiftJisLead(unsigned char byte) { return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC); }

TEST(MenuvaneTexts, TheTipIsTheTitleCutTo127Characters)
{
    struct Case {
        const char* name;
        std::string title;
        // Tells whether a byte starts a two-byte character; the rows for single-byte text pass
        // null.
        bool (*lead)(unsigned char);
        std::string tip;
    };
    const std::string a127(127, 'a');
    // 63 pairs make 126 bytes, so one more single-byte character, before or after them, fills the
    // 127 exactly.
    const std::string pairs63 = [] {
        std::string s;
        for (int i = 0; i < 63; ++i)
            s += "\x82\xA0";
        return s;
    }();
    // The lengths 126, 127 and 128 stand on both sides of the limit. In the lone lead byte row the
    // terminator follows 0x82 directly, so a step of two bytes would jump over the end of the
    // title; the expected tip keeps the byte and stops there.
    const Case cases[] = {
        {"short", "Notepad", nullptr, "Notepad"},
        {"empty", "", nullptr, ""},
        {"126", std::string(126, 'a'), nullptr, std::string(126, 'a')},
        {"127", a127, nullptr, a127},
        {"128", a127 + "b", nullptr, a127},
        {"254", std::string(254, 'c'), nullptr, std::string(127, 'c')},
        {"double-byte pair at the cut is left out whole", "a" + pairs63 + "\x82\xA0", ShiftJisLead,
         "a" + pairs63},
        {"pairs that fit stay", pairs63 + "z", ShiftJisLead, pairs63 + "z"},
        {"a lone lead byte at the end stays", "abc\x82", ShiftJisLead, "abc\x82"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        char tip[menuvane::kTipBufferSize];
        std::memset(tip, 'x', sizeof(tip));
        menuvane::TipFromTitle(c.title.c_str(), c.lead, tip);
        EXPECT_EQ(std::string(tip), c.tip);
        // The limit counts bytes, not characters, and leaves the terminator out.
        EXPECT_LE(std::strlen(tip), 127u);
    }
}

} // namespace
