// The updater's file work under Wine: installing with backups, version resources, signatures, URLs, the server setting.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <windows.h>

#include <memory>
#include <optional>
#include <string>

#include "Version.h"
#include "platform/Registry.h"
#include "settings/ConfigKeys.h"
#include "platform/ProgramFile.h"
#include "updater/HttpClient.h"
#include "updater/LanguageDigests.h"
#include "updater/UpdateAuthenticity.h"
#include "updater/UpdateInstaller.h"
#include "updater/UpdateLock.h"
#include "updater/UpdateServer.h"
#include "updater/VersionResource.h"
#include "updater/WorkFolder.h"

namespace {

// Every test gets its own folder, with "program" as the installation and "temp" as the place of
// downloaded files. The process id in its name keeps test programs that run at the same time
// apart.
class UpdateInstallTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        // The path ends in a backslash, so the folder's name can follow directly. A failed ASSERT
        // in SetUp also keeps the test's body from running.
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        m_folder = std::wstring(temp) + L"quillon-install-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        // Process ids are used again, so an aborted run may have left this folder, and
        // CreateDirectoryW fails for a folder that exists.
        RemoveTree(m_folder);
        ASSERT_TRUE(CreateDirectoryW(m_folder.c_str(), nullptr)) << GetLastError();
        ASSERT_TRUE(CreateDirectoryW((m_folder + L"program").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_folder + L"temp").c_str(), nullptr));
    }
    void TearDown() override { RemoveTree(m_folder); }

    static void RemoveTree(const std::wstring& folder) { testsupport::RemoveTree(folder); }

    // What an installation set aside in the program folder: "<name>.bak.<tick>-<n>.old".
    size_t SetAsideCount() const
    {
        WIN32_FIND_DATAW found{};
        // Matches "Menuvane.dll.bak.1-0.old" but neither "Menuvane.dll.bak" nor "notes.old".
        // Folders are found as well as files, which the case of a folder at the backup place
        // relies on.
        HANDLE search = FindFirstFileW((m_folder + L"program\\*.bak.*-*.old").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return 0;
        // The first match came with FindFirstFileW, so it is counted before the next one is asked
        // for.
        size_t count = 0;
        do
            ++count;
        while (FindNextFileW(search, &found));
        FindClose(search);
        return count;
    }

    // Creates or overwrites the file with just these bytes and returns its full path, ready to be
    // passed on. A failure is reported with EXPECT, because ASSERT cannot be used in a function
    // that returns a value.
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
        // A folder cannot be opened this way, so it gives nothing, like a missing file. An empty
        // file gives an empty text, which is a different result.
        HANDLE file = CreateFileW((m_folder + relative).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::nullopt;
        std::string text(GetFileSize(file, nullptr), '\0');
        DWORD read = 0;
        if (!text.empty())
            ReadFile(file, &text[0], static_cast<DWORD>(text.size()), &read, nullptr);
        CloseHandle(file);
        return text;
    }

    // Ends in a backslash; relative paths are appended as they are.
    std::wstring m_folder;
};

