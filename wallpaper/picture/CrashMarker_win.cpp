// The crash marker in the profile: this run's marks and its fault handler, and the records that
// ended runs left, read once at the first use.
#include "wallpaper/picture/CrashMarker.h"

#include <windows.h>

#include <atomic>
#include <map>
#include <mutex>
#include <optional>
#include <utility>
#include <vector>

#include "platform/Handles.h"
#include "platform/Registry.h"
#include "platform/TextConvert.h"
#include "platform/Trace.h"
#include "settings/ConfigKeys.h"
#include "wallpaper/picture/CrashMarkerRules.h"

namespace picture {

namespace {

uint64_t FromFileTime(const FILETIME& time) { return (uint64_t{time.dwHighDateTime} << 32) | time.dwLowDateTime; }

uint32_t FingerprintOfFile(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return kNoFile;
    const uint64_t size = (uint64_t{data.nFileSizeHigh} << 32) | data.nFileSizeLow;
    return FileFingerprint(size, FromFileTime(data.ftLastWriteTime));
}

std::optional<uint64_t> StartTimeOf(HANDLE process)
{
    FILETIME created{}, exited{}, kernel{}, user{};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return std::nullopt;
    return FromFileTime(created);
}

RunId ThisRun() { return RunId{GetCurrentProcessId(), StartTimeOf(GetCurrentProcess()).value_or(0)}; }

std::wstring RunKey(const std::wstring& name) { return std::wstring(config::kDecodingRunsKey) + L"\\" + name; }

// A process that cannot be asked counts as running: its marks wait for a later start.
bool StillRuns(const RunId& run)
{
    platform::UniqueHandle process(OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | SYNCHRONIZE, FALSE, run.processId));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const std::optional<uint64_t> started = StartTimeOf(process.Get());
    if (!started)
        return true;
    if (*started != run.startTime)
        return false; // the id went to a later process
    return WaitForSingleObject(process.Get(), 0) == WAIT_TIMEOUT;
}

// A run that started before the machine did ended with the previous session.
bool StartedBeforeThisBoot(uint64_t startTime)
{
    FILETIME now{};
    GetSystemTimeAsFileTime(&now);
    return startTime + GetTickCount64() * 10000 < FromFileTime(now);
}

// A key of the profile deleted with whatever it holds: named to its parent.
void DeleteKey(const std::wstring& key)
{
    const size_t slash = key.rfind(L'\\');
    DeleteRegistryEntry(key.substr(0, slash), L"", key.substr(slash + 1), HKEY_CURRENT_USER);
}

// Whether a strike may be stored, so that a decoding that ran to its end needs no registry call
// to clear one in the usual case of none.
std::atomic<bool> g_strikesMayExist{false};

void List(const std::wstring& path, uint32_t fingerprint)
{
    WriteRegistryDword(config::kUnreadablePicturesKey, path, static_cast<int32_t>(fingerprint), HKEY_CURRENT_USER);
    DeleteRegistryValue(config::kSuspectPicturesKey, path, HKEY_CURRENT_USER);
    platform::Trace(L"picture::CrashMarker", L"listed as unreadable: " + path);
}

void Strike(const std::wstring& path, uint32_t fingerprint)
{
    if (fingerprint == kNoFile)
        return;
    std::optional<uint32_t> earlier;
    if (IsRegistryDwordStored(config::kSuspectPicturesKey, path, HKEY_CURRENT_USER))
        earlier = static_cast<uint32_t>(ReadRegistryDword(config::kSuspectPicturesKey, path, 0, HKEY_CURRENT_USER));
    if (AddStrike(earlier, fingerprint) == StrikeOutcome::kListed)
        return List(path, fingerprint);
    WriteRegistryDword(config::kSuspectPicturesKey, path, static_cast<int32_t>(fingerprint), HKEY_CURRENT_USER);
    g_strikesMayExist = true;
}

// The record of one run that no longer runs: read, then deleted, then held against its pictures.
void SettleRun(const std::wstring& name, const std::optional<RunId>& run)
{
    const std::wstring key = RunKey(name);
    const std::optional<std::wstring> faulted = ReadRegistryStringIfStored(key, config::kFaultedValue, HKEY_CURRENT_USER);
    bool sessionEnded = false;
    std::vector<std::pair<std::wstring, uint32_t>> marks;
    for (const std::wstring& value : ListRegistryValueNames(key, HKEY_CURRENT_USER)) {
        if (!value.empty() && value[0] == L'*')
            sessionEnded = sessionEnded || value == config::kSessionEndedValue;
        else
            marks.emplace_back(value, static_cast<uint32_t>(ReadRegistryDword(key, value, 0, HKEY_CURRENT_USER)));
    }
    // Two copies starting at once may both read the record: only the one that deletes it counts it.
    if (!DeleteRegistryEntry(config::kDecodingRunsKey, L"", name, HKEY_CURRENT_USER))
        return;
    if (run && StartedBeforeThisBoot(run->startTime))
        sessionEnded = true;
    const RunEnding ending = EndingOf(faulted.has_value(), faulted && !faulted->empty(), sessionEnded);
    for (const auto& [path, fingerprint] : marks) {
        switch (JudgeMark(ending, faulted && *faulted == path, fingerprint)) {
        case MarkVerdict::kListed:
            List(path, fingerprint);
            break;
        case MarkVerdict::kStrike:
            Strike(path, fingerprint);
            break;
        case MarkVerdict::kNothing:
            break;
        }
    }
}

// Older builds marked without naming their run: what they left is taken as one run that ended
// unexplained.
void SettleOlderBuildsMarks()
{
    for (const std::wstring& path : ListRegistryValueNames(config::kPicturesBeingReadKey, HKEY_CURRENT_USER)) {
        if (DeleteRegistryValue(config::kPicturesBeingReadKey, path, HKEY_CURRENT_USER))
            Strike(path, FingerprintOfFile(path));
    }
}

void SettleEndedRuns()
{
    static std::once_flag once;
    std::call_once(once, [] {
        try {
            const RunId self = ThisRun();
            for (const std::wstring& name : ListRegistrySubkeyNames(config::kDecodingRunsKey, HKEY_CURRENT_USER)) {
                const std::optional<RunId> run = ParseRunName(platform::ToU16(name));
                // Another copy's marks are its own as long as it runs.
                if (run && (*run == self || StillRuns(*run)))
                    continue;
                SettleRun(name, run);
            }
            SettleOlderBuildsMarks();
            if (!ListRegistryValueNames(config::kSuspectPicturesKey, HKEY_CURRENT_USER).empty())
                g_strikesMayExist = true;
        } catch (...) {
            platform::TraceCurrentException(L"picture::SettleEndedRuns");
        }
    });
}

// This run's record. The key stays open for the run's life: the fault handler must not open one.
struct OwnRecord {
    std::atomic<HKEY> key{nullptr};
    DWORD tls = TLS_OUT_OF_INDEXES; // the innermost ReadingMark of each thread
    LPTOP_LEVEL_EXCEPTION_FILTER previous = nullptr;
    std::atomic<bool> faultNoted{false};
    std::atomic<bool> sessionEnded{false};
    std::mutex mutex;
    std::map<std::wstring, int> marked; // marks per path: two threads may decode one picture
};

// Never destroyed: a fault during the program's exit still finds it.
OwnRecord& Own()
{
    static OwnRecord* record = new OwnRecord;
    return *record;
}

void WriteSessionEnded(HKEY key)
{
    const DWORD one = 1;
    RegSetValueExW(key, config::kSessionEndedValue, 0, REG_DWORD, reinterpret_cast<const BYTE*>(&one), sizeof(one));
}

// Runs on the faulting thread in whatever state the fault left the process: it allocates
// nothing, takes no lock and makes one registry call on the key opened beforehand, then leaves
// the fault to the filter it replaced, so that the program ends as it would have.
LONG WINAPI OnUnhandledException(EXCEPTION_POINTERS* exception)
{
    OwnRecord& own = Own();
    const HKEY key = own.key.load();
    if (key && !own.faultNoted.exchange(true)) {
        const auto* mark = static_cast<const ReadingMark*>(TlsGetValue(own.tls));
        const wchar_t* path = mark ? mark->Path().c_str() : L"";
        const size_t chars = mark ? mark->Path().size() : 0;
        RegSetValueExW(key, config::kFaultedValue, 0, REG_SZ, reinterpret_cast<const BYTE*>(path),
                       static_cast<DWORD>((chars + 1) * sizeof(wchar_t)));
    }
    return own.previous ? own.previous(exception) : EXCEPTION_CONTINUE_SEARCH;
}

OwnRecord& OpenOwnRecord()
{
    static std::once_flag once;
    OwnRecord& own = Own();
    std::call_once(once, [&own] {
        own.tls = TlsAlloc();
        if (own.tls == TLS_OUT_OF_INDEXES)
            return platform::Trace(L"picture::ReadingMark", L"no thread slot for the marks", GetLastError());
        const std::wstring name = RunKey(platform::ToWide(RunName(ThisRun())));
        HKEY key = nullptr;
        const LONG status = RegCreateKeyExW(HKEY_CURRENT_USER, name.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                                            KEY_SET_VALUE, nullptr, &key, nullptr);
        if (status != ERROR_SUCCESS)
            return platform::Trace(L"picture::ReadingMark", L"no record of the run", static_cast<DWORD>(status));
        own.key = key;
        // After the key is there: NoteSessionEnd sets its flag before it looks for the key.
        if (own.sessionEnded)
            WriteSessionEnded(key);
        own.previous = SetUnhandledExceptionFilter(OnUnhandledException);
    });
    return own;
}

} // namespace

