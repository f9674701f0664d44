// Pictures the cases hand to the program, written as files, and the wallpaper file it writes, read back.
#include "Pictures.h"

#include <objbase.h>
#include <gdiplus.h>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace e2e {

namespace {

// Stores the value least significant byte first, as BMP header fields are laid out: 54 becomes 36
// 00 00 00 in hex. There is no bounds check, so the caller must have sized the vector to at least
// at + 4 bytes.
void Put32(std::vector<uint8_t>& bytes, size_t at, uint32_t value) {
    for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

// Replaces whatever file is at the path. The handle shares nothing, so no other process can open
// the file until it is closed here.
testing::AssertionResult WriteWhole(const std::wstring& path, const void* data, size_t size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return testing::AssertionFailure() << "cannot create " << Utf8(path) << ", error " << code;
    }
    DWORD written = 0;
    // A short write counts as a failure too, and so does a size too large for a DWORD, because the
    // count written is compared with the full size.
    const bool ok = WriteFile(file, data, static_cast<DWORD>(size), &written, nullptr) &&
                    written == size;
    // Taken before CloseHandle, which may overwrite the thread's last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok)
        return testing::AssertionFailure() << "writing " << Utf8(path) << " failed, error " << code;
    return testing::AssertionSuccess();
}

// Top-down rows of blue, green, red bytes, each row padded to four bytes.
std::vector<uint8_t> Rows24(int width, int height, const Painter& paint, bool bottomUp,
                            uint32_t& rowSize) {
    // Rounds the row up to a multiple of four: 5 pixels take 15 bytes and get 16, 4 pixels take
    // exactly 12. The caller gets the result through rowSize and needs it as the stride.
    rowSize = static_cast<uint32_t>((width * 3 + 3) / 4 * 4);
    std::vector<uint8_t> rows(static_cast<size_t>(rowSize) * static_cast<size_t>(height), 0);
    for (int y = 0; y < height; ++y) {
        // The painter is asked in top-down coordinates either way; only the place of the row
        // changes. With height 3 and bottomUp, y = 0 lands in row 2, the last in memory.
        uint8_t* line = &rows[static_cast<size_t>(rowSize) *
                              static_cast<size_t>(bottomUp ? height - 1 - y : y)];
        for (int x = 0; x < width; ++x) {
            const COLORREF c = paint(x, y);
            line[3 * x] = GetBValue(c);
            line[3 * x + 1] = GetGValue(c);
            line[3 * x + 2] = GetRValue(c);
        }
    }
    return rows;
}

// Works only while GDI+ is running; otherwise the size query fails and the result is false. On
// false, clsid is left as the caller set it.
bool FindEncoder(const wchar_t* mimeType, CLSID& clsid) {
    UINT count = 0, size = 0;
    if (Gdiplus::GetImageEncodersSize(&count, &size) != Gdiplus::Ok || size == 0) return false;
    // The size is in bytes and exceeds count times the structure, because the strings the entries
    // point to lie in the same block. MimeType is therefore valid only as long as this buffer,
    // while the Clsid is copied out.
    std::vector<uint8_t> buffer(size);
    auto* encoders = reinterpret_cast<Gdiplus::ImageCodecInfo*>(buffer.data());
    if (Gdiplus::GetImageEncoders(count, size, encoders) != Gdiplus::Ok) return false;
    for (UINT i = 0; i < count; ++i) {
        if (wcscmp(encoders[i].MimeType, mimeType) == 0) {
            clsid = encoders[i].Clsid;
            return true;
        }
    }
    return false;
}

}  // namespace

std::string ColourName(COLORREF colour) {
    // kDesktop is a marker that stands for whatever the desktop colour is at run time, so it must
    // be caught before its channels are printed as if it were a real colour.
    if (colour == kDesktop) return "desktop colour";
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", GetRValue(colour), GetGValue(colour),
                  GetBValue(colour));
    return text;
}

// Later patches paint over earlier ones, since the loop runs on after a hit. Right and bottom
// edges are exclusive: of two patches 683 wide at 0 and 683, x = 683 belongs to the second alone.
// The painter owns its list, so it may outlive the caller's.
Painter Patches(COLORREF outside, std::vector<Patch> patches) {
    return [outside, patches = std::move(patches)](int x, int y) {
        COLORREF colour = outside;
        for (const Patch& p : patches)
            if (x >= p.box.left && x < p.box.left + p.box.width && y >= p.box.top &&
                y < p.box.top + p.box.height)
                colour = p.colour;
        return colour;
    };
}

