// Resources read from a program file's bytes, without the loader: the loader hands back the
// running program's own image for its path, so a program file replaced on disk since it started
// would be read as the one in memory.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace updater {

inline constexpr uint16_t kResourceTypeVersion = 16;  // RT_VERSION
inline constexpr uint16_t kResourceTypeData = 10;     // RT_RCDATA

// The data of the resource of that numeric type and id (the type's first resource when no id is
// given; its first language) in the bytes of a PE file, pointing into `image`; nothing when the
// file has none or its headers do not hold together.
std::optional<std::string_view> FindImageResource(std::string_view image, uint16_t type, std::optional<uint16_t> id);

struct FixedFileVersion {
    uint32_t mostSignificant = 0;
    uint32_t leastSignificant = 0;
};

// The file version of a version resource's data (VS_VERSIONINFO with its VS_FIXEDFILEINFO);
// nothing when the data is not one.
std::optional<FixedFileVersion> ReadFixedFileVersion(std::string_view versionResource);

} // namespace updater
