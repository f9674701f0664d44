// Pictures for the queue editor's cases: BMP files written and read byte by byte, the screen under a window, the program's bitmaps.
#include "Pixels.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>

namespace editor {

namespace {

// Turns BMP files, screen areas and bitmap resources into Pixels with the top row first, so that
// pictures from different sources can be compared by coordinate, and writes BMP files from a
// Painter. WriteBmp builds the whole file in a string with the little-endian Put helpers and
// passes it to WriteBytes; ReadBmp takes the bytes from ReadBytes and undoes the same layout with
// the Get helpers. CaptureScreen and LoadProgramBitmap both end in BitmapPixels, where GDI
// converts the bitmap to 32 bits. Failures come back as assertion results with their reason, and
// an output picture counts only after a success.
void Put16(std::string& out, uint16_t v) {
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>(v >> 8);
}

// Lowest byte first, as BMP headers want it: 54 goes out as 36 00 00 00 in hex.
void Put32(std::string& out, uint32_t v) {
    for (int i = 0; i < 4; ++i) out += static_cast<char>((v >> (8 * i)) & 0xFF);
}

// Starts at the highest byte and shifts it up. The cast to uint8_t keeps a char of 0x80 or more
// from spreading its sign over the bits above. Nothing is checked here: at + 3 must lie inside the
// string.
uint32_t Get32(const std::string& in, size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(in[at + i]);
    return v;
}

uint16_t Get16(const std::string& in, size_t at) {
    return static_cast<uint16_t>(static_cast<uint8_t>(in[at]) | (static_cast<uint8_t>(in[at + 1]) << 8));
}

testing::AssertionResult ReadBytes(const std::wstring& path, std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return testing::AssertionFailure() << "cannot open " << e2e::Utf8(path) << ", error " << GetLastError();
    LARGE_INTEGER size{};
    GetFileSizeEx(file, &size);
    bytes.assign(static_cast<size_t>(size.QuadPart), '\0');
    DWORD read = 0;
    // An empty file skips ReadFile and still succeeds, since `read` stays 0 and equals the size.
    const BOOL ok = bytes.empty() || ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    if (!ok || read != bytes.size())
        return testing::AssertionFailure() << "read " << read << " of " << bytes.size() << " bytes of "
                                           << e2e::Utf8(path);
    return testing::AssertionSuccess();
}

// The palette of an indexed picture: the painter's colours first, then grey steps to fill it.
std::vector<COLORREF> PaletteFor(int width, int height, const Painter& paint, int bits) {
    const size_t size = size_t{1} << bits;
    std::vector<COLORREF> palette;
    // Both loops stop as soon as the palette is full, so the colours kept are the first ones in
    // reading order, top row first. Later ones get no entry, and WriteBmp paints them with index
    // 0.
    for (int y = 0; y < height && palette.size() < size; ++y)
        for (int x = 0; x < width && palette.size() < size; ++x) {
            const COLORREF c = paint(x, y);
            bool known = false;
            for (COLORREF p : palette) known = known || p == c;
            if (!known) palette.push_back(c);
        }
    // The greys start from black again, whatever the painter used. At 4 bits the step is 255 / 15
    // = 17, so a picture of one colour is followed by 0, 17, 34 and so on. A filler may repeat a
    // colour that is already there.
    for (size_t i = 0; palette.size() < size; ++i) {
        const int grey = static_cast<int>(i * 255 / (size - 1));
        palette.push_back(RGB(grey, grey, grey));
    }
    return palette;
}

}  // namespace

int Pixels::Count(COLORREF colour) const {
    int n = 0;
    for (COLORREF c : colours) n += c == colour;
    return n;
}

// The edges start inside out, so the first hit sets all four, and `right` stays -1 only if there
// was no hit. The last column and row belong to the box: hits from x 1 to x 4 give a width of 4.
Box Pixels::BoundsOf(COLORREF colour) const {
    int left = width, top = height, right = -1, bottom = -1;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            if (At(x, y) == colour) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    if (right < 0) return Box{};
    return Box{left, top, right - left + 1, bottom - top + 1};
}

// Tries the positions row by row, so of several matches the topmost wins, then the leftmost. A
// part wider or taller than this picture matches nowhere, because the loop conditions fail at
// once; a part of 0 x 0 matches at the first position. `same` ends both inner loops at the first
// differing pixel.
bool Pixels::Find(const Pixels& part, POINT* at) const {
    for (int y = 0; y + part.height <= height; ++y)
        for (int x = 0; x + part.width <= width; ++x) {
            bool same = true;
            for (int v = 0; v < part.height && same; ++v)
                for (int u = 0; u < part.width && same; ++u) same = At(x + u, y + v) == part.At(u, v);
            if (same) {
                if (at) *at = POINT{x, y};
                return true;
            }
        }
    return false;
}

// A COLORREF has red in its lowest byte, so printing the number would show the channels backwards.
// This puts red first: RGB(255, 0, 0) becomes #ff0000.
std::string ColourName(COLORREF colour) {
    char name[16];
    std::snprintf(name, sizeof name, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour), GetBValue(colour));
    return name;
}

