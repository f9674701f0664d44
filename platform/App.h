// CApp: the application object; the program runs from its InitInstance.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

class CWnd;

class CApp {
public:
    CApp();
    virtual ~CApp();
    CApp(const CApp&) = delete;
    CApp& operator=(const CApp&) = delete;

    // Runs InitInstance; returning FALSE from it ends the process after ExitInstance.
    int Run(HINSTANCE instance, const wchar_t* commandLine);

    static CApp* Current();
    HINSTANCE Instance() const { return m_instance; }
    // The text after the program name, as the platform passed it.
    const std::wstring& CommandLine() const { return m_commandLine; }

    CWnd* m_pMainWnd = nullptr;

protected:
    virtual BOOL InitInstance() = 0;
    virtual int ExitInstance() { return 0; }
    // The framework's own part of the start-up.
    BOOL InitFramework();

private:
    HINSTANCE m_instance = nullptr;
    std::wstring m_commandLine;
};

} // namespace platform
