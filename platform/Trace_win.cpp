// The developer's trace over the debugger's output.
#include "platform/Trace.h"

#include <exception>

#include "platform/Handles.h"

namespace platform {
namespace {

std::wstring SystemText(DWORD error)
{
    wchar_t* text = nullptr;
    const DWORD length = FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                                            FORMAT_MESSAGE_IGNORE_INSERTS,
                                        nullptr, error, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    const UniqueLocal owned(text);
    std::wstring result = length ? std::wstring(text, length) : std::wstring();
    while (!result.empty() && (result.back() == L'\r' || result.back() == L'\n' || result.back() == L' '))
        result.pop_back();
    return result;
}

std::wstring Widen(const char* text)
{
    const int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1)
        return {};
    std::wstring wide(static_cast<size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<size_t>(length) - 1);
    return wide;
}

} // namespace

void Trace(const wchar_t* where, const std::wstring& what, DWORD error)
{
    // Tracing must not change the error a caller may still read.
    const DWORD saved = GetLastError();
    std::wstring line = L"Quillon: ";
    line += where;
    line += L": ";
    line += what;
    if (error != 0) {
        line += L" (error " + std::to_wstring(error);
        const std::wstring system = SystemText(error);
        if (!system.empty())
            line += L": " + system;
        line += L")";
    }
    line += L"\n";
    // As UTF-8 through the narrow call: Wine 8 shows only that one on its debugstr channel, and
    // Windows passes the wide call's text on as narrow to most debuggers anyway.
    const int bytes = WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, nullptr, 0, nullptr, nullptr);
    if (bytes > 0) {
        std::string narrow(static_cast<size_t>(bytes), '\0');
        WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, narrow.data(), bytes, nullptr, nullptr);
        OutputDebugStringA(narrow.c_str());
    }
    SetLastError(saved);
}

void TraceCurrentException(const wchar_t* where)
{
    try {
        throw;
    } catch (const std::exception& e) {
        Trace(where, L"exception: " + Widen(e.what()));
    } catch (...) {
        Trace(where, L"exception of an unknown type");
    }
}

} // namespace platform
