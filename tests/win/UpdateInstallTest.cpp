// The updater's file work under Wine: installing with backups, version resources, signatures, URLs, the server setting.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <windows.h>

#include <optional>
#include <string>

#include "Version.h"
#include "platform/Registry.h"
#include "settings/ConfigKeys.h"
#include "updater/AutoUpdater.h"
#include "updater/UpdateAuthenticity.h"
#include "updater/UpdateServer.h"

namespace {

// Gives each test a fresh folder with "program" for installed files and "temp" for downloaded
// ones. The paths handed to Put and Content are relative to that folder.
class UpdateInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // GetTempPathW ends its result with a backslash, so the name can be appended directly. The
        // process id keeps two runs apart; since ids are used again, a leftover folder is removed
        // before the new one is created.
        m_folder = std::wstring(temp) + L"quillon-install-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        RemoveTree(m_folder);
        ASSERT_TRUE(CreateDirectoryW(m_folder.c_str(), nullptr)) << GetLastError();
        ASSERT_TRUE(CreateDirectoryW((m_folder + L"program").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_folder + L"temp").c_str(), nullptr));
    }
    void TearDown() override { RemoveTree(m_folder); }

    static void RemoveTree(const std::wstring& folder) { testsupport::RemoveTree(folder); }

    // Creates the file or overwrites it and returns its full path, ready for InstallFile. The
    // handle is closed before returning, because it shares nothing and would block the later move.
    std::wstring Put(const std::wstring& relative, const std::string& content)
    {
        const std::wstring path = m_folder + relative;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << GetLastError();
        DWORD written = 0;
        WriteFile(file, content.data(), static_cast<DWORD>(content.size()), &written, nullptr);
        CloseHandle(file);
        return path;
    }

    // The file's content, or nothing when it is not there.
    std::optional<std::string> Content(const std::wstring& relative) const
    {
        HANDLE file = CreateFileW((m_folder + relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::nullopt;
        // An empty file gives an empty string, which the tests can tell from the nullopt of a
        // missing one.
        std::string text(GetFileSize(file, nullptr), '\0');
        DWORD read = 0;
        if (!text.empty())
            ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
        CloseHandle(file);
        return text;
    }

    std::wstring m_folder;
};

TEST_F(UpdateInstallTest, ReplacesAndKeepsTheOldFileAsBackup)
{
    const std::wstring target = Put(L"program\\Quillon_fr.ini", "old");
    const std::wstring source = Put(L"temp\\Quillon_fr.ini", "new");
    EXPECT_TRUE(CAutoUpdater::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini"), "new");
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini.bak"), "old");
    // The source is moved, not copied: nothing stays behind in the temp folder.
    EXPECT_EQ(Content(L"temp\\Quillon_fr.ini"), std::nullopt);

    // The next update replaces the earlier backup, read-only or not.
    SetFileAttributesW((m_folder + L"program\\Quillon_fr.ini.bak").c_str(), FILE_ATTRIBUTE_READONLY);
    // Written again because the first installation moved the source away. The backup then holds
    // "new", the content just replaced, and no longer "old".
    Put(L"temp\\Quillon_fr.ini", "newer");
    EXPECT_TRUE(CAutoUpdater::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini"), "newer");
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini.bak"), "new");
}

TEST_F(UpdateInstallTest, NewFileNeedsNoBackup)
{
    // Just a path: no file is put there, so there is nothing to back up and no .bak may appear.
    const std::wstring target = m_folder + L"program\\Quillon_de.ini";
    const std::wstring source = Put(L"temp\\Quillon_de.ini", "neu");
    EXPECT_TRUE(CAutoUpdater::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon_de.ini"), "neu");
    EXPECT_EQ(Content(L"program\\Quillon_de.ini.bak"), std::nullopt);
}

TEST_F(UpdateInstallTest, FailedMoveBringsTheOldFileBack)
{
    // The old file became its backup, then the replacement could not be moved: here because it
    // is not there.
    const std::wstring target = Put(L"program\\Quillon.exe", "running program");
    // An earlier backup stands in the way, so it has to make room for the current file before the
    // move is tried; what must come back is "running program", not this older content.
    Put(L"program\\Quillon.exe.bak", "earlier backup");
    EXPECT_FALSE(CAutoUpdater::InstallFile(target, m_folder + L"temp\\Quillon.exe"));
    EXPECT_EQ(Content(L"program\\Quillon.exe"), "running program");
}

TEST_F(UpdateInstallTest, BackupThatCannotBeReplacedLeavesTheOldFile)
{
    const std::wstring target = Put(L"program\\Quillon.exe", "running program");
    const std::wstring source = Put(L"temp\\Quillon.exe", "new program");
    // A folder where the backup should go can be neither deleted as a file nor replaced.
    ASSERT_TRUE(CreateDirectoryW((m_folder + L"program\\Quillon.exe.bak").c_str(), nullptr));
    // The file inside keeps the folder from being removed as an empty one.
    Put(L"program\\Quillon.exe.bak\\inside", "x");
    EXPECT_FALSE(CAutoUpdater::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon.exe"), "running program");
    // The install stops before it touches either file, so the new program is still in the temp
    // folder.
    EXPECT_EQ(Content(L"temp\\Quillon.exe"), "new program");
}

TEST(UpdateVersionResource, OwnVersionResource)
{
    const std::wstring self = CAutoUpdater::GetModulePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self.substr(self.find_last_of(L'\\') + 1), L"quillon_win_tests.exe");
    // This test program carries the program's own resources, version included.
    const std::wstring expected =
        QUILLON_VERSION_PATCH != 0
            ? std::to_wstring(QUILLON_VERSION_MAJOR) + L"." + std::to_wstring(QUILLON_VERSION_MINOR) + L"." +
                  std::to_wstring(QUILLON_VERSION_PATCH) + L".0"
            : std::to_wstring(QUILLON_VERSION_MAJOR) + L"." + std::to_wstring(QUILLON_VERSION_MINOR);
    EXPECT_EQ(CAutoUpdater::GetFileVersionString(self), expected);
}

// Two ways to have no version: a path that does not exist, and a file that exists but has no
// resources. Both give an empty string rather than an error.
TEST(UpdateVersionResource, FilesWithoutOneGiveNothing)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(CAutoUpdater::GetFileVersionString(L"C:\\no\\such\\file.exe"), L"");
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring text = std::wstring(temp) + L"quillon-version-text.txt";
    HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The 13 characters are written without the terminating null. The text starts with the "MZ" of
    // an executable, so a look at the first two bytes would not be enough to turn it down.
    WriteFile(file, "MZ not really", 13, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(CAutoUpdater::GetFileVersionString(text), L"");
    DeleteFileW(text.c_str());
}

TEST(UpdateVersionResource, MemberRulesAreThePortableOnes)
{
    // An empty text holds no character that is not a digit, so it passes; callers that need a
    // number must check for emptiness themselves.
    EXPECT_TRUE(CAutoUpdater::IsDigits(L""));
    EXPECT_FALSE(CAutoUpdater::IsDigits(L"1\n"));
    EXPECT_EQ(CAutoUpdater::CompareVersions(L"1.0.14", L"1.0.13.0"), 1);
    EXPECT_EQ(CAutoUpdater::CompareVersions(L"1.0.13", L"1.0.13.0"), 0);
    // Besides the ordering, the result reports text that is no version: -21 here for the first
    // argument with its line break, -22 below for the second with its five parts. A caller must
    // not take these for "older".
    EXPECT_EQ(CAutoUpdater::CompareVersions(L"1.0.14.0\r\n", L"1.0"), -21);
    EXPECT_EQ(CAutoUpdater::CompareVersions(L"1.0", L"1.2.3.4.5"), -22);
}

// Two empty optionals compare equal, so comparing the thumbprints alone would accept a pair of
// unsigned files. IsSignedBySameSigner has to refuse a missing signer first, which the last check
// holds it to.
TEST(UpdateAuthenticity, UnsignedFilesHaveNoSigner)
{
    // The test program is built unsigned: WinVerifyTrust answers TRUST_E_NOSIGNATURE.
    const std::wstring self = CAutoUpdater::GetModulePath();
    EXPECT_EQ(updater::VerifiedSignerThumbprint(self), std::nullopt);
    EXPECT_EQ(updater::VerifiedSignerThumbprint(L"C:\\no\\such\\file.exe"), std::nullopt);
    // An unsigned running program accepts nothing, not even itself.
    EXPECT_FALSE(updater::IsSignedBySameSigner(self, self));
}

TEST(UpdateUrl, CanonicalFormLongerThan1024CharactersDoesNotOpen)
{
    CAutoUpdater updater;
    // 19 characters of address and 1100 of path make 1119, over the limit of 1024.
    std::wstring url = L"http://127.0.0.1:9/" + std::wstring(1100, L'a');
    // OpenUrl takes the text by reference and may rewrite it; the copy shows that a refused URL is
    // left as it was.
    const std::wstring given = url;
    EXPECT_FALSE(updater.OpenUrl(url));
    EXPECT_EQ(url, given);
}

TEST(UpdateUrl, CanonicalFormIsStoredBack)
{
    CAutoUpdater updater;
    // Port 9 (discard) is closed here, so the open fails, but only after canonicalising.
    std::wstring url = L"http://127.0.0.1:9/quillon/../updateQuillon.txt";
    // The result is ignored on purpose: the test is about the text, which is stored back even
    // though the connection fails.
    updater.OpenUrl(url);
    EXPECT_EQ(url, L"http://127.0.0.1:9/updateQuillon.txt");
}

// These tests change the real setting of the current user, so it is saved first and put back
// afterwards, or deleted again if there was none.
class UpdateServerSetting : public testing::Test {
protected:
    void SetUp() override
    {
        // Returns the marker when the value does not exist.
        m_saved = ReadRegistryString(config::kConfigurationKey, updater::kUpdateServerValue, kAbsent, HKEY_CURRENT_USER);
    }
    void TearDown() override
    {
        if (m_saved == kAbsent)
            DeleteRegistryEntry(config::kConfigurationKey, updater::kUpdateServerValue, L"", HKEY_CURRENT_USER);
        else
            WriteRegistryString(config::kConfigurationKey, updater::kUpdateServerValue, m_saved, HKEY_CURRENT_USER);
    }
    // An empty string could not serve as the marker: a setting stored as empty would then be
    // deleted instead of restored.
    static constexpr wchar_t kAbsent[] = L"\x01absent";
    std::wstring m_saved;
};

TEST_F(UpdateServerSetting, DefaultComesFromTheBuildAndEndsInSlash)
{
    DeleteRegistryEntry(config::kConfigurationKey, updater::kUpdateServerValue, L"", HKEY_CURRENT_USER);
    const std::wstring url = UpdateServerBaseUrl();
    ASSERT_FALSE(url.empty());
    EXPECT_EQ(url.back(), L'/');
    // rfind from position 0 can match at the very start alone, so this means "begins with"; https
    // passes too.
    EXPECT_EQ(url.rfind(L"http", 0), 0u) << std::string(url.begin(), url.end());
}

TEST_F(UpdateServerSetting, SettingIsUsedWithItsSlash)
{
    struct Case {
        const char* name;
        std::wstring stored;
        std::wstring expected;
    };
    const Case cases[] = {
        {"with slash", L"http://127.0.0.1:8123/quillon/", L"http://127.0.0.1:8123/quillon/"},
        {"without slash", L"http://127.0.0.1:8123/quillon", L"http://127.0.0.1:8123/quillon/"},
    };
    for (const Case& c : cases) {
        // Overwrites the value of the case before; TearDown restores the user's own after the last
        // one.
        WriteRegistryString(config::kConfigurationKey, updater::kUpdateServerValue, c.stored, HKEY_CURRENT_USER);
        EXPECT_EQ(UpdateServerBaseUrl(), c.expected) << c.name;
    }
}

} // namespace
