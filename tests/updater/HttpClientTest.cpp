// The updater's HTTP client against the local update server: every answer carries the Win32
// error of the call that failed and the HTTP status together.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstdlib>
#include <string>

#include "updater/HttpClient.h"

namespace {

// The files that CMake puts under the server's "client" folder.
constexpr char kHello[] = "1.2.3.4";
// Both must agree with what the local server holds and sends. The cut length has to stay below the
// whole one, or the broken transfer could not be told from a complete one.
constexpr size_t kWholeSize = 10000;
constexpr size_t kCutAfter = 3000;

// Without the variable the port becomes 0, so the requests fail and the tests report it; a
// std::string must not be built from a null pointer. Widening character by character is right for
// the ASCII digits of a port.
std::wstring ServerUrl(const std::wstring& file)
{
    const char* port = std::getenv("QUILLON_UPDATE_PORT");
    const std::string text = port ? port : "0";
    return L"http://127.0.0.1:" + std::wstring(text.begin(), text.end()) + L"/client/" + file;
}

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

std::wstring TempFile(const wchar_t* name)
{
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    // GetTempPathW ends its path with a backslash, so the name follows directly.
    return std::wstring(temp) + name;
}

// Gives 0 for a missing file as well as for an empty one. The download test expects sizes above
// zero, so a file that was never written fails there.
uint64_t FileSize(const std::wstring& path)
{
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExW(path.c_str(), GetFileExInfoStandard, &data))
        return 0;
    // The high half is widened before the shift, since shifting a 32-bit value by 32 is undefined.
    return (static_cast<uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

TEST(HttpClient, OpenAnswersWithTheStatusOrTheFailedCallAndItsError)
{
    struct Case {
        const char* name;
        std::wstring url;
        // True when a call failed, not when the server answered with an error: 404 and 503 are
        // complete answers with `failed` false, and IsOk() alone turns them down.
        bool failed;
        DWORD status;
    };
    const Case cases[] = {
        {"found", ServerUrl(L"hello.txt"), false, 200},
        {"missing", ServerUrl(L"missing.txt"), false, 404},
        {"error status with a body", ServerUrl(L"unavailable.txt"), false, 503},
        // Port 9 (discard) is closed here.
        {"closed port", L"http://127.0.0.1:9/client/hello.txt", true, 0},
        {"not HTTP", L"ftp://127.0.0.1/client/hello.txt", true, 0},
    };
    updater::CHttpClient client;
    for (const Case& c : cases) {
        std::wstring url = c.url;
        const updater::HttpResponse response = client.Open(url);
        const updater::HttpResult& result = response.result;
        // `failed` is the name of the call that failed, or null, so it is tested before it is
        // converted.
        const std::string seen = std::string(c.name) + ": " + Narrow(url) + " failed at " +
                                 (result.failed ? Narrow(result.failed) : "nothing") + ", error " +
                                 std::to_string(result.error) + ", status " + std::to_string(result.status);
        EXPECT_EQ(result.Failed(), c.failed) << seen;
        EXPECT_EQ(result.status, c.status) << seen;
        EXPECT_EQ(result.IsOk(), c.status == updater::kHttpOk) << seen;
        // A request comes back whenever no call failed, for an error status too.
        EXPECT_EQ(static_cast<bool>(response.request), !c.failed) << seen;
    }
    // A refused connection keeps the error WinINet gave.
    std::wstring closed = cases[3].url;
    // Index 3 is the closed port's row and must follow it if rows are added or moved.
    const updater::HttpResult refused = client.Open(closed).result;
    // WinINet connects when the request is sent, not when it is opened, so the refusal shows up in
    // this call.
    EXPECT_STREQ(refused.failed, L"HttpSendRequest");
    EXPECT_EQ(refused.error, static_cast<DWORD>(ERROR_INTERNET_CANNOT_CONNECT));
}

TEST(HttpClient, ReadGivesTheBodyWithItsStatus)
{
    updater::CHttpClient client;
    std::wstring url = ServerUrl(L"hello.txt");
    const updater::HttpResponse response = client.Open(url);
    ASSERT_TRUE(response.result.IsOk()) << response.result.error;
    char buffer[64] = {};
    // Read needs no client object, just the response, whose request must stay open until the body
    // is read.
    const updater::HttpResult read = updater::CHttpClient::Read(response, buffer, sizeof buffer);
    EXPECT_FALSE(read.Failed()) << read.error;
    EXPECT_EQ(read.status, 200u);
    // The length comes from the count the read returned, here 7, not from a terminator in the
    // buffer.
    EXPECT_EQ(std::string(buffer, static_cast<size_t>(read.bytes)), kHello);
}

TEST(HttpClient, DownloadEndsWithTheWholeBodyOrSaysHowFarItCame)
{
    struct Case {
        const char* name;
        const wchar_t* file;
        bool failed;
        uint64_t bytes;
    };
    // For cut.bin the status is 200 even though the download fails, because the headers arrived
    // before the connection dropped. The result and the file on disk both show 3000 bytes: the
    // partial file is left in place, so a caller has to check Failed() and not the status.
    const Case cases[] = {
        {"whole", L"whole.bin", false, kWholeSize},
        // The server announces the whole length, sends part of it and drops the connection.
        {"broken off", L"cut.bin", true, kCutAfter},
    };
    updater::CHttpClient client;
    const std::wstring target = TempFile(L"quillon-http-client.bin");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring url = ServerUrl(c.file);
        const updater::HttpResponse response = client.Open(url);
        ASSERT_TRUE(response.result.IsOk()) << response.result.error << " " << response.result.status;
        const updater::HttpResult result = updater::CHttpClient::Download(response, target);
        EXPECT_EQ(result.Failed(), c.failed) << (result.failed ? Narrow(result.failed) : "") << " " << result.error;
        EXPECT_EQ(result.status, 200u);
        EXPECT_EQ(result.bytes, c.bytes);
        EXPECT_EQ(FileSize(target), c.bytes);
        // Both rows write to the same path; deleting it keeps the second from finding the first
        // one's 10000 bytes.
        DeleteFileW(target.c_str());
    }
}

} // namespace
