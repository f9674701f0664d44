// CUpdateInstaller: a downloaded package's files unpacked, verified and held, then moved into
// place with the old ones kept as backups, and everything put back when a step fails.
#pragma once

#include <windows.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/Handles.h"

namespace updater {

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
    // Opens the file for reading and moving, sharing reading only; invalid when that fails (the
    // thread's last error then tells why).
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

class CUpdateInstaller {
public:
    // Unpacks the items of the package (a ZIP in workFolder) that the package rules accept and
    // checks them: the program must be newer than the running one at programPath, a hook file
    // newer than the installed one (when that one has a version), and both signed by the
    // running program's signer; a language file must have the digest that the new program
    // names for it. False when the package is refused; nothing is held then.
    bool Prepare(const std::wstring& package, const std::wstring& workFolder, const std::wstring& programPath);
    // Items in the order they are installed: a file moved by path (a language file), a held file.
    void AddFile(const std::wstring& target, const std::wstring& source);
    void AddHeld(const std::wstring& target, std::unique_ptr<CVerifiedFile> file, bool hookFile);

    // Moves every item into place, each old file kept as "<target>.bak" (what held that place
    // before is set aside first), the hooks released first when a hook file is among them. When
    // a step fails, everything replaced is put back, earlier backups included, the hooks are
    // taken again, and the answer is false. The items are gone afterwards.
    bool Install(const HookControl& hooks);
    // Closes the held files, which the work folder's removal needs.
    void Clear() { m_items.clear(); }

    // Moves source to target, keeping the old target as "<target>.bak"; when the move fails
    // after the old file became its backup, the backup is moved back.
    static bool InstallFile(const std::wstring& target, const std::wstring& source);

private:
    struct Item {
        std::wstring target;
        std::wstring source;                      // language files, moved by path
        std::unique_ptr<CVerifiedFile> verified;  // the program and hook files
        bool hookFile = false;
    };
    struct Replacement {
        std::wstring target;
        std::wstring backup;
        std::wstring earlierBackup;  // where what held the backup's place was set aside; empty: nothing
        bool hadOld = false;         // the old file is now the backup
        bool placed = false;         // the new file is in place
    };

    static bool InstallItem(Item& item, std::vector<Replacement>& done);
    static void Undo(std::vector<Replacement>& done);

    std::vector<Item> m_items;
};

} // namespace updater
