// Fuzzes the host's command line: any bytes parse without fault, and whatever is accepted
// reads back the same after Quillon's formatting.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "menuvane/HostCommandLine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto parsed = menuvane::ParseHostArguments(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed)
        return 0;
    if (parsed->owner == 0)
        __builtin_trap();
    const auto again = menuvane::ParseHostArguments(menuvane::FormatHostArguments(*parsed));
    if (!again || again->owner != parsed->owner || again->stopEvent != parsed->stopEvent ||
        again->readyEvent != parsed->readyEvent)
        __builtin_trap();
    return 0;
}
