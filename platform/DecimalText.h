// Decimal numbers as text: strict reading for dialog data exchange, loose reading of stored values.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Accepts optional blanks (space, tab), an optional sign, at least one digit and optional
// trailing blanks. Anything else, or a value outside int32_t, gives nullopt.
std::optional<int32_t> ParseSignedDecimal(std::u16string_view text);

// Same, without a minus sign and for the range of uint32_t; "+" is accepted.
std::optional<uint32_t> ParseUnsignedDecimal(std::u16string_view text);

// The loose reading of stored numbers, as C's strtol gives it: leading blanks (C's isspace) and a
// sign allowed, reading stops at the first non-digit, 0 without digits, clamped to the int32_t
// range. Never fails.
int32_t ReadLeadingDecimal(std::u16string_view text);

std::u16string FormatDecimal(int32_t value);
std::u16string FormatDecimal(uint32_t value);

} // namespace platform
