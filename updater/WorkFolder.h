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

// A name beside `path` (a backup) that nothing uses yet, "<path>.<tick>-<n>.old", for what held
// the backup's place (an earlier backup, which may be a library that programs still map, or a
// folder); empty when none is free.
std::wstring SetAsidePath(const std::wstring& path);
// Removes what earlier installations set aside, files and folders with everything in them; what
// is still in use stays for the next start, and nothing goes while another copy of the session
// holds the folder's update lock (its installation may still put it back).
void ClearSetAsideFiles(const std::wstring& programFolder);

// Deletes a file, read-only or not; a folder or nothing there is left alone.
void DeleteIfThere(const std::wstring& path);

} // namespace updater
