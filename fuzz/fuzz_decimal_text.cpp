// Fuzzes the decimal reading of edit texts: what is accepted must format back to the same value.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "platform/DecimalText.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(&text[0], data, text.size() * 2);
    if (const auto value = platform::ParseSignedDecimal(text)) {
        if (platform::ParseSignedDecimal(platform::FormatDecimal(*value)) != value)
            __builtin_trap();
    }
    if (const auto value = platform::ParseUnsignedDecimal(text)) {
        if (platform::ParseUnsignedDecimal(platform::FormatDecimal(*value)) != value)
            __builtin_trap();
    }
    return 0;
}
