// Resources of program files read from their bytes: any bytes give a resource inside them or
// nothing; never a read outside.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "updater/ImageResources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view image(reinterpret_cast<const char*>(data), size);
    for (const auto& [type, id] : {std::pair<uint16_t, std::optional<uint16_t>>{updater::kResourceTypeVersion, std::nullopt},
                                   {updater::kResourceTypeData, uint16_t{400}}}) {
        const auto found = updater::FindImageResource(image, type, id);
        if (!found)
            continue;
        if (found->data() < image.data() || found->data() + found->size() > image.data() + image.size())
            std::abort();
        updater::ReadFixedFileVersion(*found);
    }
    return 0;
}
