// End-to-end update runs of the real Quillon.exe under Wine against the local update server.
#include "Driver.h"
#include "TestSupport.h"

#include <commctrl.h>
#include <tlhelp32.h>
#include <winternl.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using namespace e2e;

constexpr int kMainMarker = 1066;
constexpr int kFolderTree = 1068;
const std::wstring kQuestion = L"An update of Quillon.exe is available. To update?";
const std::wstring kUpdated = L"The application was updated and will start";
const std::wstring kConnectionFailed = L"Connection to the distant waiter failed";
const std::wstring kNoRemoteVersion = L"Distant number of version not found";
const std::wstring kNoUpdate = L"No update available";
const std::wstring kNotInstalled = L"The update could not be installed";
const std::wstring kByPackageManager =
    L"A newer version of Quillon is available. This copy is kept up to date by its package manager: install it with\n";

// Everything prepare.sh made, beside the build's bin folder.
std::wstring DataFolder() { return DriverFolder() + L"\\..\\updater-e2e"; }
std::wstring ProgramVariant(const std::string& name)
{
    return DataFolder() + L"\\programs\\" + std::wstring(name.begin(), name.end()) + L".exe";
}

std::optional<std::string> Content(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    if (!in)
        return std::nullopt;
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

bool SameContent(const std::wstring& a, const std::wstring& b)
{
    const auto ca = Content(a);
    const auto cb = Content(b);
    return ca && cb && *ca == *cb;
}

bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

void Put(const std::wstring& path, const std::string& content)
{
    std::ofstream(path.c_str(), std::ios::binary) << content;
}

// A file held open as a scanner or a backup tool holds one: others may read it, nobody may
// rename or delete it.
class HeldOpen {
public:
    explicit HeldOpen(const std::wstring& path)
        : m_file(CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr))
    {
    }
    ~HeldOpen()
    {
        if (m_file != INVALID_HANDLE_VALUE)
            CloseHandle(m_file);
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    bool IsOpen() const { return m_file != INVALID_HANDLE_VALUE; }

private:
    HANDLE m_file;
};

// How many requests for that file of that server folder the local server has answered.
size_t RequestsFor(const std::string& site, const std::string& file)
{
    const std::optional<std::string> log = Content(DataFolder() + L"\\www\\requests.log");
    const std::string wanted = "GET /" + site + "/" + file + " ";
    size_t count = 0;
    for (size_t at = log ? log->find(wanted) : std::string::npos; at != std::string::npos; at = log->find(wanted, at + 1))
        ++count;
    return count;
}

// Every file under folder, as relative paths.
void ListFiles(const std::wstring& folder, const std::wstring& prefix, std::set<std::string>& out)
{
    WIN32_FIND_DATAW found;
    HANDLE search = FindFirstFileW((folder + L"\\*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = found.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            ListFiles(folder + L"\\" + name, prefix + name + L"\\", out);
        else
            out.insert(Utf8(prefix + name));
    } while (FindNextFileW(search, &found));
    FindClose(search);
}

std::set<std::string> FilesIn(const std::wstring& folder)
{
    std::set<std::string> out;
    ListFiles(folder, L"", out);
    return out;
}

std::string Join(const std::set<std::string>& names)
{
    std::string out;
    for (const auto& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

// The command line another process was started with, read from its process parameters.
std::wstring CommandLineOf(HANDLE process)
{
    PROCESS_BASIC_INFORMATION basic{};
    if (NtQueryInformationProcess(process, ProcessBasicInformation, &basic, sizeof basic, nullptr) != 0)
        return L"";
    PEB peb{};
    RTL_USER_PROCESS_PARAMETERS parameters{};
    if (!ReadProcessMemory(process, basic.PebBaseAddress, &peb, sizeof peb, nullptr) ||
        !ReadProcessMemory(process, peb.ProcessParameters, &parameters, sizeof parameters, nullptr))
        return L"";
    std::wstring text(parameters.CommandLine.Length / sizeof(wchar_t), L'\0');
    if (!text.empty() &&
        !ReadProcessMemory(process, parameters.CommandLine.Buffer, &text[0], parameters.CommandLine.Length, nullptr))
        return L"";
    return text;
}

std::wstring ImageOf(HANDLE process)
{
    wchar_t path[MAX_PATH * 2];
    DWORD size = MAX_PATH * 2;
    if (!QueryFullProcessImageNameW(process, 0, path, &size))
        return L"";
    return std::wstring(path, size);
}

std::wstring FullPath(const std::wstring& path)
{
    wchar_t full[MAX_PATH * 2];
    const DWORD n = GetFullPathNameW(path.c_str(), MAX_PATH * 2, full, nullptr);
    return n ? std::wstring(full, n) : path;
}

// A process of the program that the updater started, not this driver: found by its image,
// ended by its own id when the case is over.
class StartedProgram {
public:
    StartedProgram() = default;
    ~StartedProgram() { End(); }
    StartedProgram(const StartedProgram&) = delete;
    StartedProgram& operator=(const StartedProgram&) = delete;

    // The first running process, other than `except` and `alsoExcept`, whose image is `program`.
    bool Find(const std::wstring& program, DWORD except, DWORD alsoExcept = 0)
    {
        End();
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return false;
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        const std::wstring wanted = FullPath(program);
        for (BOOL more = Process32FirstW(snapshot, &entry); more && !m_process;
             more = Process32NextW(snapshot, &entry)) {
            if (entry.th32ProcessID == except || (alsoExcept && entry.th32ProcessID == alsoExcept) ||
                _wcsicmp(entry.szExeFile, L"Quillon.exe") != 0)
                continue;
            HANDLE process = OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_QUERY_INFORMATION |
                                             PROCESS_VM_READ | PROCESS_TERMINATE | SYNCHRONIZE,
                                         FALSE, entry.th32ProcessID);
            if (!process)
                continue;
            if (_wcsicmp(FullPath(ImageOf(process)).c_str(), wanted.c_str()) == 0) {
                m_process = process;
                m_pid = entry.th32ProcessID;
            } else {
                CloseHandle(process);
            }
        }
        CloseHandle(snapshot);
        return m_process != nullptr;
    }

    std::wstring CommandLine() const { return m_process ? CommandLineOf(m_process) : L""; }

    void End()
    {
        if (!m_process)
            return;
        if (WaitForSingleObject(m_process, 0) == WAIT_TIMEOUT) {
            // A program just started may not have made its dialog yet.
            Search search;
            search.pid = m_pid;
            WaitUntil([&] {
                EnumWindows(FindMainDialog, reinterpret_cast<LPARAM>(&search));
                return search.found != nullptr || WaitForSingleObject(m_process, 0) != WAIT_TIMEOUT;
            }, kStartWait);
            if (search.found)
                PostMessageW(search.found, WM_CLOSE, 0, 0);
            if (WaitForSingleObject(m_process, static_cast<DWORD>(kExitWait.count())) != WAIT_OBJECT_0) {
                TerminateProcess(m_process, 1);
                WaitForSingleObject(m_process, static_cast<DWORD>(kStepWait.count()));
            }
        }
        CloseHandle(m_process);
        m_process = nullptr;
        m_pid = 0;
    }

private:
    struct Search {
        DWORD pid = 0;
        HWND found = nullptr;
    };
    static BOOL CALLBACK FindMainDialog(HWND window, LPARAM param)
    {
        auto* search = reinterpret_cast<Search*>(param);
        DWORD pid = 0;
        GetWindowThreadProcessId(window, &pid);
        if (pid == search->pid && GetDlgItem(window, kMainMarker)) {
            search->found = window;
            return FALSE;
        }
        return TRUE;
    }

    HANDLE m_process = nullptr;
    DWORD m_pid = 0;
};

// One installed copy of the program in a scratch folder of its own, with its own temporary
// folder, pointed at one folder of the local server.
class UpdateCase : public testing::Test {
protected:
    void SetUp() override
    {
        const char* port = std::getenv("QUILLON_UPDATE_PORT");
        ASSERT_NE(port, nullptr) << "run through run_with_server.py, which starts the update server";
        m_port = port;
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        std::string name = std::string(info->test_suite_name()) + "." + info->name();
        for (char& c : name)
            if (!isalnum(static_cast<unsigned char>(c)))
                c = '_';
        m_case = FullPath(DataFolder() + L"\\run\\" + std::wstring(name.begin(), name.end()));
        testsupport::RemoveTree(m_case + L"\\");
        CreateDirectoryW((DataFolder() + L"\\run").c_str(), nullptr);
        ASSERT_TRUE(CreateDirectoryW(m_case.c_str(), nullptr)) << Utf8(m_case);
        // The program's folder may lie deeper, shaped as a package manager's.
        for (size_t at = m_programFolder.find(L'\\'); at != std::wstring::npos; at = m_programFolder.find(L'\\', at + 1))
            ASSERT_TRUE(CreateDirectoryW((m_case + L"\\" + m_programFolder.substr(0, at)).c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(Program().c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(Temp().c_str(), nullptr));
        // The program's temporary folder is the scratch one: GetTempPath reads TMP first.
        SetEnvironmentVariableW(L"TMP", (Temp() + L"\\").c_str());
        SetEnvironmentVariableW(L"TEMP", (Temp() + L"\\").c_str());
        ASSERT_TRUE(profile::Clear());
    }

    void TearDown() override
    {
        app.Stop();
        restarted.End();
        EXPECT_TRUE(profile::Clear());
    }

    std::wstring Program() const { return m_case + L"\\" + m_programFolder; }
    std::wstring Temp() const { return m_case + L"\\tmp"; }
    std::wstring ProgramFile() const { return Program() + L"\\Quillon.exe"; }

    testing::AssertionResult Install(const std::string& variant)
    {
        if (!CopyFileW(ProgramVariant(variant).c_str(), ProgramFile().c_str(), FALSE))
            return testing::AssertionFailure() << "no program variant " << variant << ": error " << GetLastError();
        if (!CopyFileW((DataFolder() + L"\\programs\\Quillon_fr.ini").c_str(),
                       (Program() + L"\\Quillon_fr.ini").c_str(), FALSE))
            return testing::AssertionFailure() << "no language file to install";
        return testing::AssertionSuccess();
    }

    std::wstring SiteUrl(const std::string& site) const
    {
        if (site.empty())
            return L"http://127.0.0.1:1/";  // nothing listens there
        const std::string url = "http://127.0.0.1:" + m_port + "/" + site + "/";
        return std::wstring(url.begin(), url.end());
    }

    // A returning user with the update check on, the server setting at `site`; the program
    // starts without a switch, as at log-on, from its file or `through` a link to it. With
    // `menuItemsOn` one of Menuvane's items is on, so the program takes the hooks.
    testing::AssertionResult Start(const std::string& site, bool menuItemsOn = false, const std::wstring& through = L"")
    {
        profile::Entries entries = {{L"RunAtStartup", profile::Value::Dword(1)},
                                    {L"Update", profile::Value::Dword(1)},
                                    {L"UpdateServer", profile::Value::String(SiteUrl(site))}};
        if (menuItemsOn)
            entries.emplace_back(L"DisplayVisible", profile::Value::Dword(1));
        auto seeded = profile::Seed(entries);
        if (!seeded)
            return seeded;
        return app.Start(L"", through.empty() ? ProgramFile() : through);
    }

    // The folder tree is filled right after the update check: once it has items, the start-up,
    // update check and its message included, is over. (Parking says nothing here: the question's
    // message loop already parks the dialog.)
    bool StartupOver(const Dialog& dlg) const
    {
        LRESULT items = 0;
        return dlg && dlg.Item(kFolderTree) && dlg.Item(kFolderTree).Send(TVM_GETCOUNT, 0, 0, &items) && items > 0;
    }

    testing::AssertionResult WaitStartupOver()
    {
        Dialog dlg = app.WaitForMainDialog();
        if (!dlg)
            return testing::AssertionFailure() << "no main dialog";
        if (!WaitUntil([&] { return StartupOver(dlg); }, kStartWait))
            return testing::AssertionFailure() << "the folder tree stayed empty: the start-up did not end";
        return testing::AssertionSuccess();
    }

    // Answers the update question, which must be the one asked.
    testing::AssertionResult Answer(int button)
    {
        MessageBoxWindow box = app.WaitForMessageBox(kStartWait);
        if (!box)
            return testing::AssertionFailure() << "no question was asked";
        // The first box of a fresh prefix may take a while to answer messages.
        WaitUntil([&] { return box.Text() == L"Quillon" && box.Message() == kQuestion; }, kStartWait);
        if (box.Text() != L"Quillon" || box.Message() != kQuestion)
            return testing::AssertionFailure() << "another box: \"" << Utf8(box.Text()) << "\" \""
                                               << Utf8(box.Message()) << "\"";
        auto pressed = box.Press(button);
        if (!pressed)
            return pressed;
        if (!WaitUntil([&] { return !box.Exists(); }))
            return testing::AssertionFailure() << "the question stayed";
        return testing::AssertionSuccess();
    }

    // The outcome's message box: its text, or empty when none came. The run goes on after the
    // start-up on its own thread, so "none" means none within the start-up's wait.
    std::wstring Outcome(MessageBoxWindow& box)
    {
        box = MessageBoxWindow();
        WaitUntil([&] {
            box = app.FindMessageBox();
            return bool(box) || !app.Running();
        }, kStartWait);
        return box ? box.Message() : std::wstring();
    }

    // The names in the temporary folder that match the pattern.
    std::set<std::string> TemporaryNames(const wchar_t* pattern = L"*") const
    {
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((Temp() + L"\\" + pattern).c_str(), &found);
        std::set<std::string> names;
        if (search != INVALID_HANDLE_VALUE) {
            do {
                const std::wstring name = found.cFileName;
                if (name != L"." && name != L"..")
                    names.insert(Utf8(name));
            } while (FindNextFileW(search, &found));
            FindClose(search);
        }
        return names;
    }

    // Nothing of any run stays in the temporary folder: no package, no work folder, no item.
    void ExpectTemporaryFolderEmpty(const std::set<std::string>& planted = {})
    {
        EXPECT_EQ(Join(TemporaryNames()), Join(planted)) << "left in the temporary folder";
    }

    // The run ends within `within` with the message of a failed connection, having replaced
    // nothing and left nothing in the temporary folder.
    void ExpectConnectionFailedAndNothingLeft(std::chrono::seconds within, const char* whenNoMessage)
    {
        MessageBoxWindow box = app.WaitForMessageBox(within);
        ASSERT_TRUE(box) << whenNoMessage;
        EXPECT_EQ(Utf8(box.Message()), Utf8(kConnectionFailed));
        ASSERT_TRUE(box.Press(IDOK));
        ExpectNothingReplaced("installed");
        ExpectTemporaryFolderEmpty();
    }

    // Runs an update to its end with the answer Yes and the message it shows, which is dismissed.
    // After an installation the new program runs, and the old one ends; the new one is ended
    // before the next step.
    void UpdateWith(const std::string& site, const std::wstring& expected)
    {
        ASSERT_TRUE(Start(site));
        const DWORD oldPid = app.Pid();
        ASSERT_TRUE(Answer(IDYES));
        MessageBoxWindow box;
        EXPECT_EQ(Utf8(Outcome(box)), Utf8(expected));
        ASSERT_TRUE(box);
        if (expected == kUpdated) {
            EXPECT_TRUE(WaitUntil([&] { return restarted.Find(ProgramFile(), oldPid); }, kStartWait))
                << "the new program was not started";
        }
        ASSERT_TRUE(box.Press(IDOK));
        if (expected == kUpdated) {
            EXPECT_TRUE(app.WaitForExit(kExitWait)) << "the old program did not end";
            restarted.End();
        }
    }

    // The main dialog takes a message and answers it at once.
    bool DialogAnswers()
    {
        Dialog dlg = app.FindMainDialog();
        DWORD_PTR ignored = 0;
        return dlg && SendMessageTimeoutW(dlg.Handle(), WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 2000, &ignored) != 0;
    }

    // The run ends with `message` (none when empty), which is dismissed, and the running
    // program goes on with nothing replaced and nothing left in the temporary folder.
    void ExpectEndedWithoutInstalling(const std::wstring& message, const std::string& installed)
    {
        MessageBoxWindow box;
        EXPECT_EQ(Utf8(Outcome(box)), Utf8(message));
        if (!message.empty()) {
            ASSERT_TRUE(box) << "no message";
        }
        if (box) {
            ASSERT_TRUE(box.Press(IDOK));
            // The run ends on its own thread, after the start-up: the box's going is the end.
            ASSERT_TRUE(WaitUntil([&] { return !box.Exists(); })) << "the message stayed";
        }
        ASSERT_TRUE(WaitStartupOver());
        // No question was asked where none was due, nor a second box afterwards.
        EXPECT_FALSE(app.FindMessageBox()) << Utf8(app.FindMessageBox().Message());
        // The running program goes on.
        EXPECT_TRUE(HoldsFor([&] { return app.Running(); })) << "the program ended";
        EXPECT_FALSE(restarted.Find(ProgramFile(), app.Pid())) << "a second program was started";
        ExpectNothingReplaced(installed);

        // The run's work folder is gone with everything in it, the package included.
        ExpectTemporaryFolderEmpty();
    }

    void ExpectNothingReplaced(const std::string& installed)
    {
        EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant(installed))) << "the program file changed";
        EXPECT_TRUE(SameContent(Program() + L"\\Quillon_fr.ini", DataFolder() + L"\\programs\\Quillon_fr.ini"))
            << "the language file changed";
        EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon_fr.ini");
    }

    App app;
    StartedProgram restarted;
    std::string m_port;
    std::wstring m_case;
    // The program's folder below the case's.
    std::wstring m_programFolder = L"prog";
};

enum class Reply { None, Yes, No };

struct ResultCase {
    std::string name;
    std::string installed;  // program variant in the program folder
    std::string site;       // server folder; empty: no server there
    Reply reply;
    std::wstring message;   // empty: no message box
};
// A failing case names its row, not its bytes.
void PrintTo(const ResultCase& row, std::ostream* out) { *out << row.name; }

class UpdateResult : public UpdateCase, public testing::WithParamInterface<ResultCase> {};

TEST_P(UpdateResult, EndsWithItsMessageAndReplacesNothing)
{
    const ResultCase& c = GetParam();
    ASSERT_TRUE(Install(c.installed));
    ASSERT_TRUE(Start(c.site));
    if (c.reply == Reply::Yes) {
        ASSERT_TRUE(Answer(IDYES));
    } else if (c.reply == Reply::No) {
        ASSERT_TRUE(Answer(IDNO));
    }

    ExpectEndedWithoutInstalling(c.message, c.installed);
}

const ResultCase kResults[] = {
    {"ServerDown", "installed", "", Reply::None, kConnectionFailed},
    {"EmptyVersionText", "installed", "empty", Reply::None, kConnectionFailed},
    {"EqualVersion", "installed", "equal", Reply::None, L""},
    {"OlderVersion", "installed", "older", Reply::None, L""},
    // Whitespace around the version text is dropped; inside it, or anything after, is not.
    {"VersionWithLineBreak", "installed", "line-break", Reply::No, L""},
    {"VersionWithCrLf", "installed", "crlf", Reply::No, L""},
    {"VersionWithBlanksAndTabsAround", "installed", "blanks", Reply::No, L""},
    {"VersionWithABlankInside", "installed", "blank-inside", Reply::None, L""},
    {"VersionWithGarbageAfterItsLineBreak", "installed", "trailing-garbage", Reply::None, L""},
    {"VersionWithFiveFields", "installed", "five-fields", Reply::None, L""},
    {"ErrorPageForTheVersion", "installed", "error-page", Reply::None, L""},
    {"UserAnswersNo", "installed", "answer-no", Reply::No, L""},
    {"DownloadBrokenOff", "installed", "broken", Reply::Yes, kConnectionFailed},
    {"ProgramWithoutVersionResource", "no-version", "update", Reply::None, kNoRemoteVersion},
    {"UnsignedPackage", "installed", "unsigned", Reply::Yes, kNoUpdate},
    {"OtherSigner", "installed", "other-signer", Reply::Yes, kNoUpdate},
    {"TamperedProgram", "installed", "tampered", Reply::Yes, kNoUpdate},
    {"GenuineOlderBuildUnderNewerText", "installed", "downgrade", Reply::Yes, kNoUpdate},
    {"ErrorPageInsteadOfPackage", "installed", "error-package", Reply::Yes, kNoUpdate},
    {"UnsignedRunningProgram", "installed-unsigned", "update", Reply::Yes, kNoUpdate},
    // An error status is never read as a version text or a package, whatever its body.
    {"ErrorStatusWithAVersionText", "installed", "status-version", Reply::None, L""},
    {"ErrorStatusWithThePackage", "installed", "status-package", Reply::None, kNoUpdate},
    // Refused before anything is unpacked.
    {"HundredEntriesOnOneItem", "installed", "bomb", Reply::Yes, kNoUpdate},
    {"OverlappingEntries", "installed", "overlapping", Reply::Yes, kNoUpdate},
    {"ItemOverItsCap", "installed", "big-item", Reply::Yes, kNoUpdate},
    {"FolderNamedLikeTheProgram", "installed", "folder-program", Reply::Yes, kNoUpdate},
    // A hook file is accepted under the program's rules, or the whole package is refused.
    {"HookFileOfAnotherSigner", "installed", "hooks-other", Reply::Yes, kNoUpdate},
    // A language file is installed only with the digest that the new, signed program names.
    {"LanguageFileOtherThanTheProgramNames", "installed", "altered-language", Reply::Yes, kNoUpdate},
    {"LanguageFileTheProgramDoesNotName", "installed", "unnamed-language", Reply::Yes, kNoUpdate},
};
INSTANTIATE_TEST_SUITE_P(Codes, UpdateResult, testing::ValuesIn(kResults),
                         [](const testing::TestParamInfo<ResultCase>& row) { return row.param.name; });

// A copy in a folder that Scoop or winget made is the package manager's: a newer version is only
// told, with the manager's command, and nothing is asked, downloaded or replaced.
struct OwnedCase {
    std::string name;
    std::wstring folder;   // the program's folder below the case's
    std::wstring command;  // what the message names
    std::wstring link;     // empty, or the link the program is started through, below the data folder
};
void PrintTo(const OwnedCase& row, std::ostream* out) { *out << row.name; }

class PackageManagerCopy : public UpdateCase, public testing::WithParamInterface<OwnedCase> {
protected:
    PackageManagerCopy() { m_programFolder = GetParam().folder; }
};

TEST_P(PackageManagerCopy, IsToldOfTheNewerVersionWithTheCommandAndInstallsNothing)
{
    const OwnedCase& c = GetParam();
    ASSERT_TRUE(Install("installed"));
    // The site has a newer, genuine version: an ordinary copy would ask and install it.
    ASSERT_TRUE(Start("update", false, c.link.empty() ? L"" : DataFolder() + L"\\" + c.link));
    // No question: the first box is the message, and no work folder is ever made.
    ExpectEndedWithoutInstalling(kByPackageManager + c.command, "installed");
}

const OwnedCase kOwnedCopies[] = {
    {"ScoopVersionFolder", L"scoop\\apps\\quillon\\1.0.13", L"scoop update quillon", L""},
    {"ScoopCurrentFolder", L"scoop\\apps\\quillon\\current", L"scoop update quillon", L""},
    {"WingetPortableFolder",
     L"WinGet\\Packages\\Quillon.Quillon_Microsoft.Winget.Source_8wekyb3d8bbwe\\Quillon-1.0.13",
     L"winget upgrade --id Quillon.Quillon", L""},
    // The link that winget puts on the PATH (prepare.sh makes it): judged by the file it leads to.
    {"WingetPortableThroughItsLink",
     L"WinGet\\Packages\\Quillon.Quillon_Microsoft.Winget.Source_8wekyb3d8bbwe\\Quillon-1.0.13",
     L"winget upgrade --id Quillon.Quillon", L"links\\WinGet\\Links\\quillon.exe"},
};
INSTANTIATE_TEST_SUITE_P(Owned, PackageManagerCopy, testing::ValuesIn(kOwnedCopies),
                         [](const testing::TestParamInfo<OwnedCase>& row) { return row.param.name; });

TEST_F(UpdateCase, InstallsLanguageFileThenProgramRestartsAndASecondUpdateReplacesTheBackups)
{
    struct Round {
        const char* site;
        const char* newProgram;
        const char* oldProgram;
        const char* newLanguage;
        const char* oldLanguage;
    };
    const Round rounds[] = {
        {"update", "new", "installed", "package French 1", "installed French"},
        {"second", "newer", "new", "package French 2", "package French 1"},
    };
    ASSERT_TRUE(Install("installed"));
    for (const Round& round : rounds) {
        SCOPED_TRACE(round.site);
        ASSERT_TRUE(Start(round.site));
        const DWORD oldPid = app.Pid();
        ASSERT_TRUE(Answer(IDYES));
        MessageBoxWindow box;
        EXPECT_EQ(Utf8(Outcome(box)), Utf8(kUpdated));
        ASSERT_TRUE(box);

        // While the old program still shows its message, everything is in place and the new
        // one runs, started with "-restart".
        EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant(round.newProgram)));
        EXPECT_TRUE(SameContent(ProgramFile() + L".bak", ProgramVariant(round.oldProgram)));
        const std::string language = "[Quillon]\r\n; " + std::string(round.newLanguage) + "\r\n";
        const std::string oldLanguage = "[Quillon]\r\n; " + std::string(round.oldLanguage) + "\r\n";
        EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini"), language);
        EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini.bak"), oldLanguage);
        EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon.exe.bak, Quillon_fr.ini, Quillon_fr.ini.bak");
        ASSERT_TRUE(WaitUntil([&] { return restarted.Find(ProgramFile(), oldPid); }, kStartWait))
            << "the new program was not started";
        const std::wstring commandLine = restarted.CommandLine();
        EXPECT_NE(commandLine.find(L"-restart"), std::wstring::npos) << Utf8(commandLine);

        // Dismissed, the message lets the old program end: the updater asked it to close.
        ASSERT_TRUE(box.Press(IDOK));
        EXPECT_TRUE(app.WaitForExit(kExitWait)) << "the old program did not end";
        restarted.End();
    }
}

TEST_F(UpdateCase, ProgramFolderThatRefusesTheMoveSaysSoAndPutsEverythingBackEarlierBackupsIncluded)
{
    ASSERT_TRUE(Install("installed"));
    // Backups of an earlier update, the program's held open by another program: it cannot be
    // set aside, so the new program cannot take its place, after the language file was replaced.
    Put(ProgramFile() + L".bak", "earlier program");
    Put(Program() + L"\\Quillon_fr.ini.bak", "earlier French");
    HeldOpen held(ProgramFile() + L".bak");
    ASSERT_TRUE(held.IsOpen()) << GetLastError();
    ASSERT_TRUE(Start("update"));
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), Utf8(kNotInstalled));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press(IDOK));
    ASSERT_TRUE(WaitStartupOver());
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("installed"))) << "the old program was replaced";
    // The language file replaced before is back, and so are both earlier backups.
    EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini"), "[Quillon]\r\n; installed French\r\n");
    EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini.bak"), "earlier French");
    EXPECT_EQ(Content(ProgramFile() + L".bak"), "earlier program");
    EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon.exe.bak, Quillon_fr.ini, Quillon_fr.ini.bak");
    EXPECT_TRUE(HoldsFor([&] { return app.Running() && bool(app.FindMainDialog()); }))
        << "the old program did not go on";
    EXPECT_FALSE(restarted.Find(ProgramFile(), app.Pid())) << "a program was started";
    ExpectTemporaryFolderEmpty();
}

