// Resources read from a program file's bytes: a small PE file made here, whole and damaged.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "updater/ImageResources.h"

using updater::FindImageResource;
using updater::ReadFixedFileVersion;

namespace {

// Writes the low byte first, whatever the byte order of the machine. The string is not grown, so
// both bytes must already lie inside it.
void Put16(std::string& bytes, size_t at, uint16_t value)
{
    bytes[at] = static_cast<char>(value & 0xFF);
    bytes[at + 1] = static_cast<char>(value >> 8);
}

// The low half goes first, so 0xFEEF04BD becomes BD 04 EF FE.
void Put32(std::string& bytes, size_t at, uint32_t value)
{
    Put16(bytes, at, static_cast<uint16_t>(value & 0xFFFF));
    Put16(bytes, at + 2, static_cast<uint16_t>(value >> 16));
}

// Where the parts of the made file lie.
constexpr size_t kPe = 0x40;
// The 4 bytes of the PE signature and the 20 of the file header come first, which puts the
// optional header at 0x58.
constexpr size_t kOptional = kPe + 24;
// 0xE0 is the PE32 optional header with 16 data directories: 96 + 16 * 8 = 224 bytes.
constexpr size_t kSectionHeader = kOptional + 0xE0;
constexpr size_t kRaw = 0x200;         // the resource section in the file
constexpr uint32_t kRva = 0x3000;      // and in memory
// The directories and the data entry end at 0x58 in the section, so data at 0x60 does not overlap
// them.
constexpr size_t kData = kRaw + 0x60;  // the version resource's data

// VS_VERSIONINFO with VS_FIXEDFILEINFO for 1.0.14.0.
std::string VersionInfo()
{
    // A 40-byte head, made of three 16-bit fields, the key and padding, followed by the 52 bytes
    // of VS_FIXEDFILEINFO.
    std::string info(92, '\0');
    Put16(info, 0, 92);
    Put16(info, 2, 52);
    const std::string key = "VS_VERSION_INFO";
    // The key is UTF-16 from byte 6 on. Only the low byte of each unit is written; the high bytes
    // and the terminator are zero from the start.
    for (size_t i = 0; i < key.size(); ++i)
        info[6 + 2 * i] = key[i];
    Put32(info, 40, 0xFEEF04BD);
    // The file version's upper half, 1.0, lies 8 bytes after the signature; the next field holds
    // 14.0 as 0x000E0000.
    Put32(info, 48, 0x00010000);
    Put32(info, 52, 0x000E0000);
    return info;
}

// A PE32 file with one section holding a resource directory: type 16, id 1, one language.
std::string MadeImage()
{
    // The image ends exactly with the version data, so cutting it at kData removes the data and
    // nothing else.
    std::string image(kData + 92, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    Put32(image, 0x3C, kPe);
    // The explicit length keeps the two zero bytes; without it the string would end after "PE".
    image.replace(kPe, 4, std::string("PE\0\0", 4));
    Put16(image, kPe + 6, 1);        // one section
    Put16(image, kPe + 20, 0xE0);    // optional header size
    Put16(image, kOptional, 0x10B);  // PE32
    Put32(image, kOptional + 92, 16);
    // The resource table is data directory 2. Directories take 8 bytes each and start 96 bytes
    // into the PE32 optional header.
    Put32(image, kOptional + 96 + 2 * 8, kRva);
    Put32(image, kOptional + 96 + 2 * 8 + 4, 0x60 + 92);
    // The section header's fields in order: size in memory, address in memory, size in the file,
    // offset in the file.
    Put32(image, kSectionHeader + 8, 0x60 + 92);
    Put32(image, kSectionHeader + 12, kRva);
    Put32(image, kSectionHeader + 16, 0x60 + 92);
    Put32(image, kSectionHeader + 20, kRaw);
    // Root: one id entry, type 16 -> the directory at 0x18.
    Put16(image, kRaw + 14, 1);
    Put32(image, kRaw + 16, 16);
    // The high bit marks the offset as that of another directory, counted from the start of the
    // section. 0x18 is the 16-byte directory header plus its one 8-byte entry.
    Put32(image, kRaw + 20, 0x80000018);
    // Type: id 1 -> the directory at 0x30.
    Put16(image, kRaw + 0x18 + 14, 1);
    Put32(image, kRaw + 0x18 + 16, 1);
    Put32(image, kRaw + 0x18 + 20, 0x80000030);
    // Id: language 0x409 -> the data entry at 0x48.
    Put16(image, kRaw + 0x30 + 14, 1);
    Put32(image, kRaw + 0x30 + 16, 0x409);
    // Without the high bit the offset leads to a data entry, which ends the walk.
    Put32(image, kRaw + 0x30 + 20, 0x48);
    // A data entry gives an address in memory, not an offset in the section: kRva + 0x60 maps to
    // kRaw + 0x60, which is kData.
    Put32(image, kRaw + 0x48, kRva + 0x60);
    Put32(image, kRaw + 0x48 + 4, 92);
    image.replace(kData, 92, VersionInfo());
    return image;
}

// The damage is a plain function pointer, so the lambdas in the table must not capture anything.
struct ImageCase {
    const char* name;
    void (*damage)(std::string& image);
    bool found;
};

TEST(ImageResources, VersionOfAMadeImageWholeAndDamaged)
{
    // Each damage breaks one link of the chain from the MZ header to the data. The exaggerated
    // entry count is still expected to be found, because the one real entry comes first in its
    // directory.
    const ImageCase cases[] = {
        {"whole", [](std::string&) {}, true},
        {"no MZ", [](std::string& i) { i[0] = 'X'; }, false},
        {"PE header beyond the file", [](std::string& i) { Put32(i, 0x3C, 0x7FFFFFF0); }, false},
        {"unknown optional header", [](std::string& i) { Put16(i, kOptional, 0x107); }, false},
        {"no resource directory", [](std::string& i) { Put32(i, kOptional + 96 + 2 * 8, 0); }, false},
        {"too few data directories", [](std::string& i) { Put32(i, kOptional + 92, 2); }, false},
        {"section beyond the file", [](std::string& i) { Put32(i, kSectionHeader + 20, 0x7FFFFFF0); }, false},
        {"other type", [](std::string& i) { Put32(i, kRaw + 16, 17); }, false},
        {"type leads to data", [](std::string& i) { Put32(i, kRaw + 20, 0x18); }, false},
        {"subdirectory beyond the section", [](std::string& i) { Put32(i, kRaw + 20, 0x8000F000); }, false},
        {"language leads to a directory", [](std::string& i) { Put32(i, kRaw + 0x30 + 20, 0x80000048); }, false},
        {"data outside the section", [](std::string& i) { Put32(i, kRaw + 0x48, kRva + 0x1000); }, false},
        {"data longer than the section", [](std::string& i) { Put32(i, kRaw + 0x48 + 4, 0x7FFFFFFF); }, false},
        {"entry count beyond the file", [](std::string& i) { Put16(i, kRaw + 0x30 + 14, 0xFFFF); }, true},
        {"cut before the data", [](std::string& i) { i.resize(kData); }, false},
    };
    for (const ImageCase& c : cases) {
        // Made anew for every case, so one damage does not carry over to the next.
        std::string image = MadeImage();
        c.damage(image);
        const auto resource = FindImageResource(image, updater::kResourceTypeVersion, std::nullopt);
        EXPECT_EQ(resource.has_value(), c.found) << c.name;
        if (!resource)
            continue;
        // No id means any id; asking for id 1 must lead to the same bytes, and id 2, which the
        // image lacks, to none.
        EXPECT_EQ(FindImageResource(image, updater::kResourceTypeVersion, uint16_t{1}), resource) << c.name;
        EXPECT_FALSE(FindImageResource(image, updater::kResourceTypeVersion, uint16_t{2})) << c.name;
        const auto version = ReadFixedFileVersion(*resource);
        ASSERT_TRUE(version) << c.name;
        EXPECT_EQ(version->mostSignificant, 0x00010000u) << c.name;
        EXPECT_EQ(version->leastSignificant, 0x000E0000u) << c.name;
    }
}

TEST(ImageResources, FixedFileVersionNeedsItsKeyAndSignature)
{
    // "key as ANSI" puts a letter in the high byte of the first unit, as a key with one byte per
    // character would. The value length 51 is one short of VS_FIXEDFILEINFO. The cut at 60 keeps
    // the signature at 40 but not the whole structure.
    const struct {
        const char* name;
        void (*damage)(std::string& info);
        bool read;
    } cases[] = {
        {"whole", [](std::string&) {}, true},
        {"other key", [](std::string& i) { i[6] = 'W'; }, false},
        {"key as ANSI", [](std::string& i) { i[7] = 'S'; }, false},
        {"no signature", [](std::string& i) { Put32(i, 40, 0); }, false},
        {"value too short", [](std::string& i) { Put16(i, 2, 51); }, false},
        {"cut", [](std::string& i) { i.resize(60); }, false},
    };
    for (const auto& c : cases) {
        std::string info = VersionInfo();
        c.damage(info);
        EXPECT_EQ(ReadFixedFileVersion(info).has_value(), c.read) << c.name;
    }
}

} // namespace
