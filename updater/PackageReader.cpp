// The package container over minizip: directory, positions and inflating, on any byte source.
#include "updater/PackageReader.h"

#include <unzip.h>

#include <algorithm>
#include <climits>

#include "updater/ArchiveName.h"

namespace updater {

namespace {

constexpr std::size_t kBlockSize = 16384;
constexpr uLong kEncryptedFlag = 1;
constexpr uLong kStored = 0;
// The folder flag of the platform's attributes, in the low byte of the stored ones.
constexpr uint32_t kFolderAttribute = 0x10;

// minizip opens its "file" by name; the name handed to it is the source itself.
voidpf ZCALLBACK OpenSource(voidpf, const void* source, int) { return const_cast<void*>(source); }

uLong ZCALLBACK ReadSource(voidpf, voidpf stream, void* buffer, uLong size)
{
    return static_cast<uLong>(static_cast<PackageSource*>(stream)->Read(buffer, size));
}

uLong ZCALLBACK WriteSource(voidpf, voidpf, const void*, uLong) { return 0; }

ZPOS64_T ZCALLBACK TellSource(voidpf, voidpf stream)
{
    return static_cast<ZPOS64_T>(static_cast<PackageSource*>(stream)->Tell());
}

long ZCALLBACK SeekSource(voidpf, voidpf stream, ZPOS64_T offset, int origin)
{
    PackageSource::Origin from = PackageSource::Origin::kBegin;
    if (origin == ZLIB_FILEFUNC_SEEK_CUR)
        from = PackageSource::Origin::kCurrent;
    else if (origin == ZLIB_FILEFUNC_SEEK_END)
        from = PackageSource::Origin::kEnd;
    return static_cast<PackageSource*>(stream)->Seek(static_cast<int64_t>(offset), from) ? 0 : -1;
}

// The source belongs to the reader, which ends it after minizip is done.
int ZCALLBACK CloseSource(voidpf, voidpf) { return 0; }

int ZCALLBACK SourceError(voidpf, voidpf) { return 0; }

bool ReadCurrentItem(unzFile zip, PackageItem& out)
{
    unz_file_info64 info{};
    if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
        return false;
    out.storedName.assign(info.size_filename, '\0');
    out.extra.assign(info.size_file_extra, 0);
    if (unzGetCurrentFileInfo64(zip, &info, out.storedName.empty() ? nullptr : &out.storedName[0],
                                static_cast<uLong>(out.storedName.size()), out.extra.empty() ? nullptr : out.extra.data(),
                                static_cast<uLong>(out.extra.size()), nullptr, 0) != UNZ_OK)
        return false;
    out.method = static_cast<uint16_t>(info.compression_method);
    out.flags = static_cast<uint16_t>(info.flag);
    out.externalAttributes = static_cast<uint32_t>(info.external_fa);
    out.dosDateTime = static_cast<uint32_t>(info.dosDate);
    out.entry.name = ArchiveItemName(out.storedName);
    out.entry.folder = (out.externalAttributes & kFolderAttribute) ||
                       (!out.storedName.empty() && (out.storedName.back() == '/' || out.storedName.back() == '\\'));
    out.entry.compressedSize = info.compressed_size;
    out.entry.uncompressedSize = info.uncompressed_size;
    // Opened raw, minizip reads the local header of any stored or deflated entry and says
    // where its bytes begin.
    int method = 0;
    int level = 0;
    if (unzOpenCurrentFile2(zip, &method, &level, 1) == UNZ_OK) {
        out.entry.dataOffset = unzGetCurrentFileZStreamPos64(zip);
        unzCloseCurrentFile(zip);
    }
    return true;
}

} // namespace

std::size_t MemorySource::Read(void* buffer, std::size_t size)
{
    if (m_position >= m_size)
        return 0;
    const std::size_t count = std::min(size, m_size - m_position);
    std::copy(m_data + m_position, m_data + m_position + count, static_cast<uint8_t*>(buffer));
    m_position += count;
    return count;
}

bool MemorySource::Seek(int64_t offset, Origin origin)
{
    int64_t base = 0;
    if (origin == Origin::kCurrent)
        base = static_cast<int64_t>(m_position);
    else if (origin == Origin::kEnd)
        base = static_cast<int64_t>(m_size);
    // Past the end is allowed, as for a file; reads there give nothing.
    if (offset > INT64_MAX - base || base + offset < 0)
        return false;
    m_position = static_cast<std::size_t>(base + offset);
    return true;
}

std::unique_ptr<PackageReader> PackageReader::Open(std::unique_ptr<PackageSource> source)
{
    if (!source)
        return nullptr;
    zlib_filefunc64_def access{};
    access.zopen64_file = OpenSource;
    access.zread_file = ReadSource;
    access.zwrite_file = WriteSource;
    access.ztell64_file = TellSource;
    access.zseek64_file = SeekSource;
    access.zclose_file = CloseSource;
    access.zerror_file = SourceError;
    unzFile zip = unzOpen2_64(source.get(), &access);
    if (!zip)
        return nullptr;
    std::unique_ptr<PackageReader> reader(new PackageReader);
    reader->m_source = std::move(source);
    reader->m_zip = zip;
    for (int status = unzGoToFirstFile(zip); status == UNZ_OK; status = unzGoToNextFile(zip)) {
        // Past the limit the package is refused anyway: reading thousands of entries first
        // would only cost time.
        if (reader->m_items.size() > kMaxPackageEntries)
            break;
        unz64_file_pos position{};
        PackageItem item;
        if (unzGetFilePos64(zip, &position) != UNZ_OK || !ReadCurrentItem(zip, item))
            break;
        reader->m_positions.push_back({position.pos_in_zip_directory, position.num_of_file});
        reader->m_items.push_back(std::move(item));
    }
    return reader;
}

PackageReader::~PackageReader()
{
    if (m_zip)
        unzClose(static_cast<unzFile>(m_zip));
}

std::vector<PackageEntry> PackageReader::Entries() const
{
    std::vector<PackageEntry> entries;
    entries.reserve(m_items.size());
    for (const PackageItem& item : m_items)
        entries.push_back(item.entry);
    return entries;
}

bool PackageReader::Select(std::size_t index)
{
    if (index >= m_positions.size())
        return false;
    unz64_file_pos position{m_positions[index].directoryOffset, m_positions[index].fileNumber};
    return unzGoToFilePos64(static_cast<unzFile>(m_zip), &position) == UNZ_OK;
}

InflateResult PackageReader::Inflate(std::size_t index, const Sink& sink, uint64_t cap)
{
    if (!Select(index))
        return InflateResult::kBadItem;
    const PackageItem& item = m_items[index];
    // Encrypted items and other compressions would come out as their raw bytes.
    if ((item.flags & kEncryptedFlag) || (item.method != kStored && item.method != Z_DEFLATED))
        return InflateResult::kBadItem;
    if (item.entry.uncompressedSize > cap)
        return InflateResult::kTooLarge;
    unzFile zip = static_cast<unzFile>(m_zip);
    if (unzOpenCurrentFile(zip) != UNZ_OK)
        return InflateResult::kBadItem;
    std::vector<uint8_t> block(kBlockSize);
    uint64_t total = 0;
    InflateResult result = InflateResult::kOk;
    for (;;) {
        const int read = unzReadCurrentFile(zip, block.data(), static_cast<unsigned>(kBlockSize));
        if (read < 0) {
            result = InflateResult::kDamaged;
            break;
        }
        if (read == 0)
            break;
        total += static_cast<uint64_t>(read);
        // minizip stops at the announced size already; the cap holds whatever it does.
        if (total > cap) {
            result = InflateResult::kTooLarge;
            break;
        }
        if (!sink(block.data(), static_cast<std::size_t>(read))) {
            result = InflateResult::kSinkFailed;
            break;
        }
    }
    // minizip checks the CRC only when the whole announced size was read, so a stream that ends
    // early would otherwise pass.
    const int closed = unzCloseCurrentFile(zip);
    if (result == InflateResult::kOk && (closed != UNZ_OK || total != item.entry.uncompressedSize))
        result = InflateResult::kDamaged;
    return result;
}

} // namespace updater
