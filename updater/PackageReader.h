// The container of an update package over minizip and zlib, with no platform in it: the
// directory with each entry's position, and the inflating of one entry into a sink. The
// platform's file access and the writing of files are the caller's.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "updater/PackageRules.h"

namespace updater {

// Random access to the package's bytes.
class PackageSource {
public:
    virtual ~PackageSource() = default;
    // Up to size bytes at the current position; 0 at the end or on a failure.
    virtual std::size_t Read(void* buffer, std::size_t size) = 0;
    enum class Origin { kBegin, kCurrent, kEnd };
    virtual bool Seek(int64_t offset, Origin origin) = 0;
    // The current position, or -1.
    virtual int64_t Tell() = 0;
};

// The package held in memory (the fuzz target's, and small tests').
class MemorySource : public PackageSource {
public:
    MemorySource(const uint8_t* data, std::size_t size) : m_data(data), m_size(size) {}
    std::size_t Read(void* buffer, std::size_t size) override;
    bool Seek(int64_t offset, Origin origin) override;
    int64_t Tell() override { return static_cast<int64_t>(m_position); }

private:
    const uint8_t* m_data;
    std::size_t m_size;
    std::size_t m_position = 0;
};

// One entry of the directory with everything the reader and its callers use.
struct PackageItem {
    std::string storedName;     // the bytes as stored
    PackageEntry entry;         // made-safe name, sizes, position
    uint16_t method = 0;
    uint16_t flags = 0;
    uint32_t externalAttributes = 0;
    uint32_t dosDateTime = 0;   // date in the high word, time in the low word
    std::vector<uint8_t> extra; // the central directory's extra field
};

enum class InflateResult {
    kOk,
    kBadItem,     // unreadable entry, encrypted, or a compression other than stored and deflate
    kDamaged,     // does not inflate, is short of its announced size, or fails its CRC
    kSinkFailed,  // the sink refused a block
    kTooLarge,    // more than the cap would come out
};

class PackageReader {
public:
    // Reads the directory; null when the bytes are not a readable package. An entry that
    // cannot be read ends the directory there.
    static std::unique_ptr<PackageReader> Open(std::unique_ptr<PackageSource> source);
    ~PackageReader();
    PackageReader(const PackageReader&) = delete;
    PackageReader& operator=(const PackageReader&) = delete;

    const std::vector<PackageItem>& Items() const { return m_items; }
    std::vector<PackageEntry> Entries() const;

    // Inflates the item in blocks of 16384 bytes into the sink (false from the sink stops it),
    // never more than cap bytes; the announced size and the CRC must match at the end.
    using Sink = std::function<bool(const uint8_t* data, std::size_t size)>;
    InflateResult Inflate(std::size_t index, const Sink& sink, uint64_t cap = kMaxItemBytes);

private:
    PackageReader() = default;
    bool Select(std::size_t index);

    std::unique_ptr<PackageSource> m_source;
    void* m_zip = nullptr;
    struct Position {
        uint64_t directoryOffset;
        uint64_t fileNumber;
    };
    std::vector<Position> m_positions;
    std::vector<PackageItem> m_items;
};

} // namespace updater
