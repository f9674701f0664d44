// CWorkFolder: the folder of one update run in the temporary folder, private to the user; and
// what runs and installations leave behind, cleared at the next start.
#pragma once

#include <string>

namespace updater {

class CWorkFolder {
public:
    CWorkFolder() = default;
    ~CWorkFolder() { Remove(); }
    CWorkFolder(const CWorkFolder&) = delete;
    CWorkFolder& operator=(const CWorkFolder&) = delete;

    // A fresh folder "Quillon-update-<process>-<tick>-<n>" that only the current user may
    // enter; false (and Path() empty) when none could be made.
    bool Create();
    // The folder and everything in it, read-only files included; nothing when there is none.
    void Remove();
    // Empty before Create() and after Remove().
    const std::wstring& Path() const { return m_path; }

private:
    std::wstring m_path;
};

// Work folders of runs whose process ended before removing them (ended from outside, or
// exited during a download): removed at the next start.
void ClearLeftWorkFolders();

// A name beside `path` (a backup) that nothing uses yet, "<path>.<tick>-<n>.old", for a file
// that cannot be deleted while programs map it; empty when none is free.
std::wstring SetAsidePath(const std::wstring& path);
// Removes what an earlier installation set aside because it was still in use (hook files
// mapped into other programs); those still in use stay for the next start.
void ClearSetAsideFiles(const std::wstring& programFolder);

// Deletes a file, read-only or not; a folder or nothing there is left alone.
void DeleteIfThere(const std::wstring& path);

} // namespace updater
