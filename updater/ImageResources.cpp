// The resource directory of a PE file read from its bytes, every offset checked against them.
#include "updater/ImageResources.h"


namespace updater {

namespace {

constexpr uint32_t kSubdirectory = 0x80000000u;
constexpr uint32_t kNamedEntry = 0x80000000u;
constexpr uint32_t kFixedInfoSignature = 0xFEEF04BDu;

std::optional<uint16_t> U16(std::string_view bytes, uint64_t at)
{
    if (at > bytes.size() || bytes.size() - at < 2)
        return std::nullopt;
    return static_cast<uint16_t>(static_cast<uint8_t>(bytes[at]) | static_cast<uint8_t>(bytes[at + 1]) << 8);
}

std::optional<uint32_t> U32(std::string_view bytes, uint64_t at)
{
    const auto low = U16(bytes, at);
    const auto high = U16(bytes, at + 2);
    if (!low || !high)
        return std::nullopt;
    return static_cast<uint32_t>(*low) | static_cast<uint32_t>(*high) << 16;
}

struct Section {
    uint32_t virtualAddress;
    uint32_t virtualSize;
    uint32_t rawSize;
    uint32_t rawOffset;
};

// The section that holds the RVA in the file's bytes, and where the RVA lies in the file.
struct ResourceSection {
    uint64_t root = 0;  // file offset of the resource directory
    Section section{};
};

std::optional<uint64_t> FileOffsetOf(const Section& s, uint32_t rva, uint64_t length)
{
    if (rva < s.virtualAddress)
        return std::nullopt;
    const uint64_t into = rva - s.virtualAddress;
    if (into + length > s.rawSize)
        return std::nullopt;
    return static_cast<uint64_t>(s.rawOffset) + into;
}

std::optional<ResourceSection> FindResourceSection(std::string_view image)
{
    if (image.substr(0, 2) != "MZ")
        return std::nullopt;
    const auto pe = U32(image, 0x3C);
    if (!pe || !U32(image, *pe) || image.substr(*pe, 4) != std::string_view("PE\0\0", 4))
        return std::nullopt;
    const uint64_t coff = static_cast<uint64_t>(*pe) + 4;
    const auto sections = U16(image, coff + 2);
    const auto optionalSize = U16(image, coff + 16);
    const uint64_t optional = coff + 20;
    const auto magic = U16(image, optional);
    if (!sections || !optionalSize || !magic || (*magic != 0x10B && *magic != 0x20B))
        return std::nullopt;
    const uint64_t countAt = optional + (*magic == 0x10B ? 92 : 108);
    const auto directories = U32(image, countAt);
    if (!directories || *directories < 3 || countAt + 4 + 3 * 8 > optional + *optionalSize)
        return std::nullopt;
    const auto rva = U32(image, countAt + 4 + 2 * 8);
    if (!rva || *rva == 0)
        return std::nullopt;
    const uint64_t table = optional + *optionalSize;
    for (uint16_t i = 0; i < *sections; ++i) {
        const uint64_t header = table + 40ull * i;
        const auto vsize = U32(image, header + 8);
        const auto vaddr = U32(image, header + 12);
        const auto rawSize = U32(image, header + 16);
        const auto rawOffset = U32(image, header + 20);
        if (!vsize || !vaddr || !rawSize || !rawOffset)
            return std::nullopt;
        const Section s{*vaddr, *vsize, *rawSize, *rawOffset};
        if (static_cast<uint64_t>(s.rawOffset) + s.rawSize > image.size())
            continue;
        if (const auto root = FileOffsetOf(s, *rva, 16))
            return ResourceSection{*root, s};
    }
    return std::nullopt;
}

// The target of the directory's entry with that id (any entry when none is wanted).
std::optional<uint32_t> EntryTarget(std::string_view image, uint64_t directory, std::optional<uint16_t> id)
{
    const auto named = U16(image, directory + 12);
    const auto numbered = U16(image, directory + 14);
    if (!named || !numbered)
        return std::nullopt;
    const uint32_t count = static_cast<uint32_t>(*named) + *numbered;
    for (uint32_t i = 0; i < count; ++i) {
        const auto key = U32(image, directory + 16 + 8ull * i);
        const auto target = U32(image, directory + 20 + 8ull * i);
        if (!key || !target)
            return std::nullopt;
        if (!id || (!(*key & kNamedEntry) && *key == *id))
            return *target;
    }
    return std::nullopt;
}

} // namespace

std::optional<std::string_view> FindImageResource(std::string_view image, uint16_t type, std::optional<uint16_t> id)
{
    const auto found = FindResourceSection(image);
    if (!found)
        return std::nullopt;
    const uint64_t end = static_cast<uint64_t>(found->section.rawOffset) + found->section.rawSize;
    // Type, then id: each a subdirectory; then the first language: a data entry.
    uint64_t directory = found->root;
    for (const std::optional<uint16_t>& wanted : {std::optional<uint16_t>(type), id}) {
        const auto target = EntryTarget(image, directory, wanted);
        if (!target || !(*target & kSubdirectory))
            return std::nullopt;
        directory = found->root + (*target & ~kSubdirectory);
        if (directory >= end)
            return std::nullopt;
    }
    const auto language = EntryTarget(image, directory, std::nullopt);
    if (!language || (*language & kSubdirectory))
        return std::nullopt;
    const uint64_t entry = found->root + *language;
    const auto dataRva = U32(image, entry);
    const auto size = U32(image, entry + 4);
    if (!dataRva || !size || entry + 8 > end)
        return std::nullopt;
    const auto offset = FileOffsetOf(found->section, *dataRva, *size);
    if (!offset)
        return std::nullopt;
    return image.substr(*offset, *size);
}

std::optional<FixedFileVersion> ReadFixedFileVersion(std::string_view data)
{
    // VS_VERSIONINFO: length, value length, type, the key "VS_VERSION_INFO" in UTF-16 with its
    // NUL, padding to 32 bits, then VS_FIXEDFILEINFO. The key is compared character by
    // character: a UTF-16 copy of it in this program's own data would be found by tools that
    // search a program file for it.
    constexpr std::string_view kKey = "VS_VERSION_INFO";
    constexpr std::size_t kKeyBytes = (kKey.size() + 1) * 2;
    constexpr std::size_t kFixedAt = (6 + kKeyBytes + 3) & ~std::size_t{3};
    const auto valueLength = U16(data, 2);
    if (!valueLength || *valueLength < 52 || data.size() < kFixedAt + 52)
        return std::nullopt;
    for (std::size_t i = 0; i <= kKey.size(); ++i) {
        const char wanted = i < kKey.size() ? kKey[i] : '\0';
        if (data[6 + 2 * i] != wanted || data[7 + 2 * i] != '\0')
            return std::nullopt;
    }
    const auto signature = U32(data, kFixedAt);
    const auto ms = U32(data, kFixedAt + 8);
    const auto ls = U32(data, kFixedAt + 12);
    if (!signature || *signature != kFixedInfoSignature || !ms || !ls)
        return std::nullopt;
    return FixedFileVersion{*ms, *ls};
}

} // namespace updater
