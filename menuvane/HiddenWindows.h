// The records of hidden windows in the registry (see HiddenWindowRecord.h), and the stamp of a
// process that tells it from a later one with the same id.
#pragma once

#include <windows.h>

#include "menuvane/HiddenWindowRecord.h"

namespace menuvane {

// The process's id and start; an id of 0 when the process cannot be asked.
ProcessStamp StampOfProcess(DWORD processId);
// Whether the process of the stamp still runs: the same id, started at the same moment.
bool ProcessRuns(const ProcessStamp& stamp);

// Written by the process that hid `window`, with the owner of the hooks at that moment.
void RecordHiddenWindow(HWND window, DWORD ownerProcessId);
// The window is shown again or gone.
void ForgetHiddenWindow(HWND window);

} // namespace menuvane
