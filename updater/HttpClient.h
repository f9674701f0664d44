// CHttpClient: the update check's GET requests over WinINet, with the updater's time-outs; every
// step answers with the Win32 error of the call that failed and the HTTP status together.
#pragma once

#include <windows.h>
#include <wininet.h>

#include <atomic>
#include <cstdint>
#include <string>

#include "platform/Unique.h"

namespace updater {

struct InternetHandleTraits {
    using Handle = HINTERNET;
    static Handle Invalid() { return nullptr; }
    static void Close(Handle h) { InternetCloseHandle(h); }
};
using UniqueInternet = platform::Unique<InternetHandleTraits>;

inline constexpr DWORD kHttpOk = 200;

// How a step ended. `failed` names the call (or the rule) that stopped it and is null when none
// did; `error` is that call's Win32 error (0 for a rule of ours); `status` the HTTP status of the
// answer (0 before one came); `bytes` what a read or a download received.
struct HttpResult {
    const wchar_t* failed = nullptr;
    DWORD error = 0;
    DWORD status = 0;
    uint64_t bytes = 0;
    bool Failed() const { return failed != nullptr; }
    // An answer with status 200, whose body is the file asked for.
    bool IsOk() const { return !Failed() && status == kHttpOk; }
};

// An opened request with the connection it runs on (closing the connection would end it), and
// how the opening ended; the handles are valid only when `result` did not fail.
struct HttpResponse {
    UniqueInternet connection;
    UniqueInternet request;
    HttpResult result;
    HINTERNET Get() const { return request.Get(); }
};

class CHttpClient {
public:
    // Opens the internet handle; every request fails when that did not succeed.
    CHttpClient();

    // Whether the system reports a connection; the internet handle is needed too.
    bool IsConnected() const;
    // Canonicalises url (stored back into it) and sends the GET with the connect, send and
    // receive time-outs; fails when the canonical form does not fit in 1024 characters, the URL
    // is not HTTP(S) or a step of the request fails. An error status is no failure: it comes in
    // `status`.
    HttpResponse Open(std::wstring& url) const;
    // One read of at most size bytes into buffer; `bytes` 0 at the end of the body.
    static HttpResult Read(const HttpResponse& response, void* buffer, DWORD size);
    // The whole body into a new file at path, within the package's time budget and size cap
    // and until `cancelled`; fails also when the body ends before its announced length.
    static HttpResult Download(const HttpResponse& response, const std::wstring& path,
                               const std::atomic<bool>* cancelled = nullptr);

private:
    UniqueInternet m_internet;
    DWORD m_openError = 0;  // of InternetOpen, when m_internet is null
};

} // namespace updater
