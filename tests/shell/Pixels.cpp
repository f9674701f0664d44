// Pictures of what the screen shows, captured and drawn by the driver, compared pixel by pixel.
#include "Pixels.h"

#include <cctype>
#include <iomanip>
#include <sstream>

namespace shell {

namespace detail {

// Makes a 32-bit bitmap whose pixel memory the caller reaches through `bits`. That memory belongs
// to the bitmap, so it must be read before DeleteObject. The size check also keeps a negative
// height from being negated below into a bottom-up picture.
HBITMAP CreateCanvas(int width, int height, void** bits) {
    if (width <= 0 || height <= 0) return nullptr;
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // rows from the top
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    return CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, bits, nullptr, 0);
}

// Copies the pixels out, so the result outlives the bitmap. At 32 bits a pixel the rows have no
// padding, and width * height values can be taken in one run.
Pixels ReadCanvas(void* bits, int width, int height) {
    Pixels pixels;
    pixels.width = width;
    pixels.height = height;
    const auto* source = static_cast<const uint32_t*>(bits);
    pixels.bits.assign(source, source + static_cast<size_t>(width) * height);
    // The fourth byte is not colour; GDI leaves anything there.
    for (uint32_t& p : pixels.bits) p &= 0x00FFFFFFu;
    return pixels;
}

}  // namespace detail

Pixels CaptureScreen(const e2e::Box& box) {
    void* bits = nullptr;
    HBITMAP canvas = detail::CreateCanvas(box.width, box.height, &bits);
    if (!canvas) return {};
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HGDIOBJ old = SelectObject(dc, canvas);
    const bool copied =
        BitBlt(dc, 0, 0, box.width, box.height, screen, box.left, box.top, SRCCOPY) != FALSE;
    // GDI may batch drawing calls; the flush completes the copy before the memory is read
    // directly.
    GdiFlush();
    Pixels result;
    if (copied) result = detail::ReadCanvas(bits, box.width, box.height);
    // A bitmap still selected into a DC cannot be deleted, so the old one goes back first.
    SelectObject(dc, old);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    DeleteObject(canvas);
    return result;
}

// Tries each position where `part` fits whole: a part 3 wide in a picture 10 wide is tried at left
// 0 to 7. An empty part counts as not contained.
bool Contains(const Pixels& picture, const Pixels& part) {
    if (part.Empty() || part.width > picture.width || part.height > picture.height) return false;
    for (int top = 0; top + part.height <= picture.height; ++top)
        for (int left = 0; left + part.width <= picture.width; ++left) {
            bool same = true;
            // `same` stands in both loop conditions, so the first mismatch ends the comparison at
            // this position.
            for (int y = 0; same && y < part.height; ++y)
                for (int x = 0; same && x < part.width; ++x)
                    same = picture.At(left + x, top + y) == part.At(x, y);
            if (same) return true;
        }
    return false;
}

HMODULE ProgramResources() {
    // Loaded on the first call and kept for the life of the process; a failed load is kept too,
    // and later calls return the same null.
    static const HMODULE program = LoadLibraryExW(e2e::App::ProgramPath().c_str(), nullptr,
                                                  LOAD_LIBRARY_AS_DATAFILE | LOAD_LIBRARY_AS_IMAGE_RESOURCE);
    return program;
}

Pixels ProgramBitmap(int id) {
    HMODULE program = ProgramResources();
    if (!program) return {};
    HBITMAP bitmap = static_cast<HBITMAP>(LoadImageW(program, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    if (!bitmap) return {};
    BITMAP info{};
    GetObjectW(bitmap, sizeof info, &info);
    // Redrawing on a canvas gives the bitmap the same 0x00RRGGBB form as a screen capture, so the
    // two compare directly. The copy covers the whole canvas, so the background does not show.
    Pixels pixels = Paint(info.bmWidth, info.bmHeight, 0, [&](HDC dc) {
        HDC source = CreateCompatibleDC(dc);
        HGDIOBJ old = SelectObject(source, bitmap);
        BitBlt(dc, 0, 0, info.bmWidth, info.bmHeight, source, 0, 0, SRCCOPY);
        SelectObject(source, old);
        DeleteDC(source);
    });
    DeleteObject(bitmap);
    return pixels;
}

std::string Difference(const Pixels& actual, const Pixels& expected) {
    std::ostringstream out;
    // At() indexes by each picture's own width, so the pixel loop below needs equal sizes.
    if (actual.width != expected.width || actual.height != expected.height) {
        out << "the sizes differ: " << actual.width << " x " << actual.height << " shown, "
            << expected.width << " x " << expected.height << " expected";
        return out.str();
    }
    int differing = 0, firstX = -1, firstY = -1;
    for (int y = 0; y < actual.height; ++y)
        for (int x = 0; x < actual.width; ++x)
            if (actual.At(x, y) != expected.At(x, y)) {
                if (differing++ == 0) firstX = x, firstY = y;
            }
    if (differing == 0) return {};
    // std::hex and the fill stay in force but setw lasts for one value, so the decimal numbers
    // come first and setw is repeated. Green reads 0x00ff00.
    out << differing << " of " << actual.width * actual.height << " pixels differ; the first at ("
        << firstX << ", " << firstY << "): 0x" << std::hex << std::setw(6) << std::setfill('0')
        << actual.At(firstX, firstY) << " shown, 0x" << std::setw(6)
        << expected.At(firstX, firstY) << " expected";
    return out.str();
}

// Returns an empty path when the picture is empty, the file cannot be created or a write fails.
std::wstring Save(const Pixels& pixels, const std::string& name) {
    if (pixels.Empty()) return {};
    const std::wstring folder = e2e::DriverFolder() + L"\\..\\e2e-shots";
    CreateDirectoryW(folder.c_str(), nullptr);
    std::wstring file;
    // Characters unfit for a file name become underscores: "a/b c" gives "a_b_c". The cast is
    // needed because isalnum is undefined for negative values.
    for (char c : name)
        file += (isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.') ? static_cast<wchar_t>(c)
                                                                                 : L'_';
    std::wstring path = folder + L"\\" + file + L".bmp";
    wchar_t full[MAX_PATH];
    if (GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr)) path = full;

    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = pixels.width;
    // Negative height marks the rows as stored from the top, as Pixels keeps them.
    header.biHeight = -pixels.height;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const DWORD imageSize = static_cast<DWORD>(pixels.bits.size() * sizeof(uint32_t));
    BITMAPFILEHEADER fileHeader{};
    fileHeader.bfType = 0x4D42;  // "BM"
    // The pixels follow the two headers directly, at 14 + 40 = 54 bytes; a 2 x 2 picture adds 16,
    // for a file of 70.
    fileHeader.bfOffBits = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
    fileHeader.bfSize = fileHeader.bfOffBits + imageSize;
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
    if (out == INVALID_HANDLE_VALUE) return {};
    DWORD n = 0;
    const bool written = WriteFile(out, &fileHeader, sizeof fileHeader, &n, nullptr) &&
                         WriteFile(out, &header, sizeof header, &n, nullptr) &&
                         WriteFile(out, pixels.bits.data(), imageSize, &n, nullptr) && n == imageSize;
    CloseHandle(out);
    return written ? path : std::wstring();
}

}  // namespace shell
