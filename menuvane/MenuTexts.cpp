// Text rules of the system-menu items.
#include "menuvane/MenuTexts.h"

#include <cstring>

namespace menuvane {

void TextFromData(const char* data, std::size_t size, char* out, std::size_t outSize)
{
    std::size_t length = 0;
    while (length < size && data[length] != '\0')
        ++length;
    // One byte stays free for the zero: with outSize 4, "abcdef" becomes "abc".
    if (length > outSize - 1)
        length = outSize - 1;
    std::memcpy(out, data, length);
    out[length] = '\0';
}

std::size_t TemplateStemLength(const char* monitorTemplate)
{
    const std::size_t length = std::strlen(monitorTemplate);
    // "Envoyer vers moniteur %d" has 24 characters, so the stem is the first 21, "Envoyer vers
    // moniteur".
    return length > 3 ? length - 3 : 0;
}

bool ContainsText(const char* text, const char* needle, std::size_t needleLength)
{
    if (needleLength == 0)
        return false;
    const std::size_t textLength = std::strlen(text);
    // The sum is compared, not textLength - needleLength, which would wrap around for a needle
    // longer than the text.
    for (std::size_t start = 0; start + needleLength <= textLength; ++start) {
        if (std::memcmp(text + start, needle, needleLength) == 0)
            return true;
    }
    return false;
}

void FormatMonitorText(const char* monitorTemplate, int number, char* out, std::size_t outSize)
{
    // The digits of the number, most significant first; INT_MIN has no positive twin, so the
    // digits come from the negative side.
    char digits[16];
    std::size_t digitCount = 0;
    {
        char reversed[16];
        std::size_t n = 0;
        int rest = number;
        // Runs at least once so that 0 gives "0". For -12 the remainders are -2 and -1, stored as
        // "21"; the sign and the reversed copy then make "-12".
        do {
            const int digit = rest % 10;
            reversed[n++] = static_cast<char>('0' + (digit < 0 ? -digit : digit));
            rest /= 10;
        } while (rest != 0);
        if (number < 0)
            digits[digitCount++] = '-';
        while (n > 0)
            digits[digitCount++] = reversed[--n];
    }

    std::size_t used = 0;
    auto put = [&](char c) {
        // Keeps the last byte for the terminator; characters beyond that are dropped while the
        // loop runs on.
        if (used + 1 < outSize)
            out[used++] = c;
    };
    bool numberPlaced = false;
    for (const char* p = monitorTemplate; *p != '\0'; ++p) {
        // Tested before "%d", so "%%d" gives the text "%d" and not the number. Reading p[1] is
        // within bounds because p[0] is not the terminator.
        if (p[0] == '%' && p[1] == '%') {
            put('%');
            ++p;
        } else if (!numberPlaced && p[0] == '%' && p[1] == 'd') {
            for (std::size_t i = 0; i < digitCount; ++i)
                put(digits[i]);
            numberPlaced = true;
            ++p;
        } else {
            put(*p);
        }
    }
    out[used] = '\0';
}

void CutText(const char* text, std::size_t limit, bool (*isLeadByte)(unsigned char), char* out)
{
    std::size_t used = 0;
    while (text[used] != '\0') {
        // A lead byte right before the terminator counts as a single byte, or the loop would step
        // over the zero.
        const bool pair = isLeadByte && isLeadByte(static_cast<unsigned char>(text[used])) &&
                          text[used + 1] != '\0';
        const std::size_t step = pair ? 2 : 1;
        // With limit 2, one single byte followed by a double-byte character stops at 1 byte; with
        // limit 3 both fit.
        if (used + step > limit)
            break;
        used += step;
    }
    std::memcpy(out, text, used);
    out[used] = '\0';
}

} // namespace menuvane
