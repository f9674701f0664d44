// The application object and the program's entry point.
#include "app/BrindleApp.h"

#include <commctrl.h>
#include <objbase.h>
// GDI+ is used through its flat start-up interface only here.
#include <gdiplus.h>

#include "app/BrindleDlg.h"

BOOL CBrindleApp::InitInstance()
{
    INITCOMMONCONTROLSEX controls{sizeof(controls), ICC_WIN95_CLASSES | ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    CoInitializeEx(nullptr, COINIT_APARTMENTTHREADED);
    Gdiplus::GdiplusStartupInput gdiplusInput;
    ULONG_PTR gdiplusToken = 0;
    Gdiplus::GdiplusStartup(&gdiplusToken, &gdiplusInput, nullptr);

    InitFramework();
    g_hInstance = Instance();

    {
        CBrindleDlg dialog;
        m_pMainWnd = &dialog;
        dialog.DoModal();
        m_pMainWnd = nullptr;
    }

    Gdiplus::GdiplusShutdown(gdiplusToken);
    CoUninitialize();
    return FALSE;
}

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR commandLine, int)
{
    CBrindleApp app;
    return app.Run(instance, commandLine);
}
