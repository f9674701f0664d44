// Fuzzes the whole package reader: the container's directory, each entry's position, inflating
// under its cap, the overlap and limit rules, the choice of items and the target check.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "updater/ArchiveName.h"
#include "updater/PackageReader.h"
#include "updater/PackageRules.h"

namespace {

// Smaller than the updater's, so that a run tries many inputs rather than inflating a few.
constexpr uint64_t kFuzzCap = 1u << 20;

void Check(bool condition)
{
    if (!condition)
        __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // An exact-size copy, so that AddressSanitizer sees any read past the end.
    const std::vector<uint8_t> bytes(data, data + size);
    auto reader = updater::PackageReader::Open(std::make_unique<updater::MemorySource>(bytes.data(), bytes.size()));
    if (!reader)
        return 0;
    const auto& items = reader->Items();
    // The directory stops reading soon after the limit.
    Check(items.size() <= updater::kMaxPackageEntries + 1);
    for (const updater::PackageItem& item : items) {
        Check(item.entry.name == updater::ArchiveItemName(item.storedName));
        if (!item.entry.name.empty())
            Check(updater::IsAllowedArchiveName(item.entry.name));
    }

    const updater::PackageCheck check = updater::CheckPackage(reader->Entries(), u"Quillon.exe");
    Check((check.verdict == updater::PackageVerdict::kAccepted) == check.plan.has_value());
    if (check.plan) {
        std::vector<size_t> chosen = check.plan->hookFiles;
        chosen.insert(chosen.end(), check.plan->languages.begin(), check.plan->languages.end());
        chosen.push_back(check.plan->program);
        Check(updater::RoleOf(items[check.plan->program].entry.name, u"Quillon.exe") == updater::ItemRole::kProgram);
        for (size_t index : chosen) {
            Check(index < items.size());
            Check(!items[index].entry.folder);
            // Every item that would be unpacked lands strictly inside the work folder.
            Check(updater::StaysInsideFolder(items[index].entry.name));
        }
    }

    for (size_t i = 0; i < items.size(); ++i) {
        uint64_t total = 0;
        const updater::InflateResult result = reader->Inflate(i, [&](const uint8_t* block, size_t length) {
            Check(length > 0 && length <= 16384);
            // Touch every byte handed out.
            volatile uint8_t sum = 0;
            for (size_t k = 0; k < length; ++k)
                sum = static_cast<uint8_t>(sum + block[k]);
            total += length;
            return true;
        }, kFuzzCap);
        Check(total <= kFuzzCap);
        Check(total <= items[i].entry.uncompressedSize);
        if (result == updater::InflateResult::kOk)
            Check(total == items[i].entry.uncompressedSize);
    }
    return 0;
}
