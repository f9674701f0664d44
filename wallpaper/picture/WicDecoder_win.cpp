// The platform's decoders for the formats without a library here: WIC (ICO, the BMPs our own
// reader leaves, HEIC, AVIF, JPEG XR and whatever codecs the system has; never GIF or TIFF)
// converted to premultiplied BGRA and copied out in strips, and the OLE loader as the last resort.
#include <objbase.h>
#include <ocidl.h>
#include <olectl.h>
#include <propidl.h>
#include <wincodec.h>

#include <vector>

#include "platform/Handles.h"
#include "wallpaper/picture/Exif.h"
#include "wallpaper/picture/PictureFile.h"

using platform::ComPtr;

namespace picture {

namespace {

// Rows copied out of WIC at a time: few enough to keep memory small, enough to keep calls few.
constexpr UINT kStripRows = 64;

// Reads EXIF tag 274, the orientation, first where TIFF-like containers keep it and then inside a
// JPEG's APP1 block. A missing reader, a value that is not a 16-bit unsigned integer or one
// outside 1 to 8 all end in 1, meaning no turn.
int WicOrientation(IWICBitmapFrameDecode* frame)
{
    ComPtr<IWICMetadataQueryReader> query;
    if (FAILED(frame->GetMetadataQueryReader(query.Put())) || !query)
        return 1;
    for (const wchar_t* name : {L"/ifd/{ushort=274}", L"/app1/ifd/{ushort=274}"}) {
        PROPVARIANT value;
        PropVariantInit(&value);
        if (SUCCEEDED(query->GetMetadataByName(name, &value))) {
            const int orientation = value.vt == VT_UI2 ? value.uiVal : 1;
            // The number has been copied out above, so the variant can be released before the
            // range check decides whether to return or try the next path.
            PropVariantClear(&value);
            if (orientation >= 1 && orientation <= 8)
                return orientation;
        }
    }
    return 1;
}

// Holds the first frame undecoded until Decode pulls pixels through a converter. The stream reads
// the caller's memory in place, so those bytes must stay valid as long as this object lives.
class WicDecoder : public Decoder {
public:
    WicDecoder(ComPtr<IWICImagingFactory> factory, ComPtr<IWICStream> stream, ComPtr<IWICBitmapFrameDecode> frame,
               Size size, int orientation)
        : m_factory(std::move(factory)), m_stream(std::move(stream)), m_frame(std::move(frame)), m_size(size),
          m_orientation(orientation)
    {
    }

    // The depth of the frame as stored, not of the 32-bit pixels Decode hands out. The component
    // info has to be asked for its pixel format interface to learn it; 0 means that one of the
    // steps failed.
    uint32_t BitsPerPixel() const override
    {
        WICPixelFormatGUID format{};
        ComPtr<IWICComponentInfo> component;
        ComPtr<IWICPixelFormatInfo> info;
        UINT bits = 0;
        if (SUCCEEDED(m_frame->GetPixelFormat(&format)) &&
            SUCCEEDED(m_factory->CreateComponentInfo(format, component.Put())) &&
            SUCCEEDED(component->QueryInterface(IID_IWICPixelFormatInfo, info.PutVoid())) &&
            SUCCEEDED(info->GetBitsPerPixel(&bits)))
            return bits;
        return 0;
    }

    Size StoredSize() const override { return m_size; }
    int Orientation() const override { return m_orientation; }

