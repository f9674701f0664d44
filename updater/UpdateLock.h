// CUpdateLock: one installation at a time per program folder, among the copies of the program
// that run in the user's session.
#pragma once

#include <string>

#include "platform/Handles.h"

namespace updater {

class CUpdateLock {
public:
    CUpdateLock() = default;
    CUpdateLock(const CUpdateLock&) = delete;
    CUpdateLock& operator=(const CUpdateLock&) = delete;

    // Takes the lock of the folder that holds the program; false when another copy holds it, or
    // when the lock cannot be made (then no installation may run either).
    bool Take(const std::wstring& programFolder);
    // Lets the lock go; nothing when it is not held.
    void Release() { m_object.Reset(); }
    bool Held() const { return m_object.IsValid(); }

    // The lock's name for that folder: in the session's namespace, after the SHA-256 of the
    // folder's full, long path folded as the file system compares names, so that every
    // spelling of one folder names one lock. Empty when the path cannot be had.
    static std::wstring NameFor(const std::wstring& programFolder);

private:
    platform::UniqueHandle m_object;
};

} // namespace updater