// Replaces a file that exists. The handle is closed before the result is judged, so it does not
// stay open on a failed or short write either.
testing::AssertionResult WriteBytes(const std::wstring& path, const std::string& bytes) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return testing::AssertionFailure() << "cannot create " << e2e::Utf8(path) << ", error " << GetLastError();
    DWORD written = 0;
    const BOOL ok = WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
    if (!ok || written != bytes.size())
        return testing::AssertionFailure() << "wrote " << written << " of " << bytes.size() << " bytes to "
                                           << e2e::Utf8(path);
    return testing::AssertionSuccess();
}

testing::AssertionResult WriteBmp(const std::wstring& path, int width, int height, const Painter& paint, int bits) {
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return testing::AssertionFailure() << "no BMP of " << bits << " bits per pixel is written here";
    // Above 8 bits the palette is empty, which makes the pixel data start right after the headers
    // and the colour count in the header 0.
    const std::vector<COLORREF> palette = bits <= 8 ? PaletteFor(width, height, paint, bits) : std::vector<COLORREF>{};
    std::map<COLORREF, uint32_t> index;
    // Runs from the last entry to the first, so that for a repeated colour the lowest index is the
    // one that stays. With black from the painter at 0 and the black filler at 1, black maps to 0.
    for (size_t i = palette.size(); i-- > 0;) index[palette[i]] = static_cast<uint32_t>(i);

    // BMP rows are padded to whole groups of 4 bytes. 33 pixels at 1 bit give (33 + 31) / 32 = 2
    // groups, 8 bytes; 37 pixels at 24 bits need 111 bytes and take 112.
    const uint32_t rowSize = ((static_cast<uint32_t>(width) * bits + 31) / 32) * 4;
    const uint32_t imageSize = rowSize * static_cast<uint32_t>(height);
    // File header, info header and 4 bytes per palette entry: 54 at 24 bits, 54 + 256 * 4 = 1078
    // at 8 bits.
    const uint32_t offset = 14 + 40 + static_cast<uint32_t>(palette.size()) * 4;
    std::string out;
    out.reserve(offset + imageSize);
    out += "BM";
    Put32(out, offset + imageSize);
    Put32(out, 0);
    Put32(out, offset);
    Put32(out, 40);
    Put32(out, static_cast<uint32_t>(width));
    Put32(out, static_cast<uint32_t>(height));  // positive: bottom row first
    Put16(out, 1);
    Put16(out, static_cast<uint16_t>(bits));
    Put32(out, 0);  // BI_RGB
    Put32(out, imageSize);
    Put32(out, 2835);  // 72 dpi
    Put32(out, 2835);
    Put32(out, static_cast<uint32_t>(palette.size()));
    Put32(out, 0);
    // Palette entries are stored blue, green, red and a zero byte, the reverse of a COLORREF's
    // order.
    for (COLORREF c : palette) {
        out += static_cast<char>(GetBValue(c));
        out += static_cast<char>(GetGValue(c));
        out += static_cast<char>(GetRValue(c));
        out += '\0';
    }
    for (int y = height - 1; y >= 0; --y) {
        // Starting from zeros matters twice: the indexed depths OR their bits into the row, and
        // the padding and the fourth byte of a 32-bit pixel are not written below.
        std::string row(rowSize, '\0');
        for (int x = 0; x < width; ++x) {
            const COLORREF c = paint(x, y);
            if (bits <= 8) {
                const uint32_t i = index.count(c) ? index[c] : 0;
                const int bit = x * bits;
                // The leftmost pixel takes the highest bits of its byte. At 4 bits x = 0 shifts by
                // 4 and x = 1 by 0; at 1 bit x = 10 lands in byte 1, shifted by 8 - 1 - 2 = 5.
                row[bit / 8] = static_cast<char>(row[bit / 8] | (i << (8 - bits - bit % 8)));
            } else if (bits == 16) {
                // Keeps the top five bits of each channel, red highest. RGB(40, 60, 210) becomes
                // 5, 7 and 26, together 0x14FA, and ReadBmp gives it back as RGB(40, 56, 208).
                const uint16_t v = static_cast<uint16_t>(((GetRValue(c) >> 3) << 10) | ((GetGValue(c) >> 3) << 5) |
                                                         (GetBValue(c) >> 3));
                row[x * 2] = static_cast<char>(v & 0xFF);
                row[x * 2 + 1] = static_cast<char>(v >> 8);
            } else {
                const int step = bits / 8;
                row[x * step] = static_cast<char>(GetBValue(c));
                row[x * step + 1] = static_cast<char>(GetGValue(c));
                row[x * step + 2] = static_cast<char>(GetRValue(c));
            }
        }
        out += row;
    }
    return WriteBytes(path, out);
}