TEST_F(UpdateCase, FolderWhereTheBackupGoesIsSetAsideAndTheNextStartClearsIt)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(CreateDirectoryW((ProgramFile() + L".bak").c_str(), nullptr));
    Put(ProgramFile() + L".bak\\keep", "x");
    ASSERT_TRUE(Start("update"));
    const DWORD oldPid = app.Pid();
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), Utf8(kUpdated));
    ASSERT_TRUE(box);
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
    EXPECT_TRUE(SameContent(ProgramFile() + L".bak", ProgramVariant("installed"))) << "the backup is not the old program";
    EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini.bak"), "[Quillon]\r\n; installed French\r\n");
    // The new program's start is the next start: it clears the folder that was set aside.
    ASSERT_TRUE(WaitUntil([&] { return restarted.Find(ProgramFile(), oldPid); }, kStartWait));
    EXPECT_TRUE(WaitUntil([&] {
        return Join(FilesIn(Program())) == "Quillon.exe, Quillon.exe.bak, Quillon_fr.ini, Quillon_fr.ini.bak";
    }, kStartWait)) << Join(FilesIn(Program()));
    ASSERT_TRUE(box.Press(IDOK));
    EXPECT_TRUE(app.WaitForExit(kExitWait));
    ExpectTemporaryFolderEmpty();
}

