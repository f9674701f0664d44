// Writing test pictures and reading the wallpaper file.
#include "TestPictures.h"

#include <objbase.h>
#include <gdiplus.h>

#include <memory>

namespace testpictures {

// Builds the whole file in memory, a 54-byte header followed by the pixel rows, and writes it in
// one call, replacing a file already at the path.
void WriteBmp24(const std::wstring& path, int width, int height, const Painter& paint)
{
    // BMP rows are padded to a multiple of 4 bytes: a width of 5 needs 15 bytes of colour and
    // takes 16. The padding stays zero from the vector's fill.
    const uint32_t row = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
    const uint32_t image = row * static_cast<uint32_t>(height);
    std::vector<uint8_t> bytes(54 + image, 0);
    auto put32 = [&](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            bytes[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put32(2, 54 + image);
    put32(10, 54);
    put32(14, 40);
    put32(18, static_cast<uint32_t>(width));
    put32(22, static_cast<uint32_t>(height));
    bytes[26] = 1;
    bytes[28] = 24;
    put32(34, image);
    for (int y = 0; y < height; ++y) {
        // A positive height means the rows are stored bottom up, so y = 0 lands in the last row of
        // the file.
        uint8_t* line = &bytes[54 + row * static_cast<uint32_t>(height - 1 - y)];
        for (int x = 0; x < width; ++x) {
            const COLORREF c = paint(x, y);
            line[3 * x] = GetBValue(c);
            line[3 * x + 1] = GetGValue(c);
            line[3 * x + 2] = GetRValue(c);
        }
    }
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

bool WriteEncoded(const std::wstring& path, int width, int height, const Painter& paint, const wchar_t* mimeType)
{
    UINT count = 0;
    UINT size = 0;
    Gdiplus::GetImageEncodersSize(&count, &size);
    // The size covers the array and the strings its entries point to, so it exceeds count times
    // the struct. The chosen CLSID also points into this buffer, which must live until Save
    // returns.
    std::vector<uint8_t> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    Gdiplus::GetImageEncoders(count, size, encoders);
    const CLSID* encoder = nullptr;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, mimeType) == 0)
            encoder = &encoders[i].Clsid;
    }
    if (!encoder)
        return false;
    Gdiplus::Bitmap bitmap(width, height, PixelFormat24bppRGB);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const COLORREF c = paint(x, y);
            bitmap.SetPixel(x, y, Gdiplus::Color(GetRValue(c), GetGValue(c), GetBValue(c)));
        }
    }
    return bitmap.Save(path.c_str(), encoder, nullptr) == Gdiplus::Ok;
}

uint32_t BmpFile::Field32(size_t offset) const
{
    // A field past the end reads as 0, so an empty file reports zero width, height and bits.
    if (offset + 4 > bytes.size())
        return 0;
    // The top byte is widened to unsigned before the shift, since a value of 128 or more would not
    // fit in a signed int.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

uint16_t BmpFile::Field16(size_t offset) const
{
    if (offset + 2 > bytes.size())
        return 0;
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

COLORREF BmpFile::Pixel(int x, int y) const
{
    const int bits = Bits();
    // Rounds the row up to whole 32-bit units: 5 pixels at 24 bits are 120 bits, giving 16 bytes
    // as in WriteBmp24.
    const uint32_t row = static_cast<uint32_t>((Width() * bits + 31) / 32 * 4);
    const size_t at = 54 + row * static_cast<uint32_t>(Height() - 1 - y) + static_cast<size_t>(x) * (bits / 8);
    if (bits < 24 || at + 3 > bytes.size())
        return CLR_INVALID;
    return RGB(bytes[at + 2], bytes[at + 1], bytes[at]);
}

BmpFile ReadBmp(const std::wstring& path)
{
    BmpFile file;
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return file;
    file.bytes.resize(GetFileSize(handle, nullptr));
    DWORD read = 0;
    if (!file.bytes.empty())
        ReadFile(handle, file.bytes.data(), static_cast<DWORD>(file.bytes.size()), &read, nullptr);
    // Keeps just the bytes really read, so a failed read leaves the result empty.
    file.bytes.resize(read);
    CloseHandle(handle);
    return file;
}

std::wstring TempFolder()
{
    wchar_t folder[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, folder);
    std::wstring path = std::wstring(folder) + L"QuillonTests\\";
    // The call fails when the folder already exists, which does no harm here.
    CreateDirectoryW(path.c_str(), nullptr);
    return path;
}

// Must run before WriteEncoded, which needs GDI+ started. Later calls return at once, and COM is
// initialised just for the thread that calls first.
void StartPlatformLibraries()
{
    static bool started = false;
    if (started)
        return;
    started = true;
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    static Gdiplus::GdiplusStartupInput input;
    static ULONG_PTR token = 0;
    Gdiplus::GdiplusStartup(&token, &input, nullptr);
}

} // namespace testpictures
