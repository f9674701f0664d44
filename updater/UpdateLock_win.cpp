// The update lock of a program folder: a named object of the session whose existence is the lock.
#include "updater/UpdateLock.h"

#include <windows.h>

#include "platform/PathCase.h"
#include "platform/TextConvert.h"
#include "platform/Trace.h"
#include "updater/UpdateAuthenticity.h"

namespace updater {
namespace {

constexpr wchar_t kLockPrefix[] = L"Local\\Quillon-update-";

// A path through one of the platform's two-call functions (size first, then the text).
template <class Call>
std::wstring PathFrom(Call call)
{
    const DWORD needed = call(nullptr, 0);
    if (needed == 0)
        return std::wstring();
    std::wstring text(needed, L'\0');
    const DWORD length = call(&text[0], needed);
    if (length == 0 || length >= needed)
        return std::wstring();
    text.resize(length);
    return text;
}

std::wstring FullLongPath(const std::wstring& path)
{
    std::wstring result = PathFrom([&](wchar_t* out, DWORD size) { return GetFullPathNameW(path.c_str(), size, out, nullptr); });
    if (result.empty())
        return result;
    // A short (8.3) spelling names the same folder as its long one.
    const std::wstring longer = PathFrom([&](wchar_t* out, DWORD size) { return GetLongPathNameW(result.c_str(), out, size); });
    if (!longer.empty())
        result = longer;
    while (result.size() > 3 && result.back() == L'\\')
        result.pop_back();
    return result;
}

} // namespace

std::wstring CUpdateLock::NameFor(const std::wstring& programFolder)
{
    const std::wstring path = FullLongPath(programFolder);
    if (path.empty())
        return std::wstring();
    const std::u16string folded = platform::FoldPathCase(platform::ToU16(path));
    // A path may be longer than an object name can be: its digest stands for it.
    const auto digest = Sha256(folded.data(), folded.size() * sizeof(char16_t));
    if (!digest)
        return std::wstring();
    static const wchar_t kHex[] = L"0123456789abcdef";
    std::wstring name = kLockPrefix;
    for (uint8_t byte : *digest) {
        name += kHex[byte >> 4];
        name += kHex[byte & 0xF];
    }
    return name;
}

bool CUpdateLock::Take(const std::wstring& programFolder)
{
    Release();
    const std::wstring name = NameFor(programFolder);
    if (name.empty()) {
        platform::Trace(L"update lock", L"no lock name for " + programFolder);
        return false;
    }
    // The lock is the object's existence, not a mutex's ownership: the check that takes it runs
    // on a worker thread and the installation that ends it on the dialog's, and a copy that ends
    // in any way lets it go with its handle.
    platform::UniqueHandle object(CreateMutexW(nullptr, FALSE, name.c_str()));
    const DWORD error = GetLastError();
    if (!object) {
        platform::Trace(L"update lock", L"CreateMutex " + name, error);
        return false;
    }
    if (error == ERROR_ALREADY_EXISTS)
        return false;
    m_object = std::move(object);
    return true;
}

} // namespace updater