TEST_F(UpdateCase, ReleaseBuiltAndPackagedByTheBuildInstallsWithItsLanguageFiles)
{
    ASSERT_TRUE(Install("installed"));
    UpdateWith("build-package", kUpdated);
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("build-new")));
    for (const wchar_t* language : {L"\\Quillon_de.ini", L"\\Quillon_fr.ini"})
        EXPECT_TRUE(SameContent(Program() + language, DriverFolder() + language)) << Utf8(language);
    EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini.bak"), "[Quillon]\r\n; installed French\r\n");
    EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon.exe.bak, Quillon_de.ini, Quillon_fr.ini, Quillon_fr.ini.bak");
    ExpectTemporaryFolderEmpty();
}

TEST_F(UpdateCase, ProgramUpdatedWhileTheQuestionIsOpenIsNotDownloadedAgain)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(Start("update"));
    MessageBoxWindow question = app.WaitForMessageBox(kStartWait);
    ASSERT_TRUE(question) << "no question was asked";
    // Meanwhile the program is updated from elsewhere (another session, a package manager).
    ASSERT_TRUE(MoveFileExW(ProgramFile().c_str(), (m_case + L"\\elsewhere.exe").c_str(), 0)) << GetLastError();
    ASSERT_TRUE(CopyFileW(ProgramVariant("new").c_str(), ProgramFile().c_str(), TRUE)) << GetLastError();
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), "") << "the run did not end without a word";
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
    EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon_fr.ini") << "something was installed";
    EXPECT_FALSE(restarted.Find(ProgramFile(), app.Pid())) << "a program was started";
    ExpectTemporaryFolderEmpty();
}

