// The application object's run: record the instance and command line, then InitInstance.
#include "platform/App.h"

#include "platform/Dialog.h"

namespace platform {
namespace {
CApp* g_currentApp = nullptr;
}

CApp::CApp() { g_currentApp = this; }

CApp::~CApp()
{
    if (g_currentApp == this)
        g_currentApp = nullptr;
}

CApp* CApp::Current() { return g_currentApp; }

BOOL CApp::InitFramework()
{
    SetResourceModule(m_instance);
    return TRUE;
}

int CApp::Run(HINSTANCE instance, const wchar_t* commandLine)
{
    m_instance = instance;
    m_commandLine = commandLine ? commandLine : L"";
    if (!InitInstance())
        return ExitInstance();
    // A program that keeps running after InitInstance would pump messages here; ours never does.
    return ExitInstance();
}

} // namespace platform
