// Fuzzes the extra fields of package items: the timestamp reader stays inside the bytes it is given.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "updater/ArchiveTimes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that AddressSanitizer sees any read past the end.
    const std::vector<uint8_t> extra(data, data + size);
    const updater::ExtendedTimes times = updater::ParseExtendedTimestamp(extra.data(), extra.size());
    for (const auto& t : {times.modified, times.accessed, times.created})
        if (t && (*t < INT32_MIN || *t > INT32_MAX))
            __builtin_trap();
    return 0;
}