// Two copies of the program in one folder, each with an update waiting.
class TwoCopies : public UpdateCase {
protected:
    void TearDown() override
    {
        second.Stop();
        UpdateCase::TearDown();
    }

    testing::AssertionResult StartBoth()
    {
        auto seeded = profile::Seed({{L"RunAtStartup", profile::Value::Dword(1)},
                                     {L"Update", profile::Value::Dword(1)},
                                     {L"UpdateServer", profile::Value::String(SiteUrl(kSite))}});
        if (!seeded)
            return seeded;
        auto first = app.Start(L"", ProgramFile());
        if (!first)
            return first;
        return second.Start(L"", ProgramFile());
    }

    // The installation of the copy that asked, answered Yes: one installation, the old program
    // and the user's language file in their backups.
    void ExpectOneInstallation(App& asker, App& other)
    {
        MessageBoxWindow box;
        EXPECT_TRUE(WaitUntil([&] { return bool(box = asker.FindMessageBox()) && box.Message() == kUpdated; }, kStartWait))
            << "the copy that asked did not install: \"" << Utf8(box ? box.Message() : L"") << "\"";
        EXPECT_FALSE(other.FindMessageBox()) << "the other copy said: " << Utf8(other.FindMessageBox().Message());
        EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
        EXPECT_TRUE(SameContent(ProgramFile() + L".bak", ProgramVariant("installed"))) << "the backup is not the old program";
        EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini"), "[Quillon]\r\n; package French 1\r\n");
        EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini.bak"), "[Quillon]\r\n; installed French\r\n")
            << "the user's language file is not in its backup";
        EXPECT_TRUE(WaitUntil([&] { return restarted.Find(ProgramFile(), asker.Pid(), other.Pid()); }, kStartWait))
            << "the new program was not started";
        // Neither the other copy nor the new program asks or says anything afterwards.
        EXPECT_TRUE(HoldsFor([&] { return !other.FindMessageBox(); })) << Utf8(other.FindMessageBox().Message());
        EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon.exe.bak, Quillon_fr.ini, Quillon_fr.ini.bak");
        if (box) {
            EXPECT_TRUE(box.Press(IDOK));
        }
        EXPECT_TRUE(asker.WaitForExit(kExitWait)) << "the copy that installed did not end";
    }