testing::AssertionResult ReadBmp(const std::wstring& path, Pixels& picture) {
    std::string bytes;
    auto read = ReadBytes(path, bytes);
    if (!read) return read;
    // 54 bytes hold both headers, so the fixed offsets read below lie inside the string.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return testing::AssertionFailure() << e2e::Utf8(path) << " is no BMP file (" << bytes.size() << " bytes)";
    const uint32_t offset = Get32(bytes, 10);
    const int width = static_cast<int32_t>(Get32(bytes, 18));
    const int storedHeight = static_cast<int32_t>(Get32(bytes, 22));
    const int bits = Get16(bytes, 28);
    const uint32_t compression = Get32(bytes, 30);
    const int height = storedHeight < 0 ? -storedHeight : storedHeight;
    // Indexed depths are refused because no palette is read here. `picture` is not touched until
    // this check and the next have passed.
    if ((bits != 16 && bits != 24 && bits != 32) || compression != 0 || width <= 0 || height <= 0)
        return testing::AssertionFailure() << e2e::Utf8(path) << " is a BMP of " << width << " x " << storedHeight
                                           << ", " << bits << " bits, compression " << compression
                                           << ", which is not read here";
    const size_t rowSize = ((static_cast<size_t>(width) * bits + 31) / 32) * 4;
    // The loops below index `bytes` without a check of their own, so the last row has to end
    // within the file.
    if (offset + rowSize * height > bytes.size())
        return testing::AssertionFailure() << e2e::Utf8(path) << " is cut short: " << bytes.size()
                                           << " bytes for " << width << " x " << height << " at " << bits << " bits";
    picture.width = width;
    picture.height = height;
    picture.colours.assign(static_cast<size_t>(width) * height, 0);
    for (int y = 0; y < height; ++y) {
        // A negative stored height means the top row comes first. Otherwise the rows are turned
        // round: with a height of 3, y = 0 is read from stored row 2.
        const size_t row = offset + rowSize * static_cast<size_t>(storedHeight < 0 ? y : height - 1 - y);
        for (int x = 0; x < width; ++x) {
            COLORREF c = 0;
            if (bits == 16) {
                const uint16_t v = Get16(bytes, row + x * 2u);
                // The low three bits stay zero, so full white comes back as 248 in each channel,
                // not 255. Compare 16-bit pictures with that in mind.
                c = RGB(((v >> 10) & 31) << 3, ((v >> 5) & 31) << 3, (v & 31) << 3);
            } else {
                const size_t at = row + static_cast<size_t>(x) * (bits / 8);
                c = RGB(static_cast<uint8_t>(bytes[at + 2]), static_cast<uint8_t>(bytes[at + 1]),
                        static_cast<uint8_t>(bytes[at]));
            }
            picture.colours[static_cast<size_t>(y) * width + x] = c;
        }
    }
    return testing::AssertionSuccess();
}

