// The update check's HTTP client over WinINet: the request made step by step with its time-outs,
// reads, and the package's download within its budget.
#include "updater/HttpClient.h"

#include <optional>
#include <vector>

#include "platform/Handles.h"
#include "updater/PackageRules.h"
#include "updater/TransferBudget.h"

namespace updater {
namespace {

constexpr wchar_t kUserAgent[] = L"AutoUpdateAgent";
constexpr DWORD kMaxUrl = 1024;
constexpr DWORD kDownloadBlock = 4096;

struct UrlParts {
    std::wstring host;
    INTERNET_PORT port = 0;
    std::wstring object;  // path and query
    bool secure = false;
};

HttpResult Failure(const wchar_t* call, DWORD error, DWORD status = 0)
{
    HttpResult result;
    result.failed = call;
    result.error = error;
    result.status = status;
    return result;
}

// Nothing when the URL cannot be cracked or is not HTTP(S); `error` then holds the reason.
std::optional<UrlParts> SplitUrl(const std::wstring& url, HttpResult& error)
{
    URL_COMPONENTSW parts{};
    parts.dwStructSize = sizeof parts;
    parts.dwHostNameLength = 1;
    parts.dwUrlPathLength = 1;
    parts.dwExtraInfoLength = 1;
    if (!InternetCrackUrlW(url.c_str(), static_cast<DWORD>(url.size()), 0, &parts)) {
        error = Failure(L"InternetCrackUrl", GetLastError());
        return std::nullopt;
    }
    if (parts.nScheme != INTERNET_SCHEME_HTTP && parts.nScheme != INTERNET_SCHEME_HTTPS) {
        error = Failure(L"not an HTTP URL", 0);
        return std::nullopt;
    }
    UrlParts out;
    out.host.assign(parts.lpszHostName, parts.dwHostNameLength);
    out.port = parts.nPort;
    out.object.assign(parts.lpszUrlPath ? parts.lpszUrlPath : L"", parts.dwUrlPathLength);
    if (parts.lpszExtraInfo)
        out.object.append(parts.lpszExtraInfo, parts.dwExtraInfoLength);
    if (out.object.empty())
        out.object = L"/";
    out.secure = parts.nScheme == INTERNET_SCHEME_HTTPS;
    return out;
}

void SetTimeouts(HINTERNET handle)
{
    DWORD connect = kConnectTimeoutMs;
    DWORD send = kSendTimeoutMs;
    DWORD receive = kReceiveTimeoutMs;
    InternetSetOptionW(handle, INTERNET_OPTION_CONNECT_TIMEOUT, &connect, sizeof connect);
    InternetSetOptionW(handle, INTERNET_OPTION_SEND_TIMEOUT, &send, sizeof send);
    InternetSetOptionW(handle, INTERNET_OPTION_RECEIVE_TIMEOUT, &receive, sizeof receive);
}

uint64_t Milliseconds() { return GetTickCount64(); }

} // namespace

CHttpClient::CHttpClient()
    : m_internet(InternetOpenW(kUserAgent, INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0))
{
    if (m_internet)
        SetTimeouts(m_internet.Get());
    else
        m_openError = GetLastError();
}

bool CHttpClient::IsConnected() const
{
    DWORD flags = 0;
    return m_internet && InternetGetConnectedState(&flags, 0);
}

HttpResponse CHttpClient::Open(std::wstring& url) const
{
    HttpResponse opened;
    if (!m_internet) {
        opened.result = Failure(L"InternetOpen", m_openError);
        return opened;
    }
    std::vector<wchar_t> canonical(kMaxUrl, L'\0');
    DWORD length = kMaxUrl;
    if (!InternetCanonicalizeUrlW(url.c_str(), canonical.data(), &length, ICU_BROWSER_MODE)) {
        opened.result = Failure(L"InternetCanonicalizeUrl", GetLastError());
        return opened;
    }
    url.assign(canonical.data(), length);
    const std::optional<UrlParts> parts = SplitUrl(url, opened.result);
    if (!parts)
        return opened;
    // The same GET as a plain open of the URL, made step by step so that the request carries
    // the time-outs before it is sent.
    opened.connection.Reset(InternetConnectW(m_internet.Get(), parts->host.c_str(), parts->port, nullptr, nullptr,
                                             INTERNET_SERVICE_HTTP, 0, 0));
    if (!opened.connection) {
        opened.result = Failure(L"InternetConnect", GetLastError());
        return opened;
    }
    SetTimeouts(opened.connection.Get());
    DWORD flags = INTERNET_FLAG_RELOAD | INTERNET_FLAG_RESYNCHRONIZE | INTERNET_FLAG_HYPERLINK | INTERNET_FLAG_NEED_FILE;
    if (parts->secure)
        flags |= INTERNET_FLAG_SECURE;
    UniqueInternet request(HttpOpenRequestW(opened.connection.Get(), L"GET", parts->object.c_str(), nullptr, nullptr,
                                            nullptr, flags, 0));
    if (!request) {
        opened.result = Failure(L"HttpOpenRequest", GetLastError());
        return opened;
    }
    SetTimeouts(request.Get());
    if (!HttpSendRequestW(request.Get(), nullptr, 0, nullptr, 0)) {
        opened.result = Failure(L"HttpSendRequest", GetLastError());
        return opened;
    }
    DWORD status = 0;
    DWORD size = sizeof status;
    if (!HttpQueryInfoW(request.Get(), HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr)) {
        opened.result = Failure(L"HttpQueryInfo", GetLastError());
        return opened;
    }
    opened.result.status = status;
    opened.request = std::move(request);
    return opened;
}

HttpResult CHttpClient::Read(const HttpResponse& response, void* buffer, DWORD size)
{
    const DWORD status = response.result.status;
    DWORD read = 0;
    if (!InternetReadFile(response.Get(), buffer, size, &read))
        return Failure(L"InternetReadFile", GetLastError(), status);
    HttpResult result;
    result.status = status;
    result.bytes = read;
    return result;
}

HttpResult CHttpClient::Download(const HttpResponse& response, const std::wstring& path,
                                 const std::atomic<bool>* cancelled)
{
    HttpResult result;
    result.status = response.result.status;
    // A failure keeps what had come before it.
    auto fail = [&result](const wchar_t* call, DWORD error) {
        result.failed = call;
        result.error = error;
        return result;
    };
    const HINTERNET url = response.Get();
    platform::UniqueFile file(CreateFileW(path.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                          CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return fail(L"CreateFile", GetLastError());
    std::vector<char> block(kDownloadBlock);
    TransferBudget budget(kPackageLimits);
    const uint64_t start = Milliseconds();
    for (;;) {
        if (cancelled && *cancelled)
            return fail(L"cancelled", 0);
        if (!budget.Allows(Milliseconds() - start, result.bytes))
            return fail(L"slower than the transfer budget allows", 0);
        // A read of a whole block waits until the block is full, which a body that trickles in
        // never fills; asking what has come first lets every read end with what is there.
        DWORD available = 0;
        if (!InternetQueryDataAvailable(url, &available, 0, 0))
            return fail(L"InternetQueryDataAvailable", GetLastError());
        const DWORD wanted = available == 0 || available > kDownloadBlock ? kDownloadBlock : available;
        DWORD read = 0;
        if (!InternetReadFile(url, block.data(), wanted, &read))
            return fail(L"InternetReadFile", GetLastError());
        if (read == 0)
            break;
        DWORD written = 0;
        if (!WriteFile(file.Get(), block.data(), read, &written, nullptr) || written < read)
            return fail(L"WriteFile", GetLastError());
        result.bytes += read;
        // More than the largest package the rules would accept is no package.
        if (result.bytes > kMaxPackageBytes + kMaxItemBytes)
            return fail(L"larger than any package", 0);
    }
    // A connection that drops before the announced length reads as a clean end of the body.
    DWORD announced = 0;
    DWORD size = sizeof announced;
    if (HttpQueryInfoW(url, HTTP_QUERY_CONTENT_LENGTH | HTTP_QUERY_FLAG_NUMBER, &announced, &size, nullptr) &&
        result.bytes < announced)
        return fail(L"shorter than its announced length", 0);
    return result;
}

} // namespace updater
