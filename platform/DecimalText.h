// Reading and writing the decimal numbers of edit controls, as dialog data exchange needs them.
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

std::u16string FormatDecimal(int32_t value);
std::u16string FormatDecimal(uint32_t value);

} // namespace platform
