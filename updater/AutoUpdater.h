// CAutoUpdater: the update check against the update server at start-up, the download and the installation.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <string>

#include "platform/Unique.h"

// Outcomes of CheckForUpdate that the start-up turns into messages; 1 to 4 are connection
// failures.
enum UpdateResult : int {
    kUpdateInstalled = 0,
    kUpdateNotConnected = 1,
    kUpdateCannotOpen = 2,
    kUpdateNothingRead = 3,
    kUpdateDownloadFailed = 4,
    kUpdateNoRemoteVersion = 5,
    kUpdateNotWanted = 6,
    kUpdateNoneAvailable = 7,
};

struct InternetHandleTraits {
    using Handle = HINTERNET;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { InternetCloseHandle(h); }
};
using UniqueInternet = platform::Unique<InternetHandleTraits>;

class CAutoUpdater {
public:
    // Opens the internet handle; m_hInternet stays null when that fails.
    CAutoUpdater();
    virtual ~CAutoUpdater();
    CAutoUpdater(const CAutoUpdater&) = delete;
    CAutoUpdater& operator=(const CAutoUpdater&) = delete;

    // One run: the check, the question, the download and the installation; a result code 0..7.
    int CheckForUpdate(const std::wstring& baseUrl);

    bool IsConnected() const;
    // Canonicalises url (stored back into it) and opens it; null when the canonical form does
    // not fit in 1024 characters or the open fails.
    UniqueInternet OpenUrl(std::wstring& url) const;
    // One read of at most size bytes; true when at least one byte came.
    static bool ReadChunk(HINTERNET url, void* buffer, DWORD size);
    // The whole body into a new file; the file, complete or not, is left in place.
    static bool DownloadToFile(HINTERNET url, const std::wstring& path);
    static std::wstring GetModulePath();
    // The file's version resource as the updater reports it; empty when it cannot be read.
    static std::wstring GetFileVersionString(const std::wstring& path);
    static bool IsDigits(const std::wstring& text);
    // 1, 0 or -1; -21 or -22 when the first or second text is malformed.
    static int CompareVersions(const std::wstring& a, const std::wstring& b);
    // Moves source to target, keeping the old target as "<target>.bak"; when the move fails
    // after the old file became its backup, the backup is moved back.
    static bool InstallFile(const std::wstring& target, const std::wstring& source);

private:
    int InstallPackage(const std::wstring& tempFolder, const std::wstring& programPath,
                       const std::wstring& programName, const std::wstring& package);

    UniqueInternet m_hInternet;
};