// Builds the file in memory: a 14-byte file header, a 40-byte info header, then the rows. A 2 x 2
// picture has rows of 8 bytes, so 16 bytes of pixels and 70 in all.
testing::AssertionResult WriteBmp(const std::wstring& path, int width, int height,
                                  const Painter& paint) {
    uint32_t rowSize = 0;
    const std::vector<uint8_t> rows = Rows24(width, height, paint, true, rowSize);
    std::vector<uint8_t> bytes(54, 0);
    bytes[0] = 'B';
    bytes[1] = 'M';
    Put32(bytes, 2, static_cast<uint32_t>(54 + rows.size()));
    // The pixels start right after both headers; BmpFile reads this same field to find them.
    Put32(bytes, 10, 54);
    Put32(bytes, 14, 40);
    Put32(bytes, 18, static_cast<uint32_t>(width));
    // A positive height declares the rows bottom-up, which must agree with the true passed to
    // Rows24 above, or the picture would come out upside down.
    Put32(bytes, 22, static_cast<uint32_t>(height));
    bytes[26] = 1;   // planes
    bytes[28] = 24;  // bits per pixel
    Put32(bytes, 34, static_cast<uint32_t>(rows.size()));
    // 96 dots per inch, so that no reader scales it.
    Put32(bytes, 38, 3780);
    // The unit is pixels per metre: 96 / 0.0254 is about 3779.5, rounded up.
    Put32(bytes, 42, 3780);
    bytes.insert(bytes.end(), rows.begin(), rows.end());
    return WriteWhole(path, bytes.data(), bytes.size());
}

testing::AssertionResult WritePng(const std::wstring& path, int width, int height,
                                  const Painter& paint) {
    CLSID png{};
    if (!FindEncoder(L"image/png", png))
        return testing::AssertionFailure() << "GDI+ offers no PNG encoder";
    uint32_t rowSize = 0;
    std::vector<uint8_t> rows = Rows24(width, height, paint, false, rowSize);
    // The bitmap uses the rows in place without copying them, so the vector must outlive it; being
    // declared earlier, it is destroyed later. The positive stride means top-down rows, hence the
    // false above.
    Gdiplus::Bitmap bitmap(width, height, static_cast<INT>(rowSize), PixelFormat24bppRGB, rows.data());
    if (bitmap.GetLastStatus() != Gdiplus::Ok)
        return testing::AssertionFailure() << "GDI+ made no bitmap, status " << bitmap.GetLastStatus();
    const Gdiplus::Status saved = bitmap.Save(path.c_str(), &png, nullptr);
    if (saved != Gdiplus::Ok)
        return testing::AssertionFailure() << "GDI+ did not save " << Utf8(path) << ", status " << saved;
    return testing::AssertionSuccess();
}

testing::AssertionResult WriteBytes(const std::wstring& path, const std::string& bytes) {
    return WriteWhole(path, bytes.data(), bytes.size());
}

GdiPlus::GdiPlus() {
    Gdiplus::GdiplusStartupInput input;
    // A zero token records the failed start, and the destructor then skips the shutdown.
    if (Gdiplus::GdiplusStartup(&token_, &input, nullptr) != Gdiplus::Ok) token_ = 0;
}

GdiPlus::~GdiPlus() {
    if (token_) Gdiplus::GdiplusShutdown(token_);
}

// ---------------------------------------------------------------------------------------------
uint32_t BmpFile::Field32(size_t offset) const {
    // A field beyond the end reads as 0, so the header of a file cut short can be queried without
    // reading outside the vector.
    if (offset + 4 > bytes.size()) return 0;
    // The bytes promote to int, so the top one is made unsigned first: a value of 0x80 or more
    // shifted by 24 would not fit a signed int.
    return bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16 |
           static_cast<uint32_t>(bytes[offset + 3]) << 24;
}