    static constexpr const char* kSite = "two-copies";
    App second;
};

class TwoCopiesAtOnce : public TwoCopies, public testing::WithParamInterface<int> {};

TEST_P(TwoCopiesAtOnce, AskOneQuestionAndInstallOnce)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(StartBoth());
    App* asker = nullptr;
    ASSERT_TRUE(WaitUntil([&] {
        asker = app.FindMessageBox() ? &app : (second.FindMessageBox() ? &second : nullptr);
        return asker != nullptr;
    }, kStartWait)) << "no copy asked";
    App& other = asker == &app ? second : app;
    MessageBoxWindow question = asker->FindMessageBox();
    ASSERT_EQ(Utf8(question.Message()), Utf8(kQuestion));
    // The other copy asks nothing while the question is open.
    EXPECT_TRUE(HoldsFor([&] { return !other.FindMessageBox(); })) << Utf8(other.FindMessageBox().Message());
    ASSERT_TRUE(question.Press(IDYES));
    ExpectOneInstallation(*asker, other);
}
INSTANTIATE_TEST_SUITE_P(Runs, TwoCopiesAtOnce, testing::Range(0, 10));

TEST_F(TwoCopies, CopyStartedWhileTheOtherAsksAsksNothing)
{
    ASSERT_TRUE(Install("installed"));
    const size_t checksBefore = RequestsFor(kSite, "updateQuillon.txt");
    ASSERT_TRUE(profile::Seed({{L"RunAtStartup", profile::Value::Dword(1)},
                               {L"Update", profile::Value::Dword(1)},
                               {L"UpdateServer", profile::Value::String(SiteUrl(kSite))}}));
    ASSERT_TRUE(app.Start(L"", ProgramFile()));
    MessageBoxWindow question = app.WaitForMessageBox(kStartWait);
    ASSERT_TRUE(question) << "the first copy asked nothing";
    ASSERT_TRUE(second.Start(L"", ProgramFile()));
    // The second copy has read the server's version: it found the lock taken, and says nothing.
    EXPECT_TRUE(WaitUntil([&] { return RequestsFor(kSite, "updateQuillon.txt") == checksBefore + 2; }, kStartWait))
        << RequestsFor(kSite, "updateQuillon.txt") - checksBefore;
    EXPECT_TRUE(HoldsFor([&] { return !second.FindMessageBox(); })) << Utf8(second.FindMessageBox().Message());
    ASSERT_EQ(Utf8(question.Message()), Utf8(kQuestion));
    ASSERT_TRUE(question.Press(IDYES));
    ExpectOneInstallation(app, second);
}
TEST_F(UpdateCase, HostileItemNamesAreNeverUnpacked)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(Start("hostile"));
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), Utf8(kNoUpdate));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press(IDOK));
    ASSERT_TRUE(WaitStartupOver());

    // Only items of the package that are installed are unpacked at all, so none of these is.
    ExpectTemporaryFolderEmpty();
    std::set<std::string> caseFiles = FilesIn(m_case);
    EXPECT_EQ(caseFiles.count("x.dll") + caseFiles.count("escape.dll") + caseFiles.count("up.dll"), 0u)
        << Join(caseFiles);
    ExpectNothingReplaced("installed");
    wchar_t windows[MAX_PATH];
    GetWindowsDirectoryW(windows, MAX_PATH);
    for (const std::wstring& path : {std::wstring(windows) + L"\\x.dll", std::wstring(L"C:\\x.dll"),
                                     std::wstring(L"C:\\abs"), std::wstring(L"Z:\\abs"),
                                     std::wstring(L"C:\\escape.dll"), std::wstring(L"C:\\up.dll"),
                                     FullPath(m_case + L"\\..\\escape.dll"), FullPath(m_case + L"\\..\\up.dll")})
        EXPECT_FALSE(Exists(path)) << Utf8(path);
}