    // The wished size is ignored and the picture comes at its stored size. Each call makes its own
    // converter, and Begin is reached only once that converter accepts the frame's format.
    bool Decode(Size, RowSink& sink) override
    {
        ComPtr<IWICFormatConverter> converter;
        // The target format is not indexed, so no palette is passed and the alpha threshold of 0.0
        // plays no part.
        if (FAILED(m_factory->CreateFormatConverter(converter.Put())) ||
            FAILED(converter->Initialize(m_frame.Get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone,
                                         nullptr, 0.0, WICBitmapPaletteTypeCustom)))
            return false;
        const UINT width = m_size.width;
        const UINT stride = width * 4;
        std::vector<uint32_t> strip(static_cast<size_t>(width) * kStripRows);
        sink.Begin(m_size);
        uint32_t delivered = 0;
        for (UINT top = 0; top < m_size.height; top += kStripRows) {
            // The last strip may be shorter: a height of 150 is copied as 64, 64 and 22 rows
            // through the same buffer.
            const UINT rows = std::min<UINT>(kStripRows, m_size.height - top);
            const WICRect area{0, static_cast<INT>(top), static_cast<INT>(width), static_cast<INT>(rows)};
            // A strip that fails ends the picture but keeps the rows already delivered; only a
            // failure in the very first strip makes Decode return false.
            if (FAILED(converter->CopyPixels(&area, stride, stride * rows, reinterpret_cast<BYTE*>(strip.data()))))
                break;
            for (UINT r = 0; r < rows; ++r)
                sink.Row(top + r, strip.data() + static_cast<size_t>(r) * width);
            delivered += rows;
        }
        return delivered > 0;
    }

private:
    ComPtr<IWICImagingFactory> m_factory;
    ComPtr<IWICStream> m_stream;
    ComPtr<IWICBitmapFrameDecode> m_frame;
    Size m_size;
    int m_orientation;
};

// A memory stream over the borrowed bytes (no copy).
ComPtr<IStream> StreamOver(Bytes bytes)
{
    ComPtr<IStream> stream;
    // OpenOle passes the size on to OleLoadPicture as a LONG, whose largest value this is.
    if (bytes.size > 0x7FFFFFFF)
        return stream;
    // CreateStreamOnHGlobal needs a movable block, so the bytes are copied into one, and the
    // stream no longer depends on the caller's memory.
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, bytes.size);
    if (!block)
        return stream;
    if (void* data = GlobalLock(block)) {
        memcpy(data, bytes.data, bytes.size);
        GlobalUnlock(block);
    }
    // TRUE hands the block to the stream, which frees it on its last release. When the call fails
    // the block is still ours and has to be freed here.
    if (FAILED(CreateStreamOnHGlobal(block, TRUE, stream.Put()))) {
        GlobalFree(block);
        stream.Reset();
    }
    return stream;
}

// The picture is already decoded into a bitmap when this object is made; Decode only reads its
// pixels out, at full size whatever size is wished for.
class OleDecoder : public Decoder {
public:
    OleDecoder(platform::UniqueBitmap bitmap, Size size, uint32_t bits)
        : m_bitmap(std::move(bitmap)), m_size(size), m_bits(bits)
    {
    }

    Size StoredSize() const override { return m_size; }
    uint32_t BitsPerPixel() const override { return m_bits; }

    bool Decode(Size, RowSink& sink) override
    {
        BITMAPINFO info{};
        info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        info.bmiHeader.biWidth = static_cast<LONG>(m_size.width);
        // A negative height asks GDI for rows from the top down, so row 0 of the buffer is the top
        // one; a positive height would give the picture upside down.
        info.bmiHeader.biHeight = -static_cast<LONG>(m_size.height);
        info.bmiHeader.biPlanes = 1;
        // Rows of 32-bit pixels need no padding to GDI's 4-byte boundary, so each takes exactly
        // m_size.width elements of the buffer.
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        // The loader already holds the whole picture; one more copy of it is the simple way out.
        std::vector<uint32_t> image(static_cast<size_t>(m_size.width) * m_size.height);
        platform::WindowDC screen(nullptr);
        // GetDIBits returns 0 when it fails, and this comes before Begin, so the sink has seen
        // nothing of the picture by then.
        if (!GetDIBits(screen.Get(), m_bitmap.Get(), 0, m_size.height, image.data(), &info, DIB_RGB_COLORS))
            return false;
        sink.Begin(m_size);
        for (uint32_t y = 0; y < m_size.height; ++y) {
            uint32_t* row = image.data() + static_cast<size_t>(y) * m_size.width;
            for (uint32_t x = 0; x < m_size.width; ++x)
                row[x] |= 0xFF000000u; // the loader's bitmaps carry no alpha
            sink.Row(y, row);
        }
        return true;
    }

private:
    platform::UniqueBitmap m_bitmap;
    Size m_size;
    uint32_t m_bits;
};

} // namespace

