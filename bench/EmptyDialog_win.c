/* The smallest dialog program, the reference for what Wine's own GUI start costs in
 * bench/startup.sh: a modal dialog from a template in memory (no resources to load), ended as soon
 * as its message loop takes its first posted message, so that it is created, shown and destroyed. */
#include <windows.h>

#define WM_END_NOW (WM_APP + 1)

/* DLGTEMPLATE, then the menu, class and title arrays (each one empty WORD): the words must follow
 * the header without padding, and the whole must be DWORD-aligned. */
typedef struct {
    DLGTEMPLATE header;
    WORD menu;
    WORD windowClass;
    WORD title;
} EmptyTemplate;

static INT_PTR CALLBACK EmptyProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    (void)wParam;
    (void)lParam;
    if (message == WM_INITDIALOG) {
        PostMessageW(window, WM_END_NOW, 0, 0);
        return TRUE;
    }
    if (message == WM_END_NOW) {
        EndDialog(window, 0);
        return TRUE;
    }
    return FALSE;
}

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int show)
{
    static union {
        EmptyTemplate empty;
        DWORD align;
    } dialog;
    (void)previous;
    (void)commandLine;
    (void)show;
    dialog.empty.header.style = WS_POPUP | WS_CAPTION | WS_VISIBLE | DS_MODALFRAME;
    dialog.empty.header.cx = 120;
    dialog.empty.header.cy = 60;
    return (int)DialogBoxIndirectParamW(instance, &dialog.empty.header, NULL, EmptyProc, 0);
}
