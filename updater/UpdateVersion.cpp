// Version texts of the update check: the server's text, the program file's own, and their order.
#include "updater/UpdateVersion.h"

#include <cstring>
#include <optional>
#include <vector>

namespace updater {

namespace {

// Orders dotted version texts field by field without converting them to integers. CompareVersions
// has SplitFields validate both texts and strip leading zeros, then returns the first nonzero
// result of CompareField. FormatFileVersion and VersionBytes work independently of that path, and
// nothing here keeps state between calls.
constexpr std::size_t kMaxFields = 4;

// The fields of a version text with their leading zeros removed, or nothing when malformed.
std::optional<std::vector<std::u16string_view>> SplitFields(std::u16string_view text)
{
    std::vector<std::u16string_view> fields;
    std::size_t pos = 0;
    while (pos < text.size()) {
        if (text[pos] == u'.') {
            ++pos;
            continue;
        }
        std::size_t end = text.find(u'.', pos);
        if (end == std::u16string_view::npos)
            end = text.size();
        std::u16string_view field = text.substr(pos, end - pos);
        // The count is tested before the push, so "1.2.3.4.5" is malformed, while "1.2.3.4."
        // passes because a trailing dot starts no field.
        if (!IsDigits(field) || fields.size() == kMaxFields)
            return std::nullopt;
        // One digit always stays, so "000" becomes "0" and equals a missing field.
        while (field.size() > 1 && field.front() == u'0')
            field.remove_prefix(1);
        fields.push_back(field);
        pos = end;
    }
    if (fields.empty())
        return std::nullopt;
    return fields;
}

// Digit strings without leading zeros: the longer is the larger, equal lengths compare by text.
int CompareField(std::u16string_view a, std::u16string_view b)
{
    // Length decides first because plain text order would put "9" after "10".
    if (a.size() != b.size())
        return a.size() > b.size() ? 1 : -1;
    const int order = a.compare(b);
    return order > 0 ? 1 : (order < 0 ? -1 : 0);
}

} // namespace

bool IsDigits(std::u16string_view text)
{
    for (char16_t c : text)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

int CompareVersions(std::u16string_view a, std::u16string_view b)
{
    // The first text is checked first, so two malformed texts give kFirstVersionMalformed.
    const auto fieldsA = SplitFields(a);
    if (!fieldsA)
        return kFirstVersionMalformed;
    const auto fieldsB = SplitFields(b);
    if (!fieldsB)
        return kSecondVersionMalformed;
    for (std::size_t i = 0; i < kMaxFields; ++i) {
        const std::u16string_view fa = i < fieldsA->size() ? (*fieldsA)[i] : u"0";
        const std::u16string_view fb = i < fieldsB->size() ? (*fieldsB)[i] : u"0";
        if (const int order = CompareField(fa, fb))
            return order;
    }
    return 0;
}

std::u16string FormatFileVersion(uint32_t mostSignificant, uint32_t leastSignificant)
{
    auto number = [](uint32_t value) {
        const std::string digits = std::to_string(value);
        return std::u16string(digits.begin(), digits.end());
    };
    // High half first: 0x00020005 gives "2.5".
    auto pair = [&](uint32_t word) { return number(word >> 16) + u"." + number(word & 0xFFFFu); };
    if (leastSignificant != 0)
        return pair(mostSignificant) + u"." + pair(leastSignificant);
    if (mostSignificant != 0)
        return pair(mostSignificant);
    return std::u16string();
}

std::string_view VersionBytes(const char* data, std::size_t size)
{
    const void* nul = size ? std::memchr(data, '\0', size) : nullptr;
    std::string_view text(data, nul ? static_cast<const char*>(nul) - data : size);
    constexpr std::string_view kAround = " \t\r\n";
    const std::size_t first = text.find_first_not_of(kAround);
    if (first == std::string_view::npos)
        return std::string_view();
    text.remove_prefix(first);
    text.remove_suffix(text.size() - 1 - text.find_last_not_of(kAround));
    return text;
}

} // namespace updater
