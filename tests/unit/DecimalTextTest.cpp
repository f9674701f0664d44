// Decimal text of edit controls: what dialog data exchange accepts and rejects.
#include <gtest/gtest.h>

#include <optional>

#include "platform/DecimalText.h"

using platform::FormatDecimal;
using platform::ParseSignedDecimal;
using platform::ParseUnsignedDecimal;

namespace {

// One row of the table. The name serves only to label a failure; an empty expected means the text
// must be refused, which is a different result from reading it as 0.
struct SignedCase {
    const char* name;
    std::u16string text;
    std::optional<int32_t> expected;
};

TEST(DecimalText, SignedParsing)
{
    // The limits come in pairs: 2147483647 is accepted and 2147483648 refused, -2147483648
    // accepted and -2147483649 refused. The "far too large" row does not fit 64 bits either, so a
    // parser that merely adds up in a wider type would wrap before its range check.
    const SignedCase cases[] = {
        {"plain", u"42", 42},
        {"zero", u"0", 0},
        {"negative", u"-17", -17},
        {"plus sign", u"+5", 5},
        {"blanks around", u" \t12 ", 12},
        {"empty", u"", std::nullopt},
        {"blanks only", u"   ", std::nullopt},
        {"sign only", u"-", std::nullopt},
        {"letters", u"abc", std::nullopt},
        {"trailing letters", u"12a", std::nullopt},
        {"inner blank", u"1 2", std::nullopt},
        {"largest", u"2147483647", INT32_MAX},
        {"smallest", u"-2147483648", INT32_MIN},
        {"too large", u"2147483648", std::nullopt},
        {"too small", u"-2147483649", std::nullopt},
        {"far too large", u"99999999999999999999999", std::nullopt},
        {"leading zeros", u"0007", 7},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseSignedDecimal(c.text), c.expected);
    }
}

struct UnsignedCase {
    const char* name;
    std::u16string text;
    std::optional<uint32_t> expected;
};

TEST(DecimalText, UnsignedParsing)
{
    // A minus sign is refused whatever follows it, so "-0" gives nothing although its value would
    // fit; a plus sign is accepted.
    const UnsignedCase cases[] = {
        {"plain", u"100", 100u},
        {"plus sign", u"+3", 3u},
        {"minus sign", u"-5", std::nullopt},
        {"minus zero", u"-0", std::nullopt},
        {"empty", u"", std::nullopt},
        {"largest", u"4294967295", UINT32_MAX},
        {"too large", u"4294967296", std::nullopt},
        {"letters", u"x1", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ParseUnsignedDecimal(c.text), c.expected);
    }
}

TEST(DecimalText, FormattingRoundTrips)
{
    // INT32_MIN is the hard value here, as its magnitude 2147483648 has no positive int32_t.
    for (int32_t value : {0, 1, -1, 88, 1234567, INT32_MAX, INT32_MIN}) {
        SCOPED_TRACE(value);
        EXPECT_EQ(ParseSignedDecimal(FormatDecimal(value)), value);
    }
    // The round trip would still pass if both directions shared one mistake, so these lines pin
    // the exact text.
    EXPECT_EQ(FormatDecimal(INT32_MIN), u"-2147483648");
    // Taken as signed, these bits would print as "-1".
    EXPECT_EQ(FormatDecimal(UINT32_MAX), u"4294967295");
    EXPECT_EQ(FormatDecimal(uint32_t{0}), u"0");
}

} // namespace
