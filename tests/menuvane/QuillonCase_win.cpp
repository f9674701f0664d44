// The frame of the cases where the real Quillon.exe owns the hooks.
#include "QuillonCase.h"

namespace mvtest {

namespace {

// Seeds the registry values Quillon starts from, runs it as the hooks' owner, reads back what it
// publishes under the same key and ends it again. A test calls StartQuillon first and StartHost
// after it; StartHost records in ownCount how long a menu is before anything is added, which
// Added() relies on. SetUp and TearDown both clear the settings, so that one test's values do not
// reach the next.
constexpr wchar_t kConfigKey[] = L"Software\\Quillon_V1.0\\Quillon\\Configuration";

testing::AssertionResult WriteDword(const wchar_t* name, DWORD value)
{
    const LONG status = RegSetKeyValueW(HKEY_CURRENT_USER, kConfigKey, name, REG_DWORD, &value, sizeof(value));
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure() << "writing " << Narrow(name) << " failed, error " << status;
    return testing::AssertionSuccess();
}

testing::AssertionResult WriteText(const wchar_t* name, const std::wstring& value)
{
    // The size is in bytes and includes the terminator: "fr" takes (2 + 1) * 2 = 6.
    const LONG status = RegSetKeyValueW(HKEY_CURRENT_USER, kConfigKey, name, REG_SZ, value.c_str(),
                                        static_cast<DWORD>((value.size() + 1) * sizeof(wchar_t)));
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure() << "writing " << Narrow(name) << " failed, error " << status;
    return testing::AssertionSuccess();
}

} // namespace

std::string Ansi(const std::wstring& text)
{
    if (text.empty())
        return {};
    const int size =
        WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), static_cast<int>(text.size()), out.data(), size, nullptr, nullptr);
    return out;
}

std::wstring ReadText(const wchar_t* name)
{
    // A value that is missing, not a string or too long for this buffer comes back empty, which
    // StartQuillon takes as not published yet.
    wchar_t value[512] = {};
    DWORD size = sizeof(value) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_CURRENT_USER, kConfigKey, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return {};
    return value;
}

void QuillonOwner::SetUp() { ASSERT_TRUE(ClearSettings()); }

void QuillonOwner::TearDown()
{
    host.Stop();
    StopQuillon();
    EXPECT_TRUE(ClearSettings());
}

testing::AssertionResult QuillonOwner::StartQuillon(DWORD display, const std::wstring& language)
{
    for (const wchar_t* name : {L"DisplayVisible", L"DisplayMonitor", L"DisplayTrayMe"}) {
        auto written = WriteDword(name, display);
        if (!written)
            return written;
    }
    auto written = WriteDword(L"RunAtStartup", 1);
    if (written && !language.empty())
        written = WriteText(L"Language", language);
    if (!written)
        return written;
    auto started = app.Start(L"-noexit");
    if (!started)
        return started;
    if (!app.WaitForMainDialog())
        return testing::AssertionFailure() << "Quillon's main dialog did not come up";
    // A T180 left from before would end this wait at once, so the key must hold none when Quillon
    // starts.
    if (!PumpUntil([] { return !ReadText(L"T180").empty(); }))
        return testing::AssertionFailure() << "Quillon did not publish T180";
    return testing::AssertionSuccess();
}

bool QuillonOwner::StopQuillon()
{
    if (!app.Running()) {
        app.Stop();
        return true;
    }
    // Posted, not sent, so this thread stays free to pump while Quillon closes.
    if (e2e::Dialog dialog = app.FindMainDialog())
        dialog.Post(WM_CLOSE, 0, 0);
    const bool ended = PumpUntil([&] { return !app.Running(); }, Millis(15000));
    app.Stop();
    return ended;
}

testing::AssertionResult QuillonOwner::StartHost(const std::vector<HostWindow>& windows)
{
    auto started = host.Start(windows);
    if (!started)
        return started;
    // Counted before the first opening, from window 0 alone, and used for every index.
    ownCount = host.Now(0).size();
    return testing::AssertionSuccess();
}

} // namespace mvtest
