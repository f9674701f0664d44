// The decoders of the crash marker's test program, put before every other format at start-up:
// one faults on purpose while it decodes, as a decoder that crashes on a damaged file does, and
// one holds its decoding while the test asks, so that the test can end the program, start a
// second copy or end the session at a known moment of a decoding. Quillon.exe has neither.
#include <windows.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "TestPicture.h"
#include "wallpaper/picture/PictureFile.h"

namespace {

using namespace test_picture;

void Fault()
{
    // A real page fault at address 0, as the platform's codec gave on a damaged GIF: the address
    // comes from a volatile, so that the compiler cannot put a trap instruction in its place.
    volatile uintptr_t address = 0;
    *reinterpret_cast<volatile int*>(address) = 1;
}

bool Holding()
{
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, kDecodingKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return false;
    const std::wstring name = std::to_wstring(GetCurrentProcessId());
    const bool found = RegQueryValueExW(key, name.c_str(), nullptr, nullptr, nullptr, nullptr) == ERROR_SUCCESS;
    RegCloseKey(key);
    return found;
}

void WaitForAHold()
{
    for (int tries = 0; tries < 200 && !Holding(); ++tries)
        Sleep(50);
}

// Waits for the release, answering sent messages meanwhile, as the program's own windows would if
// the decoding ran beside them: WM_ENDSESSION comes as a sent message.
void Hold()
{
    HANDLE release = OpenEventW(SYNCHRONIZE, FALSE, kReleaseEvent);
    if (!release)
        return;
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_CURRENT_USER, kDecodingKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr) ==
        ERROR_SUCCESS) {
        const DWORD one = 1;
        const std::wstring name = std::to_wstring(GetCurrentProcessId());
        RegSetValueExW(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
        RegCloseKey(key);
    }
    const ULONGLONG end = GetTickCount64() + 60000;
    for (;;) {
        const ULONGLONG now = GetTickCount64();
        if (now >= end)
            break;
        const DWORD woken =
            MsgWaitForMultipleObjects(1, &release, FALSE, static_cast<DWORD>(end - now), QS_SENDMESSAGE);
        if (woken != WAIT_OBJECT_0 + 1)
            break;
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(release);
}

class TestDecoder : public picture::Decoder {
public:
    TestDecoder(char kind, uint32_t colour) : m_kind(kind), m_colour(colour) {}
    picture::Size StoredSize() const override { return {kWidth, kHeight}; }
    uint32_t BitsPerPixel() const override { return 24; }
    bool Decode(picture::Size, picture::RowSink& sink) override
    {
        if (m_kind == kFaultsBesideAHold)
            WaitForAHold();
        if (m_kind == kFaults || m_kind == kFaultsBesideAHold)
            Fault();
        Hold();
        sink.Begin({kWidth, kHeight});
        const std::vector<uint32_t> row(kWidth, m_colour);
        for (uint32_t y = 0; y < kHeight; ++y)
            sink.Row(y, row.data());
        return true;
    }

private:
    char m_kind;
    uint32_t m_colour;
};

std::unique_ptr<picture::Decoder> OpenTestPicture(picture::Bytes bytes)
{
    // Bytes after the colour only make another file of the same picture.
    if (bytes.size < kFileSize || std::memcmp(bytes.data, kSignature, kSignatureSize) != 0)
        return nullptr;
    const uint8_t* tail = bytes.data + kSignatureSize;
    if (tail[0] != kFaults && tail[0] != kFaultsBesideAHold && tail[0] != kHolds)
        return nullptr;
    const uint32_t colour = 0xFF000000u | (uint32_t{tail[3]} << 16) | (uint32_t{tail[2]} << 8) | tail[1];
    return std::make_unique<TestDecoder>(static_cast<char>(tail[0]), colour);
}

const bool g_added = (picture::AddFirstDecoder(OpenTestPicture), true);

} // namespace
