/*
 * Writes three 32-bit numbers as decimal text and reads them back, and builds the name of the
 * host's lock. Reading works on one string_view that the helpers shorten from the front, so
 * whatever remains after the third number shows that the text holds something extra. Formatting
 * does not check the owner, so an owner of 0 gives text that the parser refuses.
 */
#include "menuvane/HostCommandLine.h"

namespace menuvane {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

void SkipBlanks(std::string_view& text)
{
    while (!text.empty() && IsBlank(text.front()))
        text.remove_prefix(1);
}

// One decimal number below 2^32 at the front of `text`, taken off it.
std::optional<std::uint32_t> TakeNumber(std::string_view& text)
{
    std::uint64_t value = 0;
    size_t digits = 0;
    while (digits < text.size() && text[digits] >= '0' && text[digits] <= '9') {
        value = value * 10 + static_cast<std::uint64_t>(text[digits] - '0');
        // Tested after each digit, so the value is below 2^32 before the next one and the 64-bit
        // product cannot wrap: 4294967296 is refused at its last digit.
        if (value > UINT32_MAX)
            return std::nullopt;
        ++digits;
    }
    if (digits == 0)
        return std::nullopt;
    text.remove_prefix(digits);
    return static_cast<std::uint32_t>(value);
}

} // namespace

std::string FormatHostArguments(const HostArguments& arguments)
{
    return std::to_string(arguments.owner) + " " + std::to_string(arguments.stopEvent) + " " +
           std::to_string(arguments.readyEvent);
}

std::optional<HostArguments> ParseHostArguments(std::string_view text)
{
    std::uint32_t numbers[3];
    for (std::uint32_t& number : numbers) {
        // Looked at before SkipBlanks takes the blanks away; the first number needs none before
        // it.
        const bool separated = text.empty() || IsBlank(text.front()) || &number == &numbers[0];
        SkipBlanks(text);
        const auto taken = TakeNumber(text);
        if (!separated || !taken)
            return std::nullopt;
        number = *taken;
    }
    SkipBlanks(text);
    if (!text.empty() || numbers[0] == 0)
        return std::nullopt;
    return HostArguments{numbers[0], numbers[1], numbers[2]};
}

} // namespace menuvane

namespace menuvane {

std::string HostMutexName(std::uint32_t session, std::string_view userSid)
{
    return "Local\\Menuvane64Host-" + std::to_string(session) + "-" + std::string(userSid);
}

} // namespace menuvane
