// The hook procedures and the items and commands they stand for. A message that is not one of
// ours costs a few comparisons; every message is passed on unchanged. Nothing here throws or
// allocates.
#include "menuvane/Hooks.h"

#include <cstring>

#include "menuvane/ConfigReader.h"
#include "menuvane/Exclusion.h"
#include "menuvane/HookMonitor.h"
#include "menuvane/MenuTexts.h"
#include "menuvane/MenuvaneNames.h"
#include "menuvane/MenuvaneState.h"
#include "menuvane/TraySlots.h"

namespace {

// Registered numbers are at least this; every number of ours is one.
constexpr UINT kFirstRegisteredMessage = 0xC000;
constexpr UINT kNoItem = 0xFFFFFFFF;

// On 64-bit Windows the system runs this 32-bit hook for 64-bit programs on the thread that
// installed it, with a window of another process: such a call is only passed on.
bool IsWindowOfThisProcess(HWND window)
{
    DWORD process = 0;
    return window && GetWindowThreadProcessId(window, &process) != 0 && process == GetCurrentProcessId();
}

bool HasItem(HMENU menu, UINT command)
{
    return command != 0 && GetMenuState(menu, command, MF_BYCOMMAND) != kNoItem;
}

// The popup may open again in the same menu loop without closing in between (the keyboard
// moves away from it and back): items already there are not added twice.
bool HasOurItems(HMENU menu)
{
    if (HasItem(menu, g_topmostCommand) || HasItem(menu, g_trayCommand))
        return true;
    for (int i = 0; i < g_monitorCount; ++i) {
        if (g_monitors[i] && HasItem(menu, g_monitors[i]->m_command))
            return true;
    }
    return false;
}

void DeleteItem(HMENU menu, UINT command)
{
    if (command != 0)
        DeleteMenu(menu, command, MF_BYCOMMAND);
}

// A menu of the window has closed, whichever it was: our items leave its system menu.
void OnMenuClosed(HWND window)
{
    if (!IsWindowOfThisProcess(window))
        return;
    const HMENU systemMenu = GetSystemMenu(window, FALSE);
    if (!systemMenu)
        return;
    DeleteItem(systemMenu, g_topmostCommand);
    DeleteItem(systemMenu, g_trayCommand);
    for (int i = 0; i < g_monitorCount; ++i) {
        if (g_monitors[i])
            DeleteItem(systemMenu, g_monitors[i]->m_command);
    }
}

// The window's system menu is about to show: our items go at its end.
void OnSystemMenuOpening(HWND window, HMENU popup)
{
    if (!IsMenu(popup) || !IsWindowOfThisProcess(window))
        return;
    const HMENU systemMenu = GetSystemMenu(window, FALSE);
    if (systemMenu != popup || IsThisProgramExcluded())
        return;

    char lastText[menuvane::kConfigTextBytes];
    lastText[0] = '\0';
    const int itemCount = GetMenuItemCount(popup);
    if (itemCount > 0 &&
        GetMenuStringA(popup, static_cast<UINT>(itemCount - 1), lastText, sizeof(lastText), MF_BYPOSITION) <= 0)
        lastText[0] = '\0';

    char monitorTemplate[menuvane::kConfigTextBytes + 1];
    char topmostText[menuvane::kConfigTextBytes + 1];
    ReadConfigString(menuvane::kMonitorTemplateValue, menuvane::kDefaultMonitorTemplate, monitorTemplate,
                     sizeof(monitorTemplate));
    ReadConfigString(menuvane::kTopmostTextValue, menuvane::kDefaultTopmostText, topmostText, sizeof(topmostText));
    // A menu that already ends with the items does not get them twice.
    if (menuvane::ContainsText(lastText, monitorTemplate, menuvane::TemplateStemLength(monitorTemplate)) ||
        menuvane::ContainsText(lastText, topmostText, std::strlen(topmostText)) || HasOurItems(systemMenu))
        return;

    if (ReadConfigDword(menuvane::kDisplayVisibleValue, 0) == 1) {
        const bool topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
        AppendMenuA(systemMenu, MF_STRING | (topmost ? MF_CHECKED : MF_UNCHECKED), g_topmostCommand, topmostText);
    }

    if (ReadConfigDword(menuvane::kDisplayMonitorValue, 0) == 1) {
        for (int i = 0; i < g_monitorCount; ++i) {
            const CHookMonitor* monitor = g_monitors[i];
            if (!monitor || monitor->HoldsWindow(window))
                continue;
            char itemText[menuvane::kMonitorTextBufferSize];
            menuvane::FormatMonitorText(monitorTemplate, i + 1, itemText, sizeof(itemText));
            AppendMenuA(systemMenu, MF_STRING, monitor->m_command, itemText);
        }
    }

    // The slot is taken only when "Tray me" is chosen; while none could be, the item is shown
    // greyed, so that nothing is hidden that could not come back.
    if (ReadConfigDword(menuvane::kDisplayTrayMeValue, 0) == 1) {
        char trayText[menuvane::kConfigTextBytes + 1];
        ReadConfigString(menuvane::kTrayTextValue, menuvane::kDefaultTrayText, trayText, sizeof(trayText));
        const UINT state = CanTakeTraySlot(window) ? MF_ENABLED : MF_GRAYED;
        AppendMenuA(systemMenu, MF_STRING | state, g_trayCommand, trayText);
    }
}

void OnIconPressed(HWND window)
{
    if (IsWindowOfThisProcess(window))
        RestoreFromIcon(window);
}

void ToggleTopmost(HWND window)
{
    const bool topmost = (GetWindowLongA(window, GWL_EXSTYLE) & WS_EX_TOPMOST) != 0;
    SetWindowPos(window, topmost ? HWND_NOTOPMOST : HWND_TOPMOST, 0, 0, 0, 0,
                 SWP_NOMOVE | SWP_NOSIZE | SWP_FRAMECHANGED);
    g_lastWindow = window;
}

void SendToMonitor(HWND window, const CHookMonitor& monitor)
{
    // Right after a toggle or a move, a window that already reaches into this monitor stays.
    if (window == g_lastWindow && monitor.MeetsClientArea(window))
        return;
    RECT monitorRect;
    if (!monitor.GetMonitorRect(&monitorRect))
        return;
    WINDOWPLACEMENT placement{};
    placement.length = sizeof(placement);
    if (!GetWindowPlacement(window, &placement))
        return;
    const UINT shown = placement.showCmd;
    if (shown == SW_SHOWMAXIMIZED || shown == SW_SHOWMINIMIZED) {
        placement.showCmd = SW_RESTORE;
        SetWindowPlacement(window, &placement);
    }
    monitor.CenterWindowToMonitor(window, true);
    if (shown == SW_SHOWMAXIMIZED) {
        placement.length = sizeof(placement);
        if (GetWindowPlacement(window, &placement)) {
            placement.ptMaxPosition.x = monitorRect.left;
            placement.ptMaxPosition.y = monitorRect.top;
            placement.showCmd = SW_SHOWMAXIMIZED;
            SetWindowPlacement(window, &placement);
        }
    }
    g_lastWindow = window;
}

void OnSystemCommand(HWND window, UINT command)
{
    if (command < kFirstRegisteredMessage || !IsWindowOfThisProcess(window) || IsThisProgramExcluded())
        return;
    if (command == g_trayCommand)
        HideBehindIcon(window, static_cast<DWORD>(g_shared.ownerProcessId));
    if (command == g_topmostCommand)
        ToggleTopmost(window);
    for (int i = 0; i < g_monitorCount; ++i) {
        if (g_monitors[i] && g_monitors[i]->m_command == command)
            SendToMonitor(window, *g_monitors[i]);
    }
}

// Our own registered messages, sent to a window of this thread.
void OnRegisteredMessage(const CWPSTRUCT& sent)
{
    if (sent.message == g_trayCommand) {
        if (sent.lParam == WM_LBUTTONDOWN)
            OnIconPressed(sent.hwnd);
    } else if (sent.message == g_restoreMessage) {
        if (IsWindowOfThisProcess(sent.hwnd))
            RestoreEveryHiddenWindow();
    } else if (sent.message == g_exclusionMessage) {
        if (IsWindowOfThisProcess(sent.hwnd))
            OnExclusionListChanged();
    } else if (sent.message == g_taskbarCreatedMessage) {
        if (IsWindowOfThisProcess(sent.hwnd))
            AddIconsOfHiddenWindows();
    }
}

} // namespace

LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam)
{
    if (code >= 0) {
        const CWPSTRUCT& sent = *reinterpret_cast<const CWPSTRUCT*>(lParam);
        if (sent.message == WM_MENUSELECT) {
            if (HIWORD(sent.wParam) == 0xFFFF && sent.lParam == 0)
                OnMenuClosed(sent.hwnd);
        } else if (sent.message == WM_INITMENUPOPUP) {
            if (HIWORD(sent.lParam) == 1)
                OnSystemMenuOpening(sent.hwnd, reinterpret_cast<HMENU>(sent.wParam));
        } else if (sent.message == WM_NCDESTROY) {
            // The last message a window gets: its slot is free for the next one. Only windows of
            // this process have slots here.
            ForgetTraySlot(sent.hwnd);
        } else if (sent.message >= kFirstRegisteredMessage) {
            OnRegisteredMessage(sent);
        }
    }
    return CallNextHookEx(g_shared.hCallWndProcHook, code, wParam, lParam);
}

LRESULT CALLBACK GetMessageHook(int code, WPARAM wParam, LPARAM lParam)
{
    // A message that is only peeked at stays in the queue and comes here again when it is
    // taken: acting on both would undo a toggle.
    if (code >= 0 && wParam == PM_REMOVE) {
        const MSG& message = *reinterpret_cast<const MSG*>(lParam);
        if (message.message == WM_SYSCOMMAND) {
            OnSystemCommand(message.hwnd, LOWORD(message.wParam));
        } else if (message.message >= kFirstRegisteredMessage) {
            // Posted to every top-level window.
            if (message.message == g_exclusionMessage)
                OnExclusionListChanged();
            else if (message.message == g_restoreMessage && IsWindowOfThisProcess(message.hwnd))
                RestoreEveryHiddenWindow();
            // A shell may post its news as well as send it.
            else if (message.message == g_taskbarCreatedMessage && IsWindowOfThisProcess(message.hwnd))
                AddIconsOfHiddenWindows();
        }
    }
    return CallNextHookEx(g_shared.hGetMessageHook, code, wParam, lParam);
}
