// The hide hotkey, through Menuvane's registered "Tray me" command.
#include "app/HiddenWindowsCommands.h"

#include <windows.h>

#include "menuvane/MenuvaneNames.h"

namespace app {

void HideForegroundWindowBehindIcon()
{
    HWND window = GetForegroundWindow();
    if (!window || window == GetShellWindow() || window == GetDesktopWindow())
        return;
    // The number the name registers is the item's menu command in every process; Menuvane's
    // message hook carries out a posted WM_SYSCOMMAND of it as the click on the item.
    const UINT trayCommand = RegisterWindowMessageA(menuvane::kTrayMessageName);
    if (trayCommand != 0)
        PostMessageW(window, WM_SYSCOMMAND, trayCommand, 0);
}

} // namespace app
