// Decimal text: strict parsing with range checks for edit controls, loose reading, formatting.
#include "platform/DecimalText.h"

namespace platform {
namespace {

// Turns edit text into 32-bit integers and back. Both parsers pass their limit to ParseMagnitude,
// which checks the whole text and hands back sign and magnitude separately, and then narrow the
// 64-bit result to their own type. Both formatters go through FormatMagnitude, which takes the
// sign apart from an unsigned value.
bool IsBlank(char16_t c) { return c == u' ' || c == u'\t'; }
bool IsDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// The blanks C's strtol skips, which the loose reading of stored numbers keeps.
bool IsCSpace(char16_t c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r';
}

// Parses [blanks][sign]digits[blanks]; the magnitude is capped just above `limit` so that
// overflow is detected without wrapping.
bool ParseMagnitude(std::u16string_view text, bool allowMinus, uint64_t limit, bool& negative,
                    uint64_t& magnitude)
{
    size_t i = 0;
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        if (negative && !allowMinus)
            return false;
        ++i;
    }
    size_t digits = 0;
    magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i, ++digits) {
        magnitude = magnitude * 10 + static_cast<uint64_t>(text[i] - u'0');
        // Tested after every digit, so the next multiplication starts from at most `limit` and
        // cannot wrap uint64_t, however long the text.
        if (magnitude > limit)
            return false;
    }
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    // Refuses a lone "+" for having no digits, and "12a" or "1 2" for what is left over.
    return digits > 0 && i == text.size();
}

template <class Unsigned>
std::u16string FormatMagnitude(Unsigned magnitude, bool negative)
{
    std::u16string digits;
    // The body runs once even for zero, which gives "0" and not an empty text.
    do {
        digits.insert(digits.begin(), static_cast<char16_t>(u'0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        digits.insert(digits.begin(), u'-');
    return digits;
}

} // namespace

std::optional<int32_t> ParseSignedDecimal(std::u16string_view text)
{
    bool negative = false;
    uint64_t magnitude = 0;
    // The limit is one above INT32_MAX to let "-2147483648" through; the next check refuses that
    // magnitude without a minus.
    if (!ParseMagnitude(text, true, 2147483648ull, negative, magnitude))
        return std::nullopt;
    if (!negative && magnitude > 2147483647ull)
        return std::nullopt;
    const int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
    return static_cast<int32_t>(value);
}

std::optional<uint32_t> ParseUnsignedDecimal(std::u16string_view text)
{
    bool negative = false;
    uint64_t magnitude = 0;
    if (!ParseMagnitude(text, false, 4294967295ull, negative, magnitude))
        return std::nullopt;
    return static_cast<uint32_t>(magnitude);
}

int32_t ReadLeadingDecimal(std::u16string_view text)
{
    size_t i = 0;
    while (i < text.size() && IsCSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t magnitude = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        if (magnitude <= 2147483648ll)
            magnitude = magnitude * 10 + (text[i] - u'0');
    }
    int64_t value = negative ? -magnitude : magnitude;
    if (value > INT32_MAX)
        value = INT32_MAX;
    if (value < INT32_MIN)
        value = INT32_MIN;
    return static_cast<int32_t>(value);
}

std::u16string FormatDecimal(int32_t value)
{
    // Widened first, since negating INT32_MIN overflows int32_t.
    const int64_t wide = value;
    return FormatMagnitude(static_cast<uint64_t>(wide < 0 ? -wide : wide), wide < 0);
}

std::u16string FormatDecimal(uint32_t value) { return FormatMagnitude(value, false); }

} // namespace platform
