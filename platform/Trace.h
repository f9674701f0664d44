// One line for a developer where the program gives up on something and runs on: the debugger's
// output (OutputDebugString), which Wine shows with WINEDEBUG=+debugstr. Users see nothing.
#pragma once

#include <windows.h>

#include <string>

namespace platform {

// "Quillon: <where>: <what>", with the Win32 error and its system text when `error` is not 0.
void Trace(const wchar_t* where, const std::wstring& what, DWORD error = 0);

// For a `catch` block: the exception's own text when it is a std::exception (call it only while
// an exception is being handled).
void TraceCurrentException(const wchar_t* where);

} // namespace platform
