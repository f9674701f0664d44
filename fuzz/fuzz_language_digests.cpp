// The language digests of a program file: any text either names files that can be found again
// by their names, or is unreadable; never a crash.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updater/LanguageDigests.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const auto digests = updater::ParseLanguageDigests(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!digests)
        return 0;
    for (const updater::LanguageDigest& entry : *digests) {
        const auto found = updater::DigestNamedFor(*digests, entry.name);
        if (!found || *found != entry.digest)
            std::abort();
        for (char16_t c : entry.name)
            if (c <= u' ' || c >= 0x7F || c == u'\\' || c == u'/' || c == u':')
                std::abort();
    }
    return 0;
}
