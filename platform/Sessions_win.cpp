// The COM and GDI+ session guards.
#include "platform/Sessions.h"

#include <objbase.h>
#include <gdiplus.h>

namespace platform {

// Each constructor keeps its library's start-up result in m_open for the destructor to test; a
// ComSession must end on the thread that made it, as COM counts initialisations per thread.
ComSession::ComSession(DWORD model) : m_open(SUCCEEDED(CoInitializeEx(nullptr, model))) {}

ComSession::~ComSession()
{
    if (m_open)
        CoUninitialize();
}

GdiplusSession::GdiplusSession()
{
    Gdiplus::GdiplusStartupInput input;
    m_open = Gdiplus::GdiplusStartup(&m_token, &input, nullptr) == Gdiplus::Ok;
}

GdiplusSession::~GdiplusSession()
{
    if (m_open)
        Gdiplus::GdiplusShutdown(m_token);
}

} // namespace platform
