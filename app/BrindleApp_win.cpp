// The application object and the program's entry point.
#include "app/BrindleApp.h"

#include <commctrl.h>

#include "app/BrindleDlg.h"
#include "app/RemoteCommands.h"
#include "app/StartupRules.h"
#include "platform/Sessions.h"
#include "wallpaper/picture/CrashMarker.h"
#include "platform/TextConvert.h"

BOOL CBrindleApp::InitInstance()
{
    // A command for the copy that runs goes to it, and this start ends without showing anything;
    // with none running, the dialog starts and does the command itself.
    if (const std::optional<app::RemoteCommand> command = app::ParseRemoteCommand(platform::ToU16(CommandLine()))) {
        if (app::HandToRunningCopy(*command))
            return FALSE;
    }

    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    // The dialog goes before the sessions close: it holds COM objects and GDI+ images.
    const platform::ComSession com;
    const platform::GdiplusSession gdiplus;
    InitFramework();

    CBrindleDlg dialog;
    m_pMainWnd = &dialog;
    dialog.DoModal();
    m_pMainWnd = nullptr;
    // The normal end: no mark of this run is held against its picture.
    picture::EndDecodingRun();
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    CBrindleApp app;
    return app.Run(instance, commandLine);
}
