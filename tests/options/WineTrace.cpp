// Wine's own trace of a program the driver starts: the one place where the period of another process's window timer can be read.
#include "WineTrace.h"

#include <cstdlib>
#include <cstring>

namespace e2e {
namespace wine_trace {

namespace {

// The trace file by its DOS name; Wine converts the Unix name the script gives.
std::wstring TraceFile() {
    char unixName[4096] = {};
    const DWORD n = GetEnvironmentVariableA("QUILLON_WINE_TRACE", unixName, sizeof unixName);
    if (n == 0 || n >= sizeof unixName) return {};
    using ToDos = WCHAR*(CDECL*)(const char*);
    const auto toDos = reinterpret_cast<ToDos>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "wine_get_dos_file_name")));
    if (!toDos) return {};
    WCHAR* dosName = toDos(unixName);
    if (!dosName) return {};
    std::wstring name(dosName);
    HeapFree(GetProcessHeap(), 0, dosName);
    return name;
}

std::string ReadFrom(uint64_t offset) {
    const std::wstring name = TraceFile();
    HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) return {};
    std::string text;
    LARGE_INTEGER at;
    at.QuadPart = static_cast<LONGLONG>(offset);
    if (SetFilePointerEx(file, at, nullptr, FILE_BEGIN)) {
        char buffer[65536];
        DWORD read = 0;
        while (ReadFile(file, buffer, sizeof buffer, &read, nullptr) && read > 0) text.append(buffer, read);
    }
    CloseHandle(file);
    return text;
}

}  // namespace

testing::AssertionResult Available() {
    const std::wstring name = TraceFile();
    if (name.empty())
        return testing::AssertionFailure()
               << "no Wine trace file: this driver runs through tests/options/wine-trace.sh under Wine, which "
                  "names the file in QUILLON_WINE_TRACE";
    if (GetFileAttributesW(name.c_str()) == INVALID_FILE_ATTRIBUTES)
        return testing::AssertionFailure() << "the Wine trace file " << Utf8(name) << " is not there";
    return testing::AssertionSuccess();
}

uint64_t Size() {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(TraceFile().c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

// A line reads "<thread>:trace:msg:NtUserSetTimer Added <window> <id> <procedure> timeout <ms>",
// the window and the procedure as pointers, the id in hexadecimal.
std::vector<TimerArm> ArmsSince(uint64_t offset) {
    static constexpr char kMark[] = "NtUserSetTimer Added ";
    std::vector<TimerArm> arms;
    const std::string text = ReadFrom(offset);
    size_t at = 0;
    while ((at = text.find(kMark, at)) != std::string::npos) {
        const size_t end = text.find('\n', at);
        if (end == std::string::npos) break;  // a line still being written
        const std::string line = text.substr(at + sizeof kMark - 1, end - at - (sizeof kMark - 1));
        at = end;
        char* next = nullptr;
        TimerArm arm;
        arm.window = std::strtoull(line.c_str(), &next, 16);
        arm.id = std::strtoull(next, &next, 16);
        const char* timeout = std::strstr(next, " timeout ");
        if (!timeout) continue;
        arm.period = std::strtoll(timeout + 9, nullptr, 10);
        arms.push_back(arm);
    }
    return arms;
}

Channels::Channels(const wchar_t* value) {
    wchar_t old[1024] = {};
    const DWORD n = GetEnvironmentVariableW(L"WINEDEBUG", old, 1024);
    hadPrevious_ = n > 0 && n < 1024;
    if (hadPrevious_) previous_ = old;
    SetEnvironmentVariableW(L"WINEDEBUG", value);
}

Channels::~Channels() { SetEnvironmentVariableW(L"WINEDEBUG", hadPrevious_ ? previous_.c_str() : nullptr); }

}  // namespace wine_trace
}  // namespace e2e
