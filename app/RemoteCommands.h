// Commands from a second start to the copy that runs: "Quillon.exe -next" and the others hand
// their command to the running copy's main dialog (WM_COPYDATA) and end.
#pragma once

#include <windows.h>

#include <optional>

#include "app/StartupRules.h"

namespace app {

// Marks `dialog` as the one a later start hands its command to.
void MarkAsCommandTarget(HWND dialog);

// Hands `command` to the main dialog of a Quillon that runs in this session; false when there is
// none or it did not take the command, and the caller then starts and does the command itself.
bool HandToRunningCopy(RemoteCommand command);

// The command a WM_COPYDATA carries, when it is one and its sender (`senderWindow`, the message's
// wParam) belongs to a Quillon of this session; nothing otherwise.
std::optional<RemoteCommand> ReceivedCommand(HWND senderWindow, const COPYDATASTRUCT& data);

} // namespace app