TEST_F(UpdateCase, LanguageFilePlantedInTheTemporaryFolderIsNotInstalled)
{
    ASSERT_TRUE(Install("installed"));
    std::ofstream((Temp() + L"\\Quillon_fr.ini").c_str(), std::ios::binary) << "[Quillon]\r\n; planted\r\n";
    UpdateWith("planted", kUpdated);
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
    EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini"), "[Quillon]\r\n; installed French\r\n");
    EXPECT_EQ(Join(FilesIn(Program())), "Quillon.exe, Quillon.exe.bak, Quillon_fr.ini");
    // The planted file is someone else's and stays; the run left nothing of its own.
    ExpectTemporaryFolderEmpty({"Quillon_fr.ini"});
}

TEST_F(UpdateCase, InstalledFilesHavePlainAttributes)
{
    ASSERT_TRUE(Install("installed"));
    UpdateWith("attributes", kUpdated);
    for (const std::wstring& file : {ProgramFile(), Program() + L"\\Quillon_fr.ini"}) {
        const DWORD attributes = GetFileAttributesW(file.c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES) << Utf8(file);
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY), 0u)
            << Utf8(file) << ": " << attributes;
    }
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
    ExpectTemporaryFolderEmpty();
}

TEST_F(UpdateCase, FolderNamedLikeTheProgramDoesNotBlockTheNextUpdate)
{
    ASSERT_TRUE(Install("installed"));
    UpdateWith("folder-program", kNoUpdate);
    ASSERT_TRUE(WaitStartupOver());
    app.Stop();
    ExpectTemporaryFolderEmpty();
    UpdateWith("update", kUpdated);
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
    ExpectTemporaryFolderEmpty();
}

