// The lock and the running check of Menuvane64Host.exe.
#include "menuvane/HostInstance.h"

#include <sddl.h>
#include <tlhelp32.h>

#include "menuvane/HostCommandLine.h"
#include "menuvane/MenuvaneHostNames.h"

namespace menuvane {
namespace {

struct LocalMemoryTraits {
    using Handle = HLOCAL;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { LocalFree(h); }
};
using UniqueLocal = platform::Unique<LocalMemoryTraits>;

// The user of this process's token, copied into `sid` (room for SECURITY_MAX_SID_SIZE).
bool CurrentUserSid(BYTE (&sid)[SECURITY_MAX_SID_SIZE])
{
    HANDLE rawToken = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &rawToken))
        return false;
    platform::UniqueHandle token(rawToken);
    // TOKEN_USER holds only a pointer to the SID, and Windows stores the SID itself behind it in
    // the same buffer, hence the room for the longest one.
    BYTE buffer[sizeof(TOKEN_USER) + SECURITY_MAX_SID_SIZE];
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, buffer, sizeof(buffer), &size))
        return false;
    const PSID user = reinterpret_cast<TOKEN_USER*>(buffer)->User.Sid;
    // The SID points into the local buffer, so it has to be copied out before the function
    // returns.
    return IsValidSid(user) && CopySid(sizeof(sid), sid, user);
}

std::wstring LockNameOf(PSID user)
{
    DWORD session = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &session))
        return {};
    char* text = nullptr;
    if (!ConvertSidToStringSidA(user, &text))
        return {};
    // Frees the string on every way out; HostMutexName copies the text before that happens.
    UniqueLocal owned(text);
    const std::string name = HostMutexName(session, text);
    // Widening byte by byte is enough because the name holds only ASCII: the fixed prefix, digits
    // and the SID's text.
    return std::wstring(name.begin(), name.end());
}

DWORD SessionOf(DWORD process)
{
    DWORD session = 0;
    return ProcessIdToSessionId(process, &session) ? session : 0xFFFFFFFF;
}

} // namespace

std::wstring HostLockName()
{
    BYTE user[SECURITY_MAX_SID_SIZE];
    return CurrentUserSid(user) ? LockNameOf(user) : std::wstring();
}

platform::UniqueHandle ClaimHostLock()
{
    BYTE user[SECURITY_MAX_SID_SIZE];
    if (!CurrentUserSid(user))
        return {};
    const std::wstring name = LockNameOf(user);
    if (name.empty())
        return {};
    // One entry: this user may do everything, nobody else anything.
    BYTE aclBuffer[sizeof(ACL) + sizeof(ACCESS_ALLOWED_ACE) + SECURITY_MAX_SID_SIZE];
    auto* acl = reinterpret_cast<ACL*>(aclBuffer);
    SECURITY_DESCRIPTOR descriptor;
    // The descriptor keeps pointers to the list and the SID instead of copies, so both buffers
    // must live until CreateMutexW has run. If any step fails, no mutex is made rather than one
    // with default access.
    if (!InitializeAcl(acl, sizeof(aclBuffer), ACL_REVISION) ||
        !AddAccessAllowedAce(acl, ACL_REVISION, MUTEX_ALL_ACCESS, user) ||
        !InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) ||
        !SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE) ||
        !SetSecurityDescriptorOwner(&descriptor, user, FALSE))
        return {};
    SECURITY_ATTRIBUTES attributes{sizeof(attributes), &descriptor, FALSE};
    platform::UniqueHandle lock(CreateMutexW(&attributes, TRUE, name.c_str()));
    // For a name that exists, CreateMutexW still returns a valid handle and only the last error
    // tells the difference, so it is read before another system call can replace it. Returning
    // empty closes that second handle. The lock lasts as long as its handle, so the caller must
    // keep the result.
    if (!lock || GetLastError() == ERROR_ALREADY_EXISTS)
        return {};
    return lock;
}

bool HostProgramRuns(const std::wstring& hostProgram)
{
    const HANDLE rawSnapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    // A failed snapshot gives INVALID_HANDLE_VALUE, not null, so it is sorted out before the
    // handle gets an owner.
    if (rawSnapshot == INVALID_HANDLE_VALUE)
        return false;
    platform::UniqueHandle snapshot(rawSnapshot);
    const DWORD self = GetCurrentProcessId();
    const DWORD session = SessionOf(self);
    PROCESSENTRY32W entry{};
    // Process32FirstW fails unless the size is set beforehand.
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // The snapshot gives only the file name, so this merely narrows the candidates before a
        // process is opened; the full path decides below.
        if (entry.th32ProcessID == self || lstrcmpiW(entry.szExeFile, kHostProgramFile) != 0 ||
            SessionOf(entry.th32ProcessID) != session)
            continue;
        platform::UniqueHandle process(
            OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, entry.th32ProcessID));
        // A process handle is signaled once the process has ended, so a timeout after waiting 0 ms
        // means it still runs. One that cannot be opened is not counted as a host.
        if (!process || WaitForSingleObject(process.Get(), 0) != WAIT_TIMEOUT)
            continue;
        wchar_t image[MAX_PATH + 1];
        DWORD length = MAX_PATH;
        // The length goes in as the room in characters and comes back as the path's length. The
        // comparison ignores case, and an empty hostProgram matches nothing.
        if (QueryFullProcessImageNameW(process.Get(), 0, image, &length) && lstrcmpiW(image, hostProgram.c_str()) == 0)
            return true;
    }
    return false;
}

} // namespace menuvane