uint16_t BmpFile::Field16(size_t offset) const {
    if (offset + 2 > bytes.size()) return 0;
    return static_cast<uint16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Rows are padded to whole 32-bit units: 1366 pixels of 24 bits are 32784 bits, which round up to
// 1025 units or 4100 bytes. A negative width counts as 0, and the product is formed in 64 bits.
uint32_t BmpFile::RowSize() const {
    const uint64_t bits = static_cast<uint64_t>(Width() < 0 ? 0 : Width()) * static_cast<uint64_t>(Bits());
    return static_cast<uint32_t>((bits + 31) / 32 * 4);
}

// Must succeed before Pixel is used, which relies on the format, the size and the file length
// checked here.
testing::AssertionResult BmpFile::Readable() const {
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M')
        return testing::AssertionFailure() << "not a BMP file: " << bytes.size() << " bytes";
    if (Field32(30) != BI_RGB)
        return testing::AssertionFailure() << "compression " << Field32(30) << ", not BI_RGB";
    if (Bits() != 24 && Bits() != 32)
        return testing::AssertionFailure() << Bits() << " bits per pixel, not 24 or 32";
    if (Width() <= 0 || Height() <= 0)
        return testing::AssertionFailure() << "size " << Width() << " x " << StoredHeight();
    // Summed in 64 bits so that a large header value cannot wrap round and pass the test. For 1920
    // x 1080 at 24 bits and offset 54 the end is 54 + 5760 * 1080 = 6220854.
    const uint64_t end = Field32(10) + static_cast<uint64_t>(RowSize()) * static_cast<uint64_t>(Height());
    if (end > bytes.size())
        return testing::AssertionFailure() << "the pixels need " << end << " bytes, the file has "
                                           << bytes.size();
    return testing::AssertionSuccess();
}

// Takes top-down coordinates inside the picture and checks neither them nor the file. At 32 bits
// per pixel the fourth byte is ignored.
COLORREF BmpFile::Pixel(int x, int y) const {
    // A positive stored height means bottom-up rows: in a picture 1080 high, y = 0 is stored row
    // 1079. Otherwise the rows are already top-down.
    const int row = StoredHeight() > 0 ? Height() - 1 - y : y;
    const size_t at = Field32(10) + static_cast<size_t>(RowSize()) * static_cast<size_t>(row) +
                      static_cast<size_t>(x) * static_cast<size_t>(Bits() / 8);
    return RGB(bytes[at + 2], bytes[at + 1], bytes[at]);
}

// Only loads the bytes; whether they form a usable picture is for Readable to say. Clearing first
// means a failed open leaves no earlier picture in the object.
testing::AssertionResult ReadBmp(const std::wstring& path, BmpFile& file) {
    file.bytes.clear();
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        return testing::AssertionFailure() << "cannot open " << Utf8(path) << ", error " << code;
    }
    LARGE_INTEGER size{};
    // The limit keeps the later casts to DWORD from losing part of the size.
    bool ok = GetFileSizeEx(handle, &size) && size.QuadPart < INT_MAX;
    if (ok) {
        file.bytes.resize(static_cast<size_t>(size.QuadPart));
        DWORD read = 0;
        // An empty file counts as read, without a ReadFile call; Readable rejects it afterwards.
        ok = file.bytes.empty() ||
             (ReadFile(handle, file.bytes.data(), static_cast<DWORD>(file.bytes.size()), &read,
                       nullptr) &&
              read == file.bytes.size());
    }
    const DWORD code = GetLastError();
    CloseHandle(handle);
    if (!ok) return testing::AssertionFailure() << "reading " << Utf8(path) << " failed, error " << code;
    return testing::AssertionSuccess();
}

testing::AssertionResult PixelsMatch(const BmpFile& file, const Painter& expected, COLORREF desktop) {
    auto readable = file.Readable();
    if (!readable) return readable;
    struct Miss {
        int x, y;
        COLORREF actual, expected;
    };
    std::vector<Miss> first;
    long long misses = 0;
    // The bounds start inside out, so the first differing pixel sets all four.
    int left = INT_MAX, top = INT_MAX, right = INT_MIN, bottom = INT_MIN;
    for (int y = 0; y < file.Height(); ++y) {
        for (int x = 0; x < file.Width(); ++x) {
            COLORREF want = expected(x, y);
            // The markers are resolved before comparing: kAnyColour accepts whatever is there, and
            // kDesktop becomes the actual colour passed in.
            if (want == kAnyColour) continue;
            if (want == kDesktop) want = desktop;
            const COLORREF got = file.Pixel(x, y);
            if (got == want) continue;
            // Only the first eight differences are kept for the message, while the count and the
            // bounds cover them all.
            if (first.size() < 8) first.push_back({x, y, got, want});
            ++misses;
            left = std::min(left, x);
            top = std::min(top, y);
            right = std::max(right, x);
            bottom = std::max(bottom, y);
        }
    }
    // Leaving here also keeps the untouched bounds out of the arithmetic below. There right and
    // bottom are inclusive, hence the + 1: a single miss at x = 10 gives a width of 1.
    if (misses == 0) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure()
                   << misses << " of " << static_cast<long long>(file.Width()) * file.Height()
                   << " pixels differ, within " << Box{left, top, right - left + 1, bottom - top + 1}
                   << " (desktop colour " << ColourName(desktop) << "); first:";
    for (const Miss& m : first)
        failure << " (" << m.x << "," << m.y << ") is " << ColourName(m.actual) << " not "
                << ColourName(m.expected) << ";";
    return failure;
}