// Goes from factory to stream, decoder and frame, and gives null at the first step that fails. COM
// must already be initialised on the calling thread, since the factory comes from
// CoCreateInstance.
std::unique_ptr<Decoder> OpenWic(Bytes bytes)
{
    // InitializeFromMemory takes the size as a DWORD, so anything above 4 GiB less one byte is
    // refused before the cast could cut it.
    if (!bytes.data || bytes.size == 0 || bytes.size > 0xFFFFFFFFu)
        return nullptr;
    ComPtr<IWICImagingFactory> factory;
    if (FAILED(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                                factory.PutVoid())))
        return nullptr;
    ComPtr<IWICStream> stream;
    if (FAILED(factory->CreateStream(stream.Put())) ||
        FAILED(stream->InitializeFromMemory(const_cast<BYTE*>(bytes.data), static_cast<DWORD>(bytes.size))))
        return nullptr;
    ComPtr<IWICBitmapDecoder> decoder;
    if (FAILED(factory->CreateDecoderFromStream(stream.Get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.Put())))
        return nullptr;
    ComPtr<IWICBitmapFrameDecode> frame;
    // Only the first frame is used, so of an ICO with several images the one stored first is
    // shown.
    if (FAILED(decoder->GetFrame(0, frame.Put())) || !frame)
        return nullptr;
    UINT width = 0;
    UINT height = 0;
    if (FAILED(frame->GetSize(&width, &height)) || width == 0 || height == 0 || width > 0x7FFFFFF / 4)
        return nullptr;
    // Has to be read before the return statement, which moves the frame away.
    const int orientation = WicOrientation(frame.Get());
    return std::make_unique<WicDecoder>(std::move(factory), std::move(stream), std::move(frame), Size{width, height},
                                        orientation);
}

// Loads the bytes as an OLE picture and keeps a copy of its bitmap. Icons and metafiles, which OLE
// loads as well, are turned down by the type check.
std::unique_ptr<Decoder> OpenOle(Bytes bytes)
{
    ComPtr<IStream> stream = StreamOver(bytes);
    if (!stream)
        return nullptr;
    ComPtr<IPicture> loaded;
    if (FAILED(OleLoadPicture(stream.Get(), static_cast<LONG>(bytes.size), FALSE, IID_IPicture, loaded.PutVoid())) ||
        !loaded)
        return nullptr;
    SHORT type = PICTYPE_NONE;
    OLE_HANDLE handle = 0;
    if (FAILED(loaded->get_Type(&type)) || type != PICTYPE_BITMAP || FAILED(loaded->get_Handle(&handle)) || !handle)
        return nullptr;
    // A copy of our own: the picture object owns its bitmap and goes now.
    platform::UniqueBitmap bitmap(static_cast<HBITMAP>(
        CopyImage(reinterpret_cast<HANDLE>(static_cast<UINT_PTR>(handle)), IMAGE_BITMAP, 0, 0, 0)));
    // Size and depth are taken from the bitmap because IPicture gives its own measures in HIMETRIC
    // units, not pixels. The depth is thus that of the loaded bitmap, which may differ from the
    // file's.
    BITMAP info{};
    if (!bitmap || !GetObjectW(bitmap.Get(), sizeof(info), &info) || info.bmWidth <= 0 || info.bmHeight <= 0)
        return nullptr;
    return std::make_unique<OleDecoder>(std::move(bitmap),
                                        Size{static_cast<uint32_t>(info.bmWidth), static_cast<uint32_t>(info.bmHeight)},
                                        info.bmBitsPixel);
}

} // namespace picture