// Follows one file through two updates. Each moves the installed file to the backup and the new
// one into its place, so just one earlier content is kept.
TEST_F(UpdateInstallTest, ReplacesAndKeepsTheOldFileAsBackup)
{
    const std::wstring target = Put(L"program\\Quillon_fr.ini", "old");
    const std::wstring source = Put(L"temp\\Quillon_fr.ini", "new");
    EXPECT_TRUE(updater::CUpdateInstaller::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini"), "new");
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini.bak"), "old");
    // The source is moved, not copied, which is why the second update has to put a new one there.
    EXPECT_EQ(Content(L"temp\\Quillon_fr.ini"), std::nullopt);

    // The next update replaces the earlier backup, read-only or not.
    SetFileAttributesW((m_folder + L"program\\Quillon_fr.ini.bak").c_str(), FILE_ATTRIBUTE_READONLY);
    Put(L"temp\\Quillon_fr.ini", "newer");
    EXPECT_TRUE(updater::CUpdateInstaller::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini"), "newer");
    // The first update's "new" has taken the place of "old", although the backup was read-only.
    EXPECT_EQ(Content(L"program\\Quillon_fr.ini.bak"), "new");
}

TEST_F(UpdateInstallTest, NewFileNeedsNoBackup)
{
    // A path only: no file is put there, so there is nothing to set aside.
    const std::wstring target = m_folder + L"program\\Quillon_de.ini";
    const std::wstring source = Put(L"temp\\Quillon_de.ini", "neu");
    EXPECT_TRUE(updater::CUpdateInstaller::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon_de.ini"), "neu");
    EXPECT_EQ(Content(L"program\\Quillon_de.ini.bak"), std::nullopt);
}

TEST_F(UpdateInstallTest, FailedMoveBringsTheOldFileBack)
{
    // The old file became its backup, then the replacement could not be moved: here because it
    // is not there.
    const std::wstring target = Put(L"program\\Quillon.exe", "running program");
    Put(L"program\\Quillon.exe.bak", "earlier backup");
    // The source path names no file. The failure therefore comes after the old file has left its
    // place, and the target can read as before only if it was moved back.
    EXPECT_FALSE(updater::CUpdateInstaller::InstallFile(target, m_folder + L"temp\\Quillon.exe"));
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
    EXPECT_FALSE(updater::CUpdateInstaller::InstallFile(target, source));
    EXPECT_EQ(Content(L"program\\Quillon.exe"), "running program");
    // The backup is made before the replacement is moved, so a failure there leaves the new file
    // where it was.
    EXPECT_EQ(Content(L"temp\\Quillon.exe"), "new program");
}

TEST_F(UpdateInstallTest, VerifiedFileIsHeldAgainstWritersUntilItIsMoved)
{
    const std::wstring verified = Put(L"temp\\Quillon.exe", "verified bytes");
    updater::CVerifiedFile held(verified);
    ASSERT_TRUE(held.IsOpen()) << GetLastError();
    // While held, nobody can write it, replace it, rename it away or delete it.
    HANDLE writer = CreateFileW(verified.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                nullptr, OPEN_EXISTING, 0, nullptr);
    // The writer itself allows every kind of sharing, so a refusal can come only from the handle
    // that is held.
    EXPECT_EQ(writer, INVALID_HANDLE_VALUE);
    // Closes the handle if the open did succeed, so that it does not get in the way of the checks
    // that follow.
    if (writer != INVALID_HANDLE_VALUE)
        CloseHandle(writer);
    const std::wstring swap = Put(L"temp\\swap.exe", "swapped bytes");
    // The next three calls are the ways to put other bytes under the checked name: moving a file
    // over it, renaming it away and deleting it. Each has to fail while the handle is open.
    EXPECT_FALSE(MoveFileExW(swap.c_str(), verified.c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_FALSE(MoveFileExW(verified.c_str(), (m_folder + L"temp\\away.exe").c_str(), 0));
    EXPECT_FALSE(DeleteFileW(verified.c_str()));
    // Readers that let it be moved may look, as the version resource reader does.
    HANDLE reader = CreateFileW(verified.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    EXPECT_NE(reader, INVALID_HANDLE_VALUE) << GetLastError();
    if (reader != INVALID_HANDLE_VALUE)
        CloseHandle(reader);

    // What is moved is what was held.
    EXPECT_TRUE(held.MoveTo(m_folder + L"program\\Quillon.exe")) << GetLastError();
    // A successful move ends the hold; a failed one, as in the next test, does not.
    EXPECT_FALSE(held.IsOpen());
    EXPECT_EQ(Content(L"program\\Quillon.exe"), "verified bytes");
    EXPECT_EQ(Content(L"temp\\Quillon.exe"), std::nullopt);
}

TEST_F(UpdateInstallTest, VerifiedFileDoesNotReplaceAnExistingTarget)
{
    updater::CVerifiedFile held(Put(L"temp\\Quillon.exe", "new"));
    ASSERT_TRUE(held.IsOpen());
    // The target appears after the file was opened, so it is the move itself that has to refuse.
    Put(L"program\\Quillon.exe", "old");
    EXPECT_FALSE(held.MoveTo(m_folder + L"program\\Quillon.exe"));
    EXPECT_EQ(Content(L"program\\Quillon.exe"), "old");
    // The refused move leaves the file held, so its bytes stay protected and it can still be moved
    // elsewhere.
    EXPECT_TRUE(held.IsOpen());
    // A missing file gives an object that is not open, so callers must ask IsOpen before they rely
    // on it.
    EXPECT_FALSE(updater::CVerifiedFile(m_folder + L"temp\\missing.exe").IsOpen());
}

TEST_F(UpdateInstallTest, LoadedLibraryIsRenamedAsideAndClearedOnceFree)
{
    // A copy of a library of this build, loaded as the hook library is loaded.
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring bin(self);
    // Cuts the path at its last backslash, the backslash included, so the library's name is
    // appended with one.
    bin.resize(bin.find_last_of(L'\\'));
    const std::wstring library = m_folder + L"program\\Menuvane.dll";
    ASSERT_TRUE(CopyFileW((bin + L"\\Menuvane.dll").c_str(), library.c_str(), FALSE)) << GetLastError();
    // Loading maps the file. From here on Windows refuses to delete or overwrite it, but not to
    // rename it.
    HMODULE loaded = LoadLibraryW(library.c_str());
    ASSERT_NE(loaded, nullptr) << GetLastError();
    // Renaming a mapped library is allowed; that is how the old one leaves its place.
    const std::wstring aside = library + L".bak.1-0.old";
    EXPECT_TRUE(MoveFileExW(library.c_str(), aside.c_str(), 0)) << GetLastError();
    // Ends in ".old" too but lacks the ".bak." part, so clearing has to leave it alone.
    Put(L"program\\notes.old", "the user's own");
    // Must come before the clearing: a library that is still mapped cannot be deleted, and the
    // file would stay.
    FreeLibrary(loaded);
    updater::ClearSetAsideFiles(m_folder + L"program");
    EXPECT_EQ(Content(L"program\\Menuvane.dll.bak.1-0.old"), std::nullopt);
    EXPECT_EQ(Content(L"program\\notes.old"), "the user's own");
}

// One row of the installer's table. The booleans up to hookBackupFolder set the scene, the fields
// from installed on are what is expected. Rows are filled by position, so a new field has to be
// added to every row in the same place.
struct InstallerCase {
    const char* name;
    // Decides whether the hooks are let go at all: without a hook file neither callback is
    // expected.
    bool hookFile;          // the held item is a hook file
    bool hookPlaceBlocked;  // a folder stands where the held item goes
    bool earlierBackups;    // backups of an earlier update lie beside both items
    bool hookBackupFolder;  // a folder (with a file in it) stands where the held item's backup goes
    // What Install is expected to return.
    bool installed;
    // The callbacks in the order they were called, separated by a blank; empty if none was.
    const char* hookEvents;
    std::optional<std::string> language;  // the language file afterwards
    std::optional<std::string> languageBackup;
    std::optional<std::string> hookBackup;  // the held item's backup afterwards
    size_t setAside;  // what stays set aside for the next start
};

// Each case installs a language file and then a library. Either both end up in place, or the
// language file reads as before and the hooks are taken again. What is set aside goes at the next
// clearing.
TEST_F(UpdateInstallTest, InstallerReplacesInOrderOrPutsEverythingBackAndTakesTheHooksAgain)
{
    // With earlier backups and success, the language file's backup becomes "old", the content just
    // replaced. The library had no file in place, so nothing takes the place of "earlier library"
    // and that backup is gone. After a failure both earlier backups read as they did before.
    const InstallerCase cases[] = {
        {"all in place", true, false, false, false, true, "release", "new", "old", std::nullopt, 0},
        {"no hook file keeps the hooks", false, false, false, false, true, "", "new", "old", std::nullopt, 0},
        {"second item fails", true, true, false, false, false, "release restore", "old", std::nullopt, std::nullopt, 0},
        {"earlier backups go once all is in place", true, false, true, false, true, "release", "new", "old",
         std::nullopt, 0},
        {"a failed installation keeps the earlier backups", true, true, true, false, false, "release restore", "old",
         "earlier", "earlier library", 0},
        {"a folder at the backup place is set aside", true, false, false, true, true, "release", "new", "old",
         std::nullopt, 1},
    };
    for (const InstallerCase& c : cases) {
        SCOPED_TRACE(c.name);
        // All cases share one fixture, so each starts by emptying both folders; otherwise backups
        // of one case would be counted in the next.
        RemoveTree(m_folder + L"program\\");
        RemoveTree(m_folder + L"temp\\");
        ASSERT_TRUE(CreateDirectoryW((m_folder + L"program").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW((m_folder + L"temp").c_str(), nullptr));
        const std::wstring language = Put(L"program\\Quillon_fr.ini", "old");
        const std::wstring hook = m_folder + L"program\\Menuvane.dll";
        if (c.hookPlaceBlocked) {
            ASSERT_TRUE(CreateDirectoryW(hook.c_str(), nullptr));
        }
        if (c.earlierBackups) {
            Put(L"program\\Quillon_fr.ini.bak", "earlier");
            Put(L"program\\Menuvane.dll.bak", "earlier library");
        }
        if (c.hookBackupFolder) {
            ASSERT_TRUE(CreateDirectoryW((hook + L".bak").c_str(), nullptr));
            // A folder with something in it cannot be removed like an empty one, and its content
            // must not be lost during the installation.
            Put(L"program\\Menuvane.dll.bak\\keep", "the user's");
        }

        updater::CUpdateInstaller installer;
        // Added first, so it is already in place when the library fails, and there is something to
        // put back.
        installer.AddFile(language, Put(L"temp\\Quillon_fr.ini", "new"));
        auto held = std::make_unique<updater::CVerifiedFile>(Put(L"temp\\Menuvane.dll", "new library"));
        ASSERT_TRUE(held->IsOpen()) << GetLastError();
        // The installer takes over the held file, and the local pointer is empty afterwards.
        // IsOpen is therefore asked before this line.
        installer.AddHeld(hook, std::move(held), c.hookFile);
        std::string events;
        updater::HookControl hooks;
        // Both callbacks write to the same text, so it shows their order as well as their number:
        // "release restore" for a failed installation with a hook file.
        hooks.release = [&events] { events += events.empty() ? "release" : " release"; };
        hooks.restore = [&events] { events += events.empty() ? "restore" : " restore"; };

        EXPECT_EQ(installer.Install(hooks), c.installed);
        // After success no restore is expected from the installer.
        EXPECT_EQ(events, c.hookEvents);
        EXPECT_EQ(Content(L"program\\Quillon_fr.ini"), c.language);
        EXPECT_EQ(Content(L"program\\Quillon_fr.ini.bak"), c.languageBackup);
        EXPECT_EQ(Content(L"program\\Menuvane.dll.bak"), c.hookBackup);
        // Has to be counted before the clearing below, which brings it to 0 in each case.
        EXPECT_EQ(SetAsideCount(), c.setAside);
        // The next start clears it, folders with what is in them.
        updater::ClearSetAsideFiles(m_folder + L"program");
        EXPECT_EQ(SetAsideCount(), 0u);
        // The library's place is checked here for success alone; in the failing cases a folder
        // stands there.
        if (c.installed) {
            EXPECT_EQ(Content(L"program\\Menuvane.dll"), "new library");
        }
        // A file that stayed behind is held no more: the work folder can go.
        if (!c.installed) {
            // Windows refuses to delete a file while a handle that does not share deletion is
            // open, so success shows that the installer let go of it.
            EXPECT_TRUE(DeleteFileW((m_folder + L"temp\\Menuvane.dll").c_str())) << GetLastError();
        }
    }
}

TEST(UpdateVersionResource, OwnVersionResource)
{
    const std::wstring self = platform::ProgramPath();
    ASSERT_FALSE(self.empty());
    // Makes sure the path is that of this test program, whose version is compared below.
    EXPECT_EQ(self.substr(self.find_last_of(L'\\') + 1), L"quillon_win_tests.exe");
    // This test program carries the program's own resources, version included.
    const std::wstring expected =
        QUILLON_VERSION_PATCH != 0
            ? std::to_wstring(QUILLON_VERSION_MAJOR) + L"." + std::to_wstring(QUILLON_VERSION_MINOR) + L"." +
                  std::to_wstring(QUILLON_VERSION_PATCH) + L".0"
            : std::to_wstring(QUILLON_VERSION_MAJOR) + L"." + std::to_wstring(QUILLON_VERSION_MINOR);
    EXPECT_EQ(updater::FileVersionText(self), expected);
}

TEST(UpdateVersionResource, FilesWithoutOneGiveNothing)
{
    wchar_t system[MAX_PATH];
    GetSystemDirectoryW(system, MAX_PATH);
    EXPECT_EQ(updater::FileVersionText(L"C:\\no\\such\\file.exe"), L"");
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring text = std::wstring(temp) + L"quillon-version-text.txt";
    HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // The text begins with the two letters of an executable, but no valid header follows. The
    // length 13 leaves out the terminating null.
    WriteFile(file, "MZ not really", 13, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(updater::FileVersionText(text), L"");
    DeleteFileW(text.c_str());
}

TEST(UpdateVersionResource, WideTextsFollowThePortableRules)
{
    // The first two parts are equal and 14 is greater than 13, so the first text is the newer one.
    // In the next line the missing fourth part counts as 0, which makes the two equal.
    EXPECT_EQ(updater::CompareVersionTexts(L"1.0.14", L"1.0.13.0"), 1);
    EXPECT_EQ(updater::CompareVersionTexts(L"1.0.13", L"1.0.13.0"), 0);
    EXPECT_EQ(updater::CompareVersionTexts(L"1.0.14.0\r\n", L"1.0"), -21);
    EXPECT_EQ(updater::CompareVersionTexts(L"1.0", L"1.2.3.4.5"), -22);
}

TEST(UpdateAuthenticity, UnsignedFilesHaveNoSigner)
{
    // The test program is built unsigned: WinVerifyTrust answers TRUST_E_NOSIGNATURE.
    const std::wstring self = platform::ProgramPath();
    // No value means that no signer could be verified, whether the signature or the file is
    // missing. Two such results are equal to each other, so comparing signers must also require
    // that there is one; the last check covers this.
    EXPECT_EQ(updater::VerifiedSignerThumbprint(self), std::nullopt);
    EXPECT_EQ(updater::VerifiedSignerThumbprint(L"C:\\no\\such\\file.exe"), std::nullopt);
    // An unsigned running program accepts nothing, not even itself.
    EXPECT_FALSE(updater::IsSignedBySameSigner(self, self));
}

TEST_F(UpdateInstallTest, InstalledFileIsPlain)
{
    const std::wstring target = Put(L"program\\Quillon_fr.ini", "old");
    const std::wstring source = Put(L"temp\\Quillon_fr.ini", "new");
    // Attributes belong to the file and would move along with it. An installed file that kept them
    // would be hidden in the program folder and read-only for whoever edits it.
    SetFileAttributesW(source.c_str(), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN);
    EXPECT_TRUE(updater::CUpdateInstaller::InstallFile(target, source));
    const DWORD attributes = GetFileAttributesW(target.c_str());
    EXPECT_EQ(attributes & (FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN), 0u) << attributes;
}

TEST(UpdateAuthenticity, Sha256OfKnownBytesAndOfAFile)
{
    // FIPS 180-2, appendix B.1.
    const updater::Thumbprint abc = {0xba, 0x78, 0x16, 0xbf, 0x8f, 0x01, 0xcf, 0xea, 0x41, 0x41, 0x40,
                                     0xde, 0x5d, 0xae, 0x22, 0x23, 0xb0, 0x03, 0x61, 0xa3, 0x96, 0x17,
                                     0x7a, 0x9c, 0xb4, 0x10, 0xff, 0x61, 0xf2, 0x00, 0x15, 0xad};
    // The length 3 leaves out the literal's terminating null, which would change the digest.
    EXPECT_EQ(updater::Sha256("abc", 3), abc);
    wchar_t temp[MAX_PATH + 1];
    GetTempPathW(MAX_PATH + 1, temp);
    const std::wstring path = std::wstring(temp) + L"quillon-sha256.txt";
    // The same handle writes the bytes and is then hashed, so it needs both kinds of access.
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    // Leaves the position at 3, the end of the file. Hashing from there would give the digest of
    // no bytes at all.
    WriteFile(file, "abc", 3, &written, nullptr);
    // Read from the file's start, wherever its position was left.
    EXPECT_EQ(updater::Sha256OfFile(file), abc);
    CloseHandle(file);
    DeleteFileW(path.c_str());
}

TEST(UpdateLanguageDigests, ProgramNamesTheLanguageFilesItShipsWithTheirDigests)
{
    // This test program carries the program's own resources, made from the files in its folder.
    const std::wstring self = platform::ProgramPath();
    const std::wstring folder = self.substr(0, self.find_last_of(L'\\'));
    const std::optional<std::string> text = updater::LanguageDigestsText(self);
    ASSERT_TRUE(text);
    const auto digests = updater::ParseLanguageDigests(*text);
    ASSERT_TRUE(digests) << *text;
    // A language file added to the program changes this count and needs its name in the list
    // below.
    ASSERT_EQ(digests->size(), 2u) << *text;
    for (const wchar_t* name : {L"Quillon_de.ini", L"Quillon_fr.ini"}) {
        SCOPED_TRACE(std::string(name, name + wcslen(name)));
        // The digest functions take UTF-16 text as u16string. On Windows wchar_t is 16 bits wide,
        // so copying the characters one by one is enough.
        const auto named = updater::DigestNamedFor(*digests, std::u16string(name, name + wcslen(name)));
        ASSERT_TRUE(named);
        HANDLE file = CreateFileW((folder + L"\\" + name).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(file, INVALID_HANDLE_VALUE);
        // Ties the list in the resources to the real files: a language file edited without
        // building the resources again fails here.
        EXPECT_EQ(updater::Sha256OfFile(file), named);
        CloseHandle(file);
    }
    // A file without them names none.
    EXPECT_FALSE(updater::LanguageDigestsText(L"C:\\no\\such\\file.exe"));
}

TEST_F(UpdateInstallTest, OneUpdateLockPerProgramFolderWhateverItsSpelling)
{
    const std::wstring folder = m_folder + L"program";
    std::wstring upper = folder;
    for (wchar_t& c : upper)
        c = towupper(c);
    // The lock's name is made from the folder, so all spellings of one folder have to give one
    // name: upper case, a backslash at the end, or a detour through ".." as below. Another folder
    // has to give another name.
    const std::wstring name = updater::CUpdateLock::NameFor(folder);
    // The prefix "Local\" puts the name into the namespace of the user's session.
    EXPECT_EQ(name.rfind(L"Local\\Quillon-update-", 0), 0u) << std::string(name.begin(), name.end());
    EXPECT_EQ(updater::CUpdateLock::NameFor(upper + L"\\"), name);
    EXPECT_EQ(updater::CUpdateLock::NameFor(m_folder + L"temp\\..\\program"), name);
    EXPECT_NE(updater::CUpdateLock::NameFor(m_folder + L"temp"), name);

    updater::CUpdateLock first;
    ASSERT_TRUE(first.Take(folder));
    updater::CUpdateLock second;
    // Both locks are taken by the same thread. A plain wait on a Windows mutex would let its owner
    // in again, so the refusal cannot rest on such a wait alone.
    EXPECT_FALSE(second.Take(upper));
    EXPECT_FALSE(second.Held());
    updater::CUpdateLock elsewhere;
    // A lock on one folder does not hold up an update in another.
    EXPECT_TRUE(elsewhere.Take(m_folder + L"temp"));
    // What a held lock guards is not cleared at a start; once it is free, it is.
    Put(L"program\\Quillon.exe.bak.1-0.old", "set aside by an installation that runs");
    // The first lock is still held, so this clearing must leave the file: a running installation
    // may need it to put things back.
    updater::ClearSetAsideFiles(folder);
    EXPECT_EQ(Content(L"program\\Quillon.exe.bak.1-0.old"), "set aside by an installation that runs");
    first.Release();
    EXPECT_TRUE(second.Take(upper));
    // The second lock guards the folder just as the first did, so it has to be released before the
    // clearing can do its work.
    second.Release();
    updater::ClearSetAsideFiles(folder);
    EXPECT_EQ(Content(L"program\\Quillon.exe.bak.1-0.old"), std::nullopt);
}

TEST(UpdateUrl, CanonicalFormLongerThan1024CharactersDoesNotOpen)
{
    updater::CHttpClient client;
    // The part before the letters is 19 characters long, which makes 1119 in all.
    std::wstring url = L"http://127.0.0.1:9/" + std::wstring(1100, L'a');
    // Open takes the address by reference and may rewrite it, as the next test shows, so a copy is
    // kept for comparison.
    const std::wstring given = url;
    const updater::HttpResponse response = client.Open(url);
    EXPECT_TRUE(response.result.Failed());
    EXPECT_FALSE(response.request);
    // An address that is refused comes back unchanged, not cut to the limit.
    EXPECT_EQ(url, given);
}

TEST(UpdateUrl, CanonicalFormIsStoredBack)
{
    updater::CHttpClient client;
    // Port 9 (discard) is closed here, so the open fails, but only after canonicalising.
    std::wstring url = L"http://127.0.0.1:9/quillon/../updateQuillon.txt";
    // The response is not looked at, only what became of url: "quillon/.." cancels itself out, and
    // the shorter form is stored even though the open fails.
    client.Open(url);
    EXPECT_EQ(url, L"http://127.0.0.1:9/updateQuillon.txt");
}

// These tests write to the user's real settings, so the value found at the start is kept and put
// back at the end, or deleted again if there was none.
class UpdateServerSetting : public testing::Test {
protected:
    void SetUp() override
    {
        // The default tells a missing value from one that is stored but empty, which TearDown has
        // to write back.
        m_saved = ReadRegistryString(config::kConfigurationKey, updater::kUpdateServerValue, kAbsent, HKEY_CURRENT_USER);
    }
    void TearDown() override
    {
        if (m_saved == kAbsent)
            DeleteRegistryEntry(config::kConfigurationKey, updater::kUpdateServerValue, L"", HKEY_CURRENT_USER);
        else
            WriteRegistryString(config::kConfigurationKey, updater::kUpdateServerValue, m_saved, HKEY_CURRENT_USER);
    }
    // A hex escape takes in every hex digit that follows, so this is the one character U+01AB and
    // then "sent". A setting with exactly this text would be taken for a missing one.
    static constexpr wchar_t kAbsent[] = L"\x01absent";
    std::wstring m_saved;
};

TEST_F(UpdateServerSetting, DefaultComesFromTheBuildAndEndsInSlash)
{
    // Without the value the address can come only from the build. TearDown restores what is
    // deleted here.
    DeleteRegistryEntry(config::kConfigurationKey, updater::kUpdateServerValue, L"", HKEY_CURRENT_USER);
    const std::wstring url = UpdateServerBaseUrl();
    ASSERT_FALSE(url.empty());
    // With the slash guaranteed, a file name can be appended directly.
    EXPECT_EQ(url.back(), L'/');
    // Accepts https as well, since both begin with these four letters.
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
        WriteRegistryString(config::kConfigurationKey, updater::kUpdateServerValue, c.stored, HKEY_CURRENT_USER);
        // A slash that is there is not doubled, and a missing one is added. The second case also
        // shows that the value is read anew at each call, as nothing is reset in between.
        EXPECT_EQ(UpdateServerBaseUrl(), c.expected) << c.name;
    }
}

} // namespace