// The area is clipped to the picture, so parts outside it add nothing to the count. Unlike
// PixelsMatch this neither checks Readable nor resolves kDesktop: the caller does the first and
// passes a real colour.
int PixelsOtherThan(const BmpFile& file, const Box& area, COLORREF colour) {
    int count = 0;
    for (int y = std::max(area.top, 0); y < std::min(area.top + area.height, file.Height()); ++y)
        for (int x = std::max(area.left, 0); x < std::min(area.left + area.width, file.Width()); ++x)
            if (file.Pixel(x, y) != colour) ++count;
    return count;
}

// ---------------------------------------------------------------------------------------------
namespace wallpaper_file {

std::wstring Path() {
    wchar_t folder[MAX_PATH] = {};
    const UINT n = GetSystemDirectoryW(folder, MAX_PATH);
    // On a buffer too small the call returns the length it needs, so both 0 and a large result
    // mean failure and give an empty path.
    if (n == 0 || n >= MAX_PATH) return {};
    return std::wstring(folder) + L"\\Quillon.bmp";
}

bool Exists() { return GetFileAttributesW(Path().c_str()) != INVALID_FILE_ATTRIBUTES; }

testing::AssertionResult Remove() {
    const std::wstring path = Path();
    if (!DeleteFileW(path.c_str())) {
        const DWORD code = GetLastError();
        // A file that was not there to begin with is as good as deleted, so a case can call this
        // without knowing what an earlier run left.
        if (code != ERROR_FILE_NOT_FOUND)
            return testing::AssertionFailure() << "cannot delete " << Utf8(path) << ", error " << code;
    }
    if (Exists()) return testing::AssertionFailure() << Utf8(path) << " is still there";
    return testing::AssertionSuccess();
}

namespace {

// The size of the file when nobody is writing it: opening it while refusing to share it with a
// writer fails as long as the program still holds it open for writing.
std::optional<ULONGLONG> ClosedSize(const std::wstring& path) {
    HANDLE handle = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr);
    // A missing file and one still held by a writer look the same here; WaitWritten tells them
    // apart with Exists when it reports a timeout.
    if (handle == INVALID_HANDLE_VALUE) return std::nullopt;
    LARGE_INTEGER size{};
    const bool ok = GetFileSizeEx(handle, &size) != FALSE;
    CloseHandle(handle);
    if (!ok) return std::nullopt;
    return static_cast<ULONGLONG>(size.QuadPart);
}

}  // namespace

testing::AssertionResult WaitWritten(Millis timeout) {
    const std::wstring path = Path();
    std::optional<ULONGLONG> last;
    int sameReadings = 0;
    // Three readings of the same size, some 100 ms apart, with no writer in between.
    const bool written = WaitUntil([&] {
        const std::optional<ULONGLONG> size = ClosedSize(path);
        // The first reading has nothing to compare with, so sameReadings goes 0, 1, 2, 3 and the
        // wait ends at the fourth equal reading in a row. An empty file never counts, as it may
        // just have been created.
        if (size && last && *size == *last && *size > 0) {
            if (++sameReadings >= 3) return true;
        } else {
            // A changed size or a failed opening starts the count again, so matches from before a
            // new write are not carried over.
            sameReadings = 0;
        }
        // Stored even when empty, so that the reading after a failed opening cannot match a size
        // from before it.
        last = size;
        Sleep(80);
        return false;
    }, timeout);
    if (written) return testing::AssertionSuccess();
    auto failure = testing::AssertionFailure() << Utf8(path) << " was not written within "
                                               << timeout.count() << " ms: ";
    // Asked first, because last is empty both for a missing file and for one that could not be
    // opened.
    if (!Exists()) return failure << "it is not there";
    if (!last) return failure << "it stayed open for writing";
    return failure << "its size kept changing, last " << *last << " bytes";
}

}  // namespace wallpaper_file

}  // namespace e2e