TEST_F(UpdateCase, ServerThatNeverAnswersLeavesTheDialogAnswering)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(Start("stall"));
    // The start-up ends and the dialog answers while the request still waits.
    ASSERT_TRUE(WaitStartupOver());
    EXPECT_FALSE(app.FindMessageBox()) << Utf8(app.FindMessageBox().Message());
    EXPECT_TRUE(DialogAnswers());
    // Then the receive time-out ends the check, with the message of a failed connection.
    ExpectConnectionFailedAndNothingLeft(std::chrono::seconds(60), "the check never ended");
}

TEST_F(UpdateCase, PackageThatTricklesInIsLeftAndTheDialogAnswers)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(Start("trickle"));
    ASSERT_TRUE(Answer(IDYES));
    // A few seconds into the download, one byte a second: the dialog still answers.
    EXPECT_TRUE(HoldsFor([&] { return DialogAnswers(); }));
    ExpectConnectionFailedAndNothingLeft(std::chrono::seconds(90), "the download never ended");
}

TEST_F(UpdateCase, WorkFolderOfARunEndedDuringItsDownloadGoesAtTheNextStart)
{
    ASSERT_TRUE(Install("installed"));
    ASSERT_TRUE(Start("trickle"));
    ASSERT_TRUE(Answer(IDYES));
    // The download has begun in its work folder when the program is ended from outside.
    const auto workFolders = [&] { return TemporaryNames(L"Quillon-update-*"); };
    ASSERT_TRUE(WaitUntil([&] { return !workFolders().empty(); }, kStartWait)) << "no work folder";
    const std::set<std::string> leftBehind = workFolders();
    app.Kill();
    // Folders that no ended run left stay: one of a process that runs (this one), one named
    // otherwise.
    const std::string running = "Quillon-update-" + std::to_string(GetCurrentProcessId()) + "-1-0";
    const std::string otherName = "Quillon-update-notes";
    for (const std::string& name : {running, otherName})
        ASSERT_TRUE(CreateDirectoryW((Temp() + L"\\" + std::wstring(name.begin(), name.end())).c_str(), nullptr));
    // The next start checks for no update: nothing of a new run can be in the folder.
    ASSERT_TRUE(profile::Seed({{L"RunAtStartup", profile::Value::Dword(1)}, {L"Update", profile::Value::Dword(0)}}));
    ASSERT_TRUE(app.Start(L"", ProgramFile()));
    ASSERT_TRUE(WaitStartupOver());
    EXPECT_EQ(Join(workFolders()), Join({running, otherName})) << "left behind: " << Join(leftBehind);
    ExpectNothingReplaced("installed");
}