bool KnownToCrash(const std::wstring& path)
{
    SettleEndedRuns();
    if (!IsRegistryDwordStored(config::kUnreadablePicturesKey, path, HKEY_CURRENT_USER))
        return false;
    const auto stored = static_cast<uint32_t>(ReadRegistryDword(config::kUnreadablePicturesKey, path, 0, HKEY_CURRENT_USER));
    const uint32_t now = FingerprintOfFile(path);
    switch (JudgeListing(stored, now)) {
    case ListingVerdict::kStillListed:
        return true;
    case ListingVerdict::kStampNow:
        WriteRegistryDword(config::kUnreadablePicturesKey, path, static_cast<int32_t>(now), HKEY_CURRENT_USER);
        return true;
    case ListingVerdict::kFileChanged:
        DeleteRegistryValue(config::kUnreadablePicturesKey, path, HKEY_CURRENT_USER);
        platform::Trace(L"picture::KnownToCrash", L"the file changed, tried again: " + path);
        return false;
    }
    return true;
}

ReadingMark::ReadingMark(const std::wstring& path) : m_path(path)
{
    SettleEndedRuns();
    OwnRecord& own = OpenOwnRecord();
    m_fingerprint = FingerprintOfFile(m_path);
    {
        const std::lock_guard<std::mutex> lock(own.mutex);
        const HKEY key = own.key.load();
        if (++own.marked[m_path] == 1 && key)
            RegSetValueExW(key, m_path.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&m_fingerprint),
                           sizeof(m_fingerprint));
    }
    if (own.tls != TLS_OUT_OF_INDEXES) {
        m_outer = static_cast<const ReadingMark*>(TlsGetValue(own.tls));
        TlsSetValue(own.tls, this);
    }
}

