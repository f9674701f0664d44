// The clock on a composited screen: the face blended at 150 of 255 over the window below it, and
// nothing of the clock beside its face.
#include <gtest/gtest.h>

#include "tests/win/TestSupport.h"

#include <windows.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "clock/Clock.h"
#include "clock/ClockFace.h"
#include "platform/LocalTime.h"

namespace {

using clockface::FacePixels;
using clockface::kFaceHeight;
using clockface::kFaceWidth;

// The time TestTime hands to the program. The test assigns it before creating each clock, so the
// face drawn and the face expected come from the same hour and minute.
platform::LocalDateTime g_now{2026, 3, 14, 9, 5, 0};
platform::LocalDateTime TestTime() { return g_now; }

// The clock's place on the screen, used both to move it and to capture it. The window below starts
// 20 pixels further up and left and is 40 larger each way, so every captured pixel has it
// underneath.
constexpr int kLeft = 400;
constexpr int kTop = 300;
const COLORREF kBelow = RGB(200, 120, 40);

// The compositor rounds its blend in its own way; one step in a channel is rounding, more is not.
constexpr int kRounding = 1;

using testsupport::PumpUntil;

// The screen's pixels at the clock's place, as 0x00RRGGBB, top row first.
std::vector<uint32_t> CaptureFaceArea()
{
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
    info.bmiHeader.biWidth = kFaceWidth;
    // A negative height makes the bitmap top-down, so that index y * kFaceWidth + x counts from
    // the top row.
    info.bmiHeader.biHeight = -kFaceHeight;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    // The pixels start as zero. If no bitmap can be made they stay black, which matches neither
    // expected colour, so a failed capture cannot pass as a good one.
    std::vector<uint32_t> pixels(static_cast<size_t>(kFaceWidth * kFaceHeight));
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (memory && bitmap) {
        HGDIOBJ old = SelectObject(memory, bitmap);
        // CAPTUREBLT makes the copy include layered windows, such as the clock.
        BitBlt(memory, 0, 0, kFaceWidth, kFaceHeight, screen, kLeft, kTop, SRCCOPY | CAPTUREBLT);
        // GDI may batch its calls; the flush completes the copy before the bits are read directly.
        GdiFlush();
        for (size_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<const uint32_t*>(bits)[i] & 0xFFFFFF;
        // A bitmap cannot be deleted while it is selected into a device context, so the old one
        // goes back first.
        SelectObject(memory, old);
    }
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return pixels;
}

// Keeps the capture as a BMP beside the build's other pictures, for a person to look at.
void SaveCapture(const std::vector<uint32_t>& pixels, const std::string& name)
{
    wchar_t exe[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, exe, MAX_PATH);
    std::wstring folder(exe);
    // Keeps the trailing backslash, so the path goes on from the program's own folder. Without any
    // backslash, npos + 1 is 0 and the whole string goes, leaving a relative path.
    folder.erase(folder.find_last_of(L'\\') + 1);
    folder += L"..\\clock-shots";
    CreateDirectoryW(folder.c_str(), nullptr);
    // Widens char by char, which is right for ASCII names such as "blend-0905".
    const std::wstring path = folder + L"\\" + std::wstring(name.begin(), name.end()) + L".bmp";
    BITMAPFILEHEADER file{};
    BITMAPINFOHEADER header{};
    header.biSize = sizeof header;
    header.biWidth = kFaceWidth;
    header.biHeight = -kFaceHeight;
    header.biPlanes = 1;
    header.biBitCount = 32;
    header.biCompression = BI_RGB;
    const DWORD size = static_cast<DWORD>(pixels.size() * sizeof(uint32_t));
    file.bfType = 0x4D42;
    file.bfOffBits = sizeof file + sizeof header;
    file.bfSize = file.bfOffBits + size;
    HANDLE out = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    // A picture that cannot be saved is skipped without failing the test.
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(out, &file, sizeof file, &written, nullptr);
    WriteFile(out, &header, sizeof header, &written, nullptr);
    WriteFile(out, pixels.data(), size, &written, nullptr);
    CloseHandle(out);
}

int Channel(uint32_t pixel, int shift) { return static_cast<int>((pixel >> shift) & 0xFF); }

// Pixels off by more than rounding: on the face the blend, elsewhere the window below.
std::string BlendDifferences(const std::vector<uint32_t>& pixels, const FacePixels& face)
{
    // Adding 127 before the division rounds to the nearest value. Over kBelow the face becomes
    // (82, 49, 129): red is (0 * 150 + 200 * 105 + 127) / 255 = 82, blue is (192 * 150 + 40 * 105
    // + 127) / 255 = 129.
    const auto blend = [](int top, int under) { return (top * 150 + under * 105 + 127) / 255; };
    const int onFace[3] = {blend(0, GetRValue(kBelow)), blend(0, GetGValue(kBelow)), blend(192, GetBValue(kBelow))};
    const int offFace[3] = {GetRValue(kBelow), GetGValue(kBelow), GetBValue(kBelow)};
    std::string text;
    int count = 0;
    for (int y = 0; y < kFaceHeight; ++y)
        for (int x = 0; x < kFaceWidth; ++x) {
            const bool in = face[y].test(static_cast<size_t>(x));
            const int* expected = in ? onFace : offFace;
            const uint32_t p = pixels[static_cast<size_t>(y * kFaceWidth + x)];
            // Captured pixels hold red in the high byte, a COLORREF in the low one, so the two are
            // compared channel by channel and never as whole numbers.
            const int actual[3] = {Channel(p, 16), Channel(p, 8), Channel(p, 0)};
            // Beside the face nothing is blended, so the colour below must match exactly.
            const int tolerance = in ? kRounding : 0;
            bool off = false;
            for (int c = 0; c < 3; ++c)
                off = off || std::abs(actual[c] - expected[c]) > tolerance;
            // Every differing pixel is counted, but only the first six are described, to keep the
            // message short.
            if (off && ++count <= 6)
                text += "(" + std::to_string(x) + "," + std::to_string(y) + ") is (" + std::to_string(actual[0]) + "," +
                        std::to_string(actual[1]) + "," + std::to_string(actual[2]) + ") not (" +
                        std::to_string(expected[0]) + "," + std::to_string(expected[1]) + "," +
                        std::to_string(expected[2]) + "); ";
        }
    return count == 0 ? std::string() : std::to_string(count) + " pixels differ: " + text;
}

class ClockBlend : public testing::Test {
protected:
    void SetUp() override
    {
        // Without a compositing manager the X server shows the face unblended: this program is
        // meant for the session that run-composited.sh prepares.
        const char* composited = std::getenv("QUILLON_COMPOSITED");
        ASSERT_TRUE(composited && std::string(composited) == "1")
            << "run through tests/clock/run-composited.sh, which starts a compositing manager";
        platform::SetLocalTimeSource(TestTime);
        WNDCLASSW wc{};
        wc.lpfnWndProc = DefWindowProcW;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"QuillonClockBlendBelow";
        RegisterClassW(&wc);
        m_brush = CreateSolidBrush(kBelow);
        m_below = CreateWindowExW(WS_EX_TOOLWINDOW, wc.lpszClassName, L"", WS_POPUP | WS_VISIBLE, kLeft - 20,
                                  kTop - 20, kFaceWidth + 40, kFaceHeight + 40, nullptr, nullptr, wc.hInstance,
                                  nullptr);
        // The class is registered without a background brush, so the window is first created
        // without its colour. Invalidating with erase and updating then paints it at once.
        SetClassLongPtrW(m_below, GCLP_HBRBACKGROUND, reinterpret_cast<LONG_PTR>(m_brush));
        InvalidateRect(m_below, nullptr, TRUE);
        UpdateWindow(m_below);
    }
    void TearDown() override
    {
        // TearDown also runs when the assertion in SetUp fails, and then both handles are still
        // null.
        if (m_below)
            DestroyWindow(m_below);
        if (m_brush)
            DeleteObject(m_brush);
        platform::SetLocalTimeSource(nullptr);
    }
    HWND m_below = nullptr;
    HBRUSH m_brush = nullptr;
};

TEST_F(ClockBlend, FaceIsBlendedAt150OverTheWindowBelow)
{
    const int times[][2] = {{9, 5}, {0, 0}, {23, 59}};
    for (const auto& t : times) {
        char name[16];
        std::snprintf(name, sizeof name, "blend-%02d%02d", t[0], t[1]);
        SCOPED_TRACE(name);
        g_now = {2026, 3, 14, t[0], t[1], 0};
        CClock clock;
        clock.CreateClock(CClock::StoredPlacement());
        HWND window = clock.GetSafeHwnd();
        ASSERT_TRUE(IsWindow(window));
        clock.ShowClock(1);
        // Size and stacking order stay as they are; only the position changes, to where
        // CaptureFaceArea reads.
        SetWindowPos(window, nullptr, kLeft, kTop, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        const FacePixels face = clockface::FacePixelsAt(t[0], t[1]);
        std::vector<uint32_t> pixels;
        std::string differences;
        // The compositor takes a moment to pick up a new window.
        PumpUntil(
            [&] {
                // Both results live outside the lambda, so after a timeout the last attempt is the
                // one saved and reported.
                pixels = CaptureFaceArea();
                differences = BlendDifferences(pixels, face);
                return differences.empty();
            },
            std::chrono::milliseconds(5000));
        // Saved before the check, so a failing run leaves its picture too.
        SaveCapture(pixels, name);
        EXPECT_EQ(differences, "");
        // Hidden, so that its destruction does not store the test's position.
        clock.ShowClock(0);
    }
}

} // namespace
