// Test pictures written to disk (BMP by hand, PNG and JPEG through GDI+) and a reader for the
// wallpaper file, so that tests can check what was composed pixel by pixel.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace testpictures {

// A picture whose colour at (x, y) comes from a function; COLORREF values.
using Painter = std::function<COLORREF(int x, int y)>;

void WriteBmp24(const std::wstring& path, int width, int height, const Painter& paint);
// Encodes through GDI+ with the encoder of the MIME type ("image/png", "image/jpeg").
bool WriteEncoded(const std::wstring& path, int width, int height, const Painter& paint, const wchar_t* mimeType);

// A wallpaper file as written: its header fields and its pixels as COLORREF, top row first.
struct BmpFile {
    std::vector<uint8_t> bytes;
    uint32_t Field32(size_t offset) const;
    uint16_t Field16(size_t offset) const;
    int Width() const { return static_cast<int>(Field32(18)); }
    int Height() const { return static_cast<int>(Field32(22)); }
    int Bits() const { return Field16(28); }
    COLORREF Pixel(int x, int y) const;
};
BmpFile ReadBmp(const std::wstring& path);

std::wstring TempFolder();

// GDI+ and COM for the whole test program, as the application has them.
void StartPlatformLibraries();

} // namespace testpictures
