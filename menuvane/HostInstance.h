// The one Menuvane64Host.exe of a user's session: the lock it holds, and the check that a host
// of ours already runs, which another program cannot fake by holding a lock of the same name.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Handles.h"

namespace menuvane {

// The lock's name for this process's user and session; empty when they cannot be read.
std::wstring HostLockName();

// Takes the lock of this user and session, made so that only this user can open it. Null when
// another holds it already or it cannot be made; the lock is only a guard between two hosts
// starting at once, never the proof that one runs.
platform::UniqueHandle ClaimHostLock();

// Whether a process other than this one runs the program file `hostProgram` (a full path) in
// this session: a host that Quillon started, serving the 64-bit programs.
bool HostProgramRuns(const std::wstring& hostProgram);

} // namespace menuvane
