// Writes ZIP packages byte by byte for the tests of the package reader, natively and under Wine:
// every field under the test's control, damage and overlapping entries included.
#pragma once

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace zipbuilder {

using Bytes = std::vector<uint8_t>;

inline void Put16(Bytes& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
}

inline void Put32(Bytes& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

inline Bytes Deflate(const Bytes& data)
{
    z_stream z{};
    deflateInit2(&z, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY);
    Bytes out(deflateBound(&z, static_cast<uLong>(data.size())) + 16);
    z.next_in = const_cast<Bytef*>(data.data());
    z.avail_in = static_cast<uInt>(data.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    deflate(&z, Z_FINISH);
    out.resize(z.total_out);
    deflateEnd(&z);
    return out;
}

// One item as the package stores it; the defaults make a plain deflated file.
struct Entry {
    std::string name;
    Bytes data;
    uint16_t method = Z_DEFLATED;
    uint16_t flags = 0;
    uint32_t externalAttributes = 0;
    uint16_t madeBy = 20;  // FAT: the low byte of the attributes is DOS's
    uint16_t dosDate = (41 << 9) | (6 << 5) | 15;  // 2021-06-15
    uint16_t dosTime = (12 << 11) | (34 << 5) | (56 / 2);  // 12:34:56
    Bytes extra;
    std::optional<uint32_t> crcOverride;
    std::optional<uint32_t> sizeOverride;
    bool damageData = false;
    // Written only into the directory, pointing at the local header and bytes of that earlier
    // entry: the entries overlap.
    std::optional<size_t> sharesBytesOf;
};

inline Entry Item(std::string name, Bytes data, uint16_t method = Z_DEFLATED)
{
    Entry e;
    e.name = std::move(name);
    e.data = std::move(data);
    e.method = method;
    return e;
}

// The fields a local header and its directory entry share, in their common order: the version
// needed, flags, method, time, date, CRC, both sizes, the name's and the extra field's lengths.
inline void PutSharedFields(Bytes& out, const Entry& e, uint32_t crc, uint32_t storedSize, uint32_t size)
{
    Put16(out, 20);
    Put16(out, e.flags);
    Put16(out, e.method);
    Put16(out, e.dosTime);
    Put16(out, e.dosDate);
    Put32(out, crc);
    Put32(out, storedSize);
    Put32(out, size);
    Put16(out, static_cast<uint32_t>(e.name.size()));
    Put16(out, static_cast<uint32_t>(e.extra.size()));
}

inline Bytes MakeZip(const std::vector<Entry>& entries)
{
    Bytes zip;
    Bytes central;
    std::vector<uint32_t> offsets;
    for (const Entry& e : entries) {
        uint32_t offset = static_cast<uint32_t>(zip.size());
        if (e.sharesBytesOf && *e.sharesBytesOf < offsets.size())
            offset = offsets[*e.sharesBytesOf];
        offsets.push_back(offset);
        Bytes stored = e.method == Z_DEFLATED ? Deflate(e.data) : e.data;
        if (e.damageData && !stored.empty())
            for (size_t i = 0; i < stored.size(); i += 7)
                stored[i] ^= 0x5A;
        const uint32_t crc = e.crcOverride.value_or(
            static_cast<uint32_t>(crc32(0, e.data.data(), static_cast<uInt>(e.data.size()))));
        const uint32_t size = e.sizeOverride.value_or(static_cast<uint32_t>(e.data.size()));
        if (!e.sharesBytesOf) {
            Put32(zip, 0x04034b50);
            PutSharedFields(zip, e, crc, static_cast<uint32_t>(stored.size()), size);
            zip.insert(zip.end(), e.name.begin(), e.name.end());
            zip.insert(zip.end(), e.extra.begin(), e.extra.end());
            zip.insert(zip.end(), stored.begin(), stored.end());
        }

        Put32(central, 0x02014b50);
        Put16(central, e.madeBy);
        PutSharedFields(central, e, crc, static_cast<uint32_t>(stored.size()), size);
        Put16(central, 0);
        Put16(central, 0);
        Put16(central, 0);
        Put32(central, e.externalAttributes);
        Put32(central, offset);
        central.insert(central.end(), e.name.begin(), e.name.end());
        central.insert(central.end(), e.extra.begin(), e.extra.end());
    }
    const uint32_t centralOffset = static_cast<uint32_t>(zip.size());
    zip.insert(zip.end(), central.begin(), central.end());
    Put32(zip, 0x06054b50);
    Put16(zip, 0);
    Put16(zip, 0);
    Put16(zip, static_cast<uint32_t>(entries.size()));
    Put16(zip, static_cast<uint32_t>(entries.size()));
    Put32(zip, static_cast<uint32_t>(central.size()));
    Put32(zip, centralOffset);
    Put16(zip, 0);
    return zip;
}

inline Bytes Pattern(size_t size, uint32_t seed)
{
    Bytes out(size);
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Half noise, half runs, so that deflate has something to do and blocks differ.
        out[i] = (i / 4096) % 2 ? static_cast<uint8_t>(seed >> 16) : static_cast<uint8_t>(i / 4096);
    }
    return out;
}

inline Bytes Text(const char* text) { return Bytes(text, text + strlen(text)); }

// Items that the package reader and the archive reader must both refuse, with what makes each
// unreadable: `damaged` for a broken stream, checksum or size, else an item of a kind neither
// reads (encrypted, an unsupported compression).
struct DamagedItem {
    const char* name;
    Entry entry;
    bool damaged;
};

inline std::vector<DamagedItem> DamagedItems()
{
    Entry damaged = Item("damaged.bin", Pattern(30000, 3));
    damaged.damageData = true;
    Entry badCrc = Item("badcrc.bin", Pattern(30000, 4));
    badCrc.crcOverride = 0x12345678;
    Entry storedBadCrc = Item("storedcrc.bin", Pattern(20000, 5), 0);
    storedBadCrc.crcOverride = 1;
    Entry encrypted = Item("secret.bin", Pattern(1000, 6), 0);
    encrypted.flags = 1;
    Entry bzip2 = Item("bzip2.bin", Pattern(1000, 8), 12);
    Entry longer = Item("longer.bin", Pattern(1000, 10));
    longer.sizeOverride = 5000; // the stream ends before the announced size
    // Announces less than its stream holds: minizip stops at the announced size, and the CRC of
    // the part read does not match.
    Entry shorter = Item("shorter.bin", Pattern(5000, 11));
    shorter.sizeOverride = 1000;
    return {
        {"damaged deflate stream", damaged, true},
        {"CRC error", badCrc, true},
        {"CRC error of a stored item", storedBadCrc, true},
        {"encrypted item", encrypted, false},
        {"unsupported compression", bzip2, false},
        {"stream shorter than announced", longer, true},
        {"stream longer than announced", shorter, true},
    };
}

} // namespace zipbuilder
