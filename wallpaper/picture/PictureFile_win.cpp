// Opening a picture file: mapped, not read, so that only the pages a decoder touches are loaded.
#include <windows.h>

#include <vector>

#include "platform/MappedFile.h"
#include "platform/Trace.h"
#include "wallpaper/picture/BmpCheck.h"
#include "wallpaper/picture/PictureFile.h"

namespace picture {

namespace {

std::vector<DecoderOpener>& FirstDecoders()
{
    static std::vector<DecoderOpener> openers;
    return openers;
}

std::unique_ptr<Decoder> OpenFirstDecoder(Bytes bytes)
{
    for (DecoderOpener open : FirstDecoders()) {
        if (auto decoder = open(bytes))
            return decoder;
    }
    return nullptr;
}

// A picture file mapped: others may read it, or delete it while it is decoded.
class MappedFile : public platform::CMappedFile {
public:
    explicit MappedFile(const std::wstring& path) : CMappedFile(path, FILE_SHARE_READ | FILE_SHARE_DELETE) {}
    Bytes View() const { return Bytes{Data(), Size()}; }
};

// A decoder together with the bytes it reads.
class FileDecoder : public Decoder {
public:
    FileDecoder(std::unique_ptr<MappedFile> file, std::vector<uint8_t> rebuilt)
        : m_file(std::move(file)), m_rebuilt(std::move(rebuilt))
    {
    }
    bool Open()
    {
        const Bytes bytes = m_rebuilt.empty() ? m_file->View() : Bytes{m_rebuilt.data(), m_rebuilt.size()};
        if (CheckBmp(bytes) == BmpVerdict::kDamaged)
            return false;
        m_inner = OpenFirstDecoder(bytes);
        if (!m_inner)
            m_inner = OpenPortable(bytes);
        // The platform's codecs have crashed the program on damaged GIFs (a file without any
        // colour table faulted inside them every time): a GIF or TIFF is ours alone.
        if (!m_inner && HasPortableOnlySignature(bytes))
            return false;
        if (!m_inner)
            m_inner = OpenWic(bytes);
        if (!m_inner)
            m_inner = OpenOle(bytes);
        return m_inner != nullptr;
    }

    Size StoredSize() const override { return m_inner->StoredSize(); }
    int Orientation() const override { return m_inner->Orientation(); }
    uint32_t BitsPerPixel() const override { return m_inner->BitsPerPixel(); }
    bool Decode(Size atLeast, RowSink& sink) override
    {
        try {
            return m_inner->Decode(atLeast, sink);
        } catch (const std::bad_alloc&) {
            platform::TraceCurrentException(L"picture::FileDecoder::Decode");
            return false; // a picture too large for the memory left shows nothing
        }
    }

private:
    // Members are destroyed in reverse order, so m_inner goes before the two buffers it may borrow
    // from; keep it declared last.
    std::unique_ptr<MappedFile> m_file;
    std::vector<uint8_t> m_rebuilt; // a header-less DIB with its file header put back
    std::unique_ptr<Decoder> m_inner;
};

std::unique_ptr<Decoder> OpenMappedFile(std::unique_ptr<MappedFile> file)
{
    const Bytes bytes = file->View();
    if (!bytes.data)
        return nullptr;
    std::vector<uint8_t> rebuilt = DibAsBmp(bytes);
    auto decoder = std::make_unique<FileDecoder>(std::move(file), std::move(rebuilt));
    if (!decoder->Open())
        return nullptr;
    return decoder;
}

} // namespace

void AddFirstDecoder(DecoderOpener open) { FirstDecoders().push_back(open); }

std::unique_ptr<Decoder> OpenPictureFile(const std::wstring& path)
{
    return OpenMappedFile(std::make_unique<MappedFile>(path));
}

Size ShownSizeOfFile(const std::wstring& path)
{
    auto file = std::make_unique<MappedFile>(path);
    // A BMP tells its size in the headers that the check reads anyway, and has no orientation:
    // no decoder for it. The platform's codec, which reads most BMPs, takes over a millisecond to
    // set up for each file, and queuing a folder reads thousands.
    Size size;
    if (CheckBmp(file->View(), &size) == BmpVerdict::kSound)
        return size;
    const auto decoder = OpenMappedFile(std::move(file));
    return decoder ? ShownSize(*decoder) : Size{};
}

} // namespace picture
