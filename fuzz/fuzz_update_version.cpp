// Fuzzes the server's version text: any bytes must compare without fault and consistently.
#include <cstddef>
#include <cstdint>
#include <string>

#include "updater/UpdateVersion.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes = updater::VersionBytes(reinterpret_cast<const char*>(data), size);
    // An odd byte goes to the second text: 5 bytes split into 2 and 3.
    const size_t half = bytes.size() / 2;
    const std::u16string a(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(half));
    const std::u16string b(bytes.begin() + static_cast<std::ptrdiff_t>(half), bytes.end());
    const int ab = updater::CompareVersions(a, b);
    if (ab != 1 && ab != 0 && ab != -1 && ab != updater::kFirstVersionMalformed &&
        ab != updater::kSecondVersionMalformed)
        __builtin_trap();
    // A text against itself is either equal or malformed, and then the first side must be the one
    // reported.
    const int aa = updater::CompareVersions(a, a);
    if (aa != 0 && aa != updater::kFirstVersionMalformed)
        __builtin_trap();
    // Swapping the texts must flip the sign: 1 becomes -1 and 0 stays 0. Only results from -1 to 1
    // express an order that can be flipped.
    if (ab >= -1 && ab <= 1 && updater::CompareVersions(b, a) != -ab)
        __builtin_trap();
    return 0;
}