// Where the recording stand-in of the hook library counts its calls.
constexpr wchar_t kHookRecordRoot[] = L"Software\\QuillonTests";
constexpr wchar_t kHookRecordKey[] = L"Software\\QuillonTests\\FakeMenuvane";

DWORD HookCalls(const wchar_t* name)
{
    DWORD value = 0;
    DWORD size = sizeof value;
    if (RegGetValueW(HKEY_CURRENT_USER, kHookRecordKey, name, RRF_RT_REG_DWORD, nullptr, &value, &size) != ERROR_SUCCESS)
        return 0;
    return value;
}

class HookFileUpdate : public UpdateCase {
protected:
    void SetUp() override
    {
        UpdateCase::SetUp();
        if (HasFatalFailure())
            return;
        RegDeleteTreeW(HKEY_CURRENT_USER, kHookRecordRoot);
        ASSERT_TRUE(Install("installed"));
        ASSERT_TRUE(CopyFileW((DataFolder() + L"\\programs\\hook-installed.dll").c_str(), HookFile().c_str(), FALSE));
    }
    void TearDown() override
    {
        UpdateCase::TearDown();
        RegDeleteTreeW(HKEY_CURRENT_USER, kHookRecordRoot);
    }
    std::wstring HookFile() const { return Program() + L"\\Menuvane.dll"; }
    std::wstring HookVariant(const char* name) const
    {
        return DataFolder() + L"\\programs\\" + std::wstring(name, name + strlen(name)) + L".dll";
    }
};

TEST_F(HookFileUpdate, IsReplacedAfterTheHooksAreReleasedAndTheNewProgramTakesThem)
{
    ASSERT_TRUE(Start("hooks", true));
    const DWORD oldPid = app.Pid();
    ASSERT_TRUE(WaitUntil([] { return HookCalls(L"SetHookCalls") == 1; }, kStartWait)) << "the old program took no hooks";
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), Utf8(kUpdated));
    ASSERT_TRUE(box);
    // While the old program shows its message: the new hook file is in place, the old one its
    // backup, the old program let the hooks go and the new program took them.
    EXPECT_TRUE(SameContent(HookFile(), HookVariant("hook-new"))) << "the hook file was not replaced";
    EXPECT_TRUE(SameContent(HookFile() + L".bak", HookVariant("hook-installed")));
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("new")));
    EXPECT_EQ(HookCalls(L"ClearHookCalls"), 1u);
    ASSERT_TRUE(WaitUntil([&] { return restarted.Find(ProgramFile(), oldPid); }, kStartWait));
    EXPECT_TRUE(WaitUntil([] { return HookCalls(L"SetHookCalls") == 2; }, kStartWait))
        << "the new program took no hooks: " << HookCalls(L"SetHookCalls");
    ASSERT_TRUE(box.Press(IDOK));
    EXPECT_TRUE(app.WaitForExit(kExitWait));
    // The old program's end leaves the new program's hooks alone.
    EXPECT_EQ(HookCalls(L"ClearHookCalls"), 1u);
    ExpectTemporaryFolderEmpty();
}

TEST_F(HookFileUpdate, FailedMoveBringsTheOldHookFileBackAndTakesTheHooksAgain)
{
    // The program's earlier backup is held open: the hook file is replaced, then the program
    // is not.
    Put(ProgramFile() + L".bak", "earlier program");
    HeldOpen held(ProgramFile() + L".bak");
    ASSERT_TRUE(held.IsOpen()) << GetLastError();
    ASSERT_TRUE(Start("hooks", true));
    ASSERT_TRUE(WaitUntil([] { return HookCalls(L"SetHookCalls") == 1; }, kStartWait));
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), Utf8(kNotInstalled));
    ASSERT_TRUE(box);
    EXPECT_TRUE(SameContent(HookFile(), HookVariant("hook-installed"))) << "the old hook file is not back";
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("installed")));
    EXPECT_EQ(Content(Program() + L"\\Quillon_fr.ini"), "[Quillon]\r\n; installed French\r\n");
    EXPECT_EQ(Join(FilesIn(Program())), "Menuvane.dll, Quillon.exe, Quillon.exe.bak, Quillon_fr.ini");
    EXPECT_EQ(Content(ProgramFile() + L".bak"), "earlier program");
    // The hooks were let go for the move and taken again by the program that goes on.
    EXPECT_EQ(HookCalls(L"ClearHookCalls"), 1u);
    EXPECT_EQ(HookCalls(L"SetHookCalls"), 2u);
    ASSERT_TRUE(box.Press(IDOK));
    EXPECT_TRUE(HoldsFor([&] { return app.Running(); }));
    EXPECT_FALSE(restarted.Find(ProgramFile(), app.Pid()));
    ExpectTemporaryFolderEmpty();
}

TEST_F(HookFileUpdate, OlderHookFileRefusesThePackageAndKeepsTheHooks)
{
    ASSERT_TRUE(Start("hooks-older", true));
    ASSERT_TRUE(Answer(IDYES));
    MessageBoxWindow box;
    EXPECT_EQ(Utf8(Outcome(box)), Utf8(kNoUpdate));
    ASSERT_TRUE(box);
    ASSERT_TRUE(box.Press(IDOK));
    ASSERT_TRUE(WaitStartupOver());
    EXPECT_TRUE(SameContent(HookFile(), HookVariant("hook-installed")));
    EXPECT_TRUE(SameContent(ProgramFile(), ProgramVariant("installed")));
    EXPECT_EQ(HookCalls(L"ClearHookCalls"), 0u) << "the hooks were let go for nothing";
    EXPECT_FALSE(restarted.Find(ProgramFile(), app.Pid()));
    ExpectTemporaryFolderEmpty();
}

} // namespace

int main(int argc, char** argv)
{
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