ReadingMark::~ReadingMark()
{
    OwnRecord& own = Own();
    if (own.tls != TLS_OUT_OF_INDEXES)
        TlsSetValue(own.tls, const_cast<ReadingMark*>(m_outer));
    {
        const std::lock_guard<std::mutex> lock(own.mutex);
        const auto found = own.marked.find(m_path);
        if (found != own.marked.end() && --found->second == 0) {
            own.marked.erase(found);
            if (const HKEY key = own.key.load())
                RegDeleteValueW(key, m_path.c_str());
        }
    }
    if (m_decodedWhole && g_strikesMayExist)
        DeleteRegistryValue(config::kSuspectPicturesKey, m_path, HKEY_CURRENT_USER);
}

bool AnyUnreadablePictures()
{
    SettleEndedRuns();
    return !ListRegistryValueNames(config::kUnreadablePicturesKey, HKEY_CURRENT_USER).empty();
}

void ForgetUnreadablePictures()
{
    DeleteKey(config::kUnreadablePicturesKey);
    DeleteKey(config::kSuspectPicturesKey);
    platform::Trace(L"picture::ForgetUnreadablePictures", L"every picture is tried again");
}

void NoteSessionEnd()
{
    OwnRecord& own = Own();
    own.sessionEnded = true;
    if (const HKEY key = own.key.load())
        WriteSessionEnded(key);
}

void EndDecodingRun()
{
    OwnRecord& own = Own();
    const std::lock_guard<std::mutex> lock(own.mutex);
    if (const HKEY key = own.key.exchange(nullptr)) {
        RegCloseKey(key);
        DeleteRegistryEntry(config::kDecodingRunsKey, L"", platform::ToWide(RunName(ThisRun())), HKEY_CURRENT_USER);
    }
}

} // namespace picture