namespace {

// The pixels of a bitmap handle of this process, top row first.
testing::AssertionResult BitmapPixels(HDC dc, HBITMAP bitmap, int width, int height, Pixels& out) {
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;  // top-down
    info.bmiHeader.biPlanes = 1;
    // At 32 bits a row needs no padding, so one uint32_t is one pixel and the index into `raw` is
    // also the index into `colours`.
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<uint32_t> raw(static_cast<size_t>(width) * height);
    if (GetDIBits(dc, bitmap, 0, static_cast<UINT>(height), raw.data(), &info, DIB_RGB_COLORS) != height)
        return testing::AssertionFailure() << "GetDIBits failed, error " << GetLastError();
    out.width = width;
    out.height = height;
    out.colours.resize(raw.size());
    // Each value holds red in bits 16 to 23 and blue in the lowest byte, while a COLORREF has them
    // the other way round.
    for (size_t i = 0; i < raw.size(); ++i)
        out.colours[i] = RGB((raw[i] >> 16) & 0xFF, (raw[i] >> 8) & 0xFF, raw[i] & 0xFF);
    return testing::AssertionSuccess();
}

}  // namespace

testing::AssertionResult CaptureScreen(const Box& box, Pixels& shot) {
    if (box.width <= 0 || box.height <= 0)
        return testing::AssertionFailure() << "nothing to capture in " << box;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, box.width, box.height);
    // This failure is what the caller gets if the memory context or the bitmap could not be made;
    // otherwise it is overwritten.
    testing::AssertionResult result = testing::AssertionFailure() << "no memory bitmap for the capture";
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // CAPTUREBLT also takes in layered windows that lie over the area, so the copy is what a
        // user sees.
        const BOOL copied = BitBlt(memory, 0, 0, box.width, box.height, screen, box.left, box.top, SRCCOPY | CAPTUREBLT);
        // The bitmap leaves the context here, before BitmapPixels reads it and before it is
        // deleted; both need it deselected.
        SelectObject(memory, old);
        result = copied ? BitmapPixels(memory, bitmap, box.width, box.height, shot)
                        : testing::AssertionFailure() << "BitBlt from the screen failed, error " << GetLastError();
    }
    if (bitmap) DeleteObject(bitmap);
    if (memory) DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return result;
}

Box ClientOnScreen(const e2e::Window& window) {
    RECT client{};
    if (!GetClientRect(window.Handle(), &client)) return Box{};
    POINT origin{0, 0};
    ClientToScreen(window.Handle(), &origin);
    // A client rectangle starts at 0, 0, so its right and bottom are already the width and height.
    return Box{origin.x, origin.y, client.right, client.bottom};
}

testing::AssertionResult LoadProgramBitmap(int id, Pixels& bitmap) {
    const std::wstring program = e2e::App::ProgramPath();
    // Loaded as data, the program's file gives its resources without any of its code being run.
    HMODULE module = LoadLibraryExW(program.c_str(), nullptr, LOAD_LIBRARY_AS_DATAFILE);
    if (!module)
        return testing::AssertionFailure() << "cannot load " << e2e::Utf8(program) << " as data, error "
                                           << GetLastError();
    // Zero sizes without LR_DEFAULTSIZE keep the resource's own size. Without LR_SHARED the handle
    // belongs to this function, which deletes it below.
    auto handle = static_cast<HBITMAP>(LoadImageW(module, MAKEINTRESOURCEW(id), IMAGE_BITMAP, 0, 0, 0));
    testing::AssertionResult result = testing::AssertionFailure() << "Quillon.exe has no bitmap " << id;
    if (handle) {
        BITMAP size{};
        GetObjectW(handle, sizeof size, &size);
        HDC screen = GetDC(nullptr);
        result = BitmapPixels(screen, handle, size.bmWidth, size.bmHeight, bitmap);
        ReleaseDC(nullptr, screen);
        DeleteObject(handle);
    }
    FreeLibrary(module);
    return result;
}

}  // namespace editor
