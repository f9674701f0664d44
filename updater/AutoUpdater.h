// CAutoUpdater: the update check against the update server, the download and the installation.
// The network work runs on a worker thread that posts the end of each stage to the dialog; the
// question and the installation run on the dialog's thread.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/Handles.h"
#include "platform/Unique.h"

// Outcomes of one update run that the start-up turns into messages; 1 to 4 are connection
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
    // The package was genuine but its files could not be moved into place; everything replaced
    // was put back.
    kUpdateNotInstalled = 8,
};

struct InternetHandleTraits {
    using Handle = HINTERNET;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { InternetCloseHandle(h); }
};
using UniqueInternet = platform::Unique<InternetHandleTraits>;

// An opened request with the connection it runs on; closing the connection would end it.
struct OpenedUrl {
    UniqueInternet connection;
    UniqueInternet request;
    DWORD status = 0;  // the HTTP status of the answer
    explicit operator bool() const { return request.IsValid(); }
    HINTERNET Get() const { return request.Get(); }
};

// The hook library's binding, as the installation needs it: released before hook files are
// replaced (the new program takes the hooks at its start) and taken back when the installation
// is undone.
struct HookControl {
    std::function<void()> release;
    std::function<void()> restore;
};

// A file that passed the signature check, held open so that no one can write, rename or delete
// it until it has been moved into place.
class CVerifiedFile {
public:
    // Opens the file for reading and moving, sharing reading only; invalid when that fails.
    explicit CVerifiedFile(const std::wstring& path);
    bool IsOpen() const { return m_file.IsValid(); }
    HANDLE Handle() const { return m_file.Get(); }
    const std::wstring& Path() const { return m_path; }
    // Moves the held bytes to target (which must not exist): renamed through the handle, or
    // copied from it to another volume. On success the file is closed.
    bool MoveTo(const std::wstring& target);

private:
    std::wstring m_path;
    platform::UniqueFile m_file;
};

class CAutoUpdater : public std::enable_shared_from_this<CAutoUpdater> {
public:
    // Opens the internet handle; m_hInternet stays null when that fails.
    CAutoUpdater();
    virtual ~CAutoUpdater();
    CAutoUpdater(const CAutoUpdater&) = delete;
    CAutoUpdater& operator=(const CAutoUpdater&) = delete;

    // Starts one run: the check on a worker thread, whose end is posted to `window` as
    // `message`; the object must be owned by a shared_ptr, which the worker shares.
    void CheckForUpdate(const std::wstring& baseUrl, HWND window, UINT message, HookControl hooks);
    // The posted message on the dialog's thread: asks the question and starts the download,
    // or installs the downloaded package. The result code once the run is over.
    std::optional<int> OnStageDone(WPARAM stage, LPARAM result);
    // Stops the worker at its next read; the run then ends without a message.
    void Cancel() { m_cancelled = true; }

    // The stages, each run to its end where it is called. CheckStage: a final code, or
    // kStageGoOn when a newer version waits behind the opened package URL.
    int CheckStage(const std::wstring& baseUrl);
    // DownloadStage: the package into a fresh work folder, checked, its signed files verified
    // and held; kStageGoOn when it is ready to be installed.
    int DownloadStage();
    // InstallStage: everything moved into place (0) or everything put back (8).
    int InstallStage();
    // The work folder of the run; empty before the download and after it was removed.
    const std::wstring& WorkFolder() const { return m_workFolder; }

    static constexpr int kStageGoOn = -1;

    bool IsConnected() const;
    // Canonicalises url (stored back into it) and sends the GET with the connect, send and
    // receive time-outs; no handle when the canonical form does not fit in 1024 characters or
    // the request fails.
    OpenedUrl OpenUrl(std::wstring& url) const;
    // One read of at most size bytes; true when at least one byte came.
    static bool ReadChunk(HINTERNET url, void* buffer, DWORD size);
    // The whole body into a new file, within the package's time budget and until `cancelled`.
    static bool DownloadToFile(HINTERNET url, const std::wstring& path,
                               const std::atomic<bool>* cancelled = nullptr);
    static std::wstring GetModulePath();
    // The file's version resource as the updater reports it; empty when it cannot be read.
    static std::wstring GetFileVersionString(const std::wstring& path);
    static bool IsDigits(const std::wstring& text);
    // 1, 0 or -1; -21 or -22 when the first or second text is malformed.
    static int CompareVersions(const std::wstring& a, const std::wstring& b);
    // Moves source to target, keeping the old target as "<target>.bak"; when the move fails
    // after the old file became its backup, the backup is moved back.
    static bool InstallFile(const std::wstring& target, const std::wstring& source);
    // Removes what an earlier installation set aside because it was still in use (hook files
    // mapped into other programs); those still in use stay for the next start.
    static void ClearSetAsideFiles(const std::wstring& programFolder);
    // Work folders of runs whose process ended before removing them (ended from outside, or
    // exited during a download): removed at the next start.
    static void ClearLeftWorkFolders();

private:
    struct ReadyItem {
        std::wstring target;
        std::wstring source;                    // language files, moved by path
        std::unique_ptr<CVerifiedFile> verified;  // the program and hook files
        bool hookFile = false;
    };
    struct Replacement {
        std::wstring target;
        std::wstring backup;
        bool hadOld = false;
    };

    void RunOnWorker(int stage, std::function<int()> work);
    int Fail(int code);
    bool CreateWorkFolder();
    void RemoveWorkFolder();
    bool UnpackAndVerify(const std::wstring& package);
    bool InstallItem(ReadyItem& item, std::vector<Replacement>& done);
    void Undo(std::vector<Replacement>& done);

    UniqueInternet m_hInternet;
    std::atomic<bool> m_cancelled{false};
    HWND m_window = nullptr;
    UINT m_message = 0;
    HookControl m_hooks;
    std::wstring m_programPath;
    OpenedUrl m_package;
    std::wstring m_workFolder;
    // Declared after the folder: destroyed first, so that the held files close before the
    // folder's removal.
    std::vector<ReadyItem> m_ready;
};
