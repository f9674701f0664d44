// Scope guards for the two library sessions the program opens for its whole life: COM on the
// thread, and GDI+. Each undoes only what it did.
#pragma once

#include <windows.h>
#include <objbase.h>

namespace platform {

// CoInitializeEx on this thread; CoUninitialize only when that succeeded (S_FALSE, COM already
// open on the thread, counts as success and is balanced too).
class ComSession {
public:
    explicit ComSession(DWORD model = COINIT_APARTMENTTHREADED);
    ~ComSession();
    ComSession(const ComSession&) = delete;
    ComSession& operator=(const ComSession&) = delete;

    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
};

// GdiplusStartup; GdiplusShutdown only with the token of a start-up that succeeded.
class GdiplusSession {
public:
    GdiplusSession();
    ~GdiplusSession();
    GdiplusSession(const GdiplusSession&) = delete;
    GdiplusSession& operator=(const GdiplusSession&) = delete;

    bool IsOpen() const { return m_open; }

private:
    bool m_open = false;
    ULONG_PTR m_token = 0;
};

} // namespace platform
