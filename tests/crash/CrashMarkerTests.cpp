// The crash marker end to end: the program built with the test decoders (QuillonTestDecoders.exe)
// is ended from outside, crashed on purpose and started twice at once, while it decodes; then what
// the next start lists as unreadable and shows is checked, in the profile and in the wallpaper.
#include "TestPicture.h"
#include "WallpaperCase.h"

#include <algorithm>
#include <string>
#include <vector>

namespace e2e {
namespace {

constexpr wchar_t kRunsKey[] = L"Software\\Quillon_V1.0\\Quillon\\Decoding Runs";
constexpr wchar_t kListKey[] = L"Software\\Quillon_V1.0\\Quillon\\Unreadable Pictures";
constexpr wchar_t kStrikesKey[] = L"Software\\Quillon_V1.0\\Quillon\\Suspect Pictures";
constexpr wchar_t kOlderMarksKey[] = L"Software\\Quillon_V1.0\\Quillon\\Pictures Being Read";
// A decoding crashes the program the first time, and a start needs the program ended first.
constexpr Millis kCrashWait{30000};

std::vector<std::wstring> Names(const wchar_t* keyName, bool subkeys) {
    std::vector<std::wstring> names;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, keyName, 0, KEY_READ, &key) != ERROR_SUCCESS) return names;
    for (DWORD i = 0;; ++i) {
        wchar_t name[1024];
        DWORD chars = 1024;
        const LONG status = subkeys ? RegEnumKeyExW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr)
                                    : RegEnumValueW(key, i, name, &chars, nullptr, nullptr, nullptr, nullptr);
        if (status != ERROR_SUCCESS) break;
        names.emplace_back(name, chars);
    }
    RegCloseKey(key);
    std::sort(names.begin(), names.end());
    return names;
}
std::vector<std::wstring> ValueNames(const wchar_t* key) { return Names(key, false); }
std::vector<std::wstring> RunRecords() { return Names(kRunsKey, true); }

std::string Listing(const std::vector<std::wstring>& names) {
    std::string text = "{";
    for (const std::wstring& name : names) text += (text.size() > 1 ? ", \"" : "\"") + Utf8(name) + "\"";
    return text + "}";
}

// The record of the run with that process id: "<id>.<start time>".
std::wstring RecordOf(DWORD pid) {
    const std::wstring prefix = std::to_wstring(pid) + L".";
    for (const std::wstring& name : RunRecords())
        if (name.compare(0, prefix.size(), prefix) == 0) return std::wstring(kRunsKey) + L"\\" + name;
    return {};
}

// The crash debugger would hold every crashed program and could hang the next one behind it
// (Wine 8): off in this session's prefix.
void TurnOffTheCrashDebugger() {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"Software\\Microsoft\\Windows NT\\CurrentVersion\\AeDebug", 0,
                      KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
        RegDeleteValueW(key, L"Debugger");
        RegCloseKey(key);
    }
    hkcu::Write(L"Software\\Wine\\WineDbg", L"ShowCrashDialog", Dword(0));
}

class CrashMarkerCase : public WallpaperCase {
protected:
    void SetUp() override {
        WallpaperCase::SetUp();
        if (HasFatalFailure()) return;
        TurnOffTheCrashDebugger();
        ASSERT_TRUE(hkcu::DeleteTree(test_picture::kDecodingKey));
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        folder_ = std::wstring(temp) + L"QuillonCrashMarker";
        CreateDirectoryW(folder_.c_str(), nullptr);
        release_ = CreateEventW(nullptr, TRUE, FALSE, test_picture::kReleaseEvent);
        ASSERT_NE(release_, nullptr) << "error " << GetLastError();
    }
    void TearDown() override {
        if (release_) {
            SetEvent(release_);
            CloseHandle(release_);
        }
        second.Stop();
        WallpaperCase::TearDown();
        for (const std::wstring& file : files_) DeleteFileW(file.c_str());
        RemoveDirectoryW(folder_.c_str());
        hkcu::DeleteTree(test_picture::kDecodingKey);
    }

    // A test picture of that kind and colour, written anew (a new size each time: a changed file).
    std::wstring TestPicture(const std::wstring& name, char kind, COLORREF colour, size_t padding = 0) {
        const std::wstring path = folder_ + L"\\" + name + L".qtp";
        std::string bytes(test_picture::kSignature, test_picture::kSignatureSize);
        bytes += kind;
        bytes += static_cast<char>(GetBValue(colour));
        bytes += static_cast<char>(GetGValue(colour));
        bytes += static_cast<char>(GetRValue(colour));
        bytes.append(padding, ' ');
        EXPECT_TRUE(WriteBytes(path, bytes));
        if (std::find(files_.begin(), files_.end(), path) == files_.end()) files_.push_back(path);
        return path;
    }

    // One cell, the queue `first` then a blue BMP; the rotation starts at `first`, so the blue
    // fills the screen exactly when `first` is passed over.
    profile::Entries Seed(const std::wstring& first) {
        profile::Entries seed = kReturningUser;
        const profile::Entries grid = Grid(1, 1);
        seed.insert(seed.end(), grid.begin(), grid.end());
        profile::Entries blue;
        EXPECT_TRUE(MakeQueue({Covering(kBlue)}, blue));
        seed.emplace_back(L"NumImages", Dword(2));
        seed.emplace_back(L"0", Sz(first + L"," + std::to_wstring(style::kStretch)));
        for (const auto& entry : blue)
            if (entry.first == L"0") seed.emplace_back(L"1", entry.second);
        seed.emplace_back(L"CurrentImage", Dword(1));
        return seed;
    }

    // Starts the test program on that queue (the rotation put back to its first entry).
    testing::AssertionResult Start(App& run, const profile::Entries& seed) {
        auto seeded = profile::Seed(seed);
        if (!seeded) return seeded;
        auto removed = wallpaper_file::Remove();
        if (!removed) return removed;
        return run.Start(L"-noexit", DriverFolder() + L"\\QuillonTestDecoders.exe");
    }

    // Waits until the run's holding decoder has begun.
    testing::AssertionResult WaitHolding(const App& run) {
        const std::wstring name = std::to_wstring(run.Pid());
        if (WaitUntil([&] { return hkcu::Read(test_picture::kDecodingKey, name).exists; }, kStartWait))
            return testing::AssertionSuccess();
        return testing::AssertionFailure() << "process " << run.Pid() << " did not begin to decode";
    }

    // A start that runs to the wallpaper: it shows `colour` over the whole screen.
    testing::AssertionResult StartShowing(const profile::Entries& seed, COLORREF colour) {
        auto started = Start(app, seed);
        if (!started) return started;
        auto shown = WallpaperIs(Solid(colour));
        if (!shown) return shown << " (expected all " << ColourName(colour) << ")";
        return testing::AssertionSuccess();
    }

    App second;
    HANDLE release_ = nullptr;

private:
    std::wstring folder_;
    std::vector<std::wstring> files_;
};

// How a run that was decoding the held picture ends, twice in a row, and what the next start
// does with that picture.
struct Ending {
    const char* name;
    bool sessionEndsFirst; // WM_QUERYENDSESSION and WM_ENDSESSION, then the end from outside
    int ends;              // starts ended while decoding, one after the other
    bool listed;           // what the next start makes of the picture
};

const Ending kEndings[] = {
    // One outside end is no evidence: the next start shows the picture, and its decoding to the
    // end clears the strike.
    {"OneOutsideEndListsNothing", false, 1, false},
    // The fault handler cannot see a fail-fast end of the heap, which looks the same from the
    // next start: two in a row during the same file's decoding list it.
    {"TwoOutsideEndsInARowList", false, 2, true},
    // A log-off ends the program after WM_ENDSESSION: never counted, however often.
    {"EndsOfTheSessionNeverCount", true, 2, false},
};

void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

class OutsideEnd : public CrashMarkerCase, public testing::WithParamInterface<Ending> {};

TEST_P(OutsideEnd, DuringADecode) {
    const Ending& e = GetParam();
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    const std::wstring held = TestPicture(L"held", test_picture::kHolds, kRed);
    const profile::Entries seed = Seed(held);
    for (int end = 0; end < e.ends; ++end) {
        SCOPED_TRACE("end " + std::to_string(end + 1));
        ASSERT_TRUE(Start(app, seed));
        ASSERT_TRUE(WaitHolding(app));
        const DWORD pid = app.Pid();
        const std::wstring record = RecordOf(pid);
        ASSERT_FALSE(record.empty()) << "no record of the run; records " << Listing(RunRecords());
        EXPECT_TRUE(hkcu::Read(record.c_str(), held).exists) << "no mark of the picture being decoded";
        if (e.sessionEndsFirst) {
            const Dialog main = app.FindMainDialog();
            ASSERT_TRUE(main) << "no main dialog to tell of the end of the session";
            ASSERT_TRUE(main.Send(WM_QUERYENDSESSION, 0, ENDSESSION_LOGOFF));
            ASSERT_TRUE(main.Send(WM_ENDSESSION, TRUE, ENDSESSION_LOGOFF));
            EXPECT_EQ(hkcu::Read(record.c_str(), L"*session ended"), Dword(1));
        }
        app.Kill();
        EXPECT_TRUE(ValueNames(kListKey).empty()) << "listed before any later start: " << Listing(ValueNames(kListKey));
    }
    ASSERT_TRUE(SetEvent(release_));
    ASSERT_TRUE(StartShowing(seed, e.listed ? kBlue : kRed));
    EXPECT_EQ(ValueNames(kListKey), e.listed ? std::vector<std::wstring>{held} : std::vector<std::wstring>{});
    EXPECT_TRUE(ValueNames(kStrikesKey).empty()) << "strikes left: " << Listing(ValueNames(kStrikesKey));
    // The ended runs' records are read and gone; this run's own is there while it runs.
    const std::wstring own = RecordOf(app.Pid());
    EXPECT_EQ(RunRecords().size(), own.empty() ? 0u : 1u) << Listing(RunRecords());
    EXPECT_TRUE(app.Running()) << "the program ended";
    app.Stop();
    EXPECT_TRUE(RunRecords().empty()) << "the normal end left its record: " << Listing(RunRecords());
}

INSTANTIATE_TEST_SUITE_P(Table, OutsideEnd, testing::ValuesIn(kEndings), CaseName());

// A second copy started while the first decodes takes none of the first's marks for a crash's.
TEST_F(CrashMarkerCase, ASecondCopyStartedDuringADecodeListsNothing) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    const std::wstring held = TestPicture(L"held", test_picture::kHolds, kRed);
    const profile::Entries seed = Seed(held);
    ASSERT_TRUE(Start(app, seed));
    ASSERT_TRUE(WaitHolding(app));
    const std::wstring firstRecord = RecordOf(app.Pid());
    ASSERT_FALSE(firstRecord.empty());
    // The second copy reads the records at its first picture, before it decodes the held one.
    ASSERT_TRUE(second.Start(L"-noexit", DriverFolder() + L"\\QuillonTestDecoders.exe"));
    ASSERT_TRUE(WaitHolding(second));
    EXPECT_TRUE(ValueNames(kListKey).empty()) << Listing(ValueNames(kListKey));
    EXPECT_TRUE(ValueNames(kStrikesKey).empty()) << Listing(ValueNames(kStrikesKey));
    EXPECT_TRUE(hkcu::Read(firstRecord.c_str(), held).exists) << "the first copy's mark was taken";
    ASSERT_TRUE(SetEvent(release_));
    ASSERT_TRUE(WallpaperIs(Solid(kRed)));
    EXPECT_TRUE(app.Running() && second.Running());
    second.Stop();
    app.Stop();
    EXPECT_TRUE(ValueNames(kListKey).empty()) << Listing(ValueNames(kListKey));
    EXPECT_TRUE(ValueNames(kStrikesKey).empty()) << Listing(ValueNames(kStrikesKey));
    EXPECT_TRUE(RunRecords().empty()) << Listing(RunRecords());
}

// A picture whose decoding faults while another is being decoded beside it: the run's own
// handler names the faulting one as the program goes down, the next start lists that one alone
// at once and passes over it, and a changed file is tried again.
TEST_F(CrashMarkerCase, APictureWhoseDecodingFaultsIsListedAtTheNextStartUntilItsFileChanges) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    const std::wstring faulting = TestPicture(L"faulting", test_picture::kFaultsBesideAHold, kGreen);
    const std::wstring held = TestPicture(L"held", test_picture::kHolds, kRed);
    // Two cells side by side, the faulting picture in the left one and the held one beside it; a
    // listed picture is passed over, so then the held one goes left and the blue one right.
    profile::Entries seed = Seed(held);
    for (auto& entry : seed) {
        if (entry.first == L"NbRows") entry.second = Dword(2);
        if (entry.first == L"NumImages") entry.second = Dword(3);
        if (entry.first == L"CurrentImage") entry.second = Dword(2);
        if (entry.first == L"1") entry.first = L"2";
        if (entry.first == L"0") entry.first = L"1";
    }
    seed.emplace_back(L"0", Sz(faulting + L"," + std::to_wstring(style::kStretch)));
    const auto leftAndRight = [](COLORREF left, COLORREF right) {
        return Patches(right, {{{0, 0, 960, 1080}, left}});
    };
    ASSERT_TRUE(Start(app, seed));
    ASSERT_TRUE(app.WaitForExit(kCrashWait)) << "the decoder's fault did not end the program";
    EXPECT_EQ(app.ExitCode(), std::optional<DWORD>(EXCEPTION_ACCESS_VIOLATION));
    const std::vector<std::wstring> records = RunRecords();
    ASSERT_EQ(records.size(), 1u) << Listing(records);
    const std::wstring record = std::wstring(kRunsKey) + L"\\" + records[0];
    EXPECT_EQ(hkcu::Read(record.c_str(), L"*faulted"), Sz(faulting)) << "the fault handler named no picture";
    EXPECT_TRUE(hkcu::Read(record.c_str(), held).exists) << "the held picture was not being decoded at the fault";

    ASSERT_TRUE(SetEvent(release_));
    for (int start = 0; start < 2; ++start) {
        SCOPED_TRACE("start " + std::to_string(start + 1) + " after the crash");
        ASSERT_TRUE(Start(app, seed));
        ASSERT_TRUE(WallpaperIs(leftAndRight(kRed, kBlue)));
        EXPECT_EQ(ValueNames(kListKey), std::vector<std::wstring>{faulting}) << "the picture beside it went too";
        EXPECT_TRUE(ValueNames(kStrikesKey).empty()) << Listing(ValueNames(kStrikesKey));
        const profile::Value listed = hkcu::Read(kListKey, faulting);
        EXPECT_TRUE(listed.type == REG_DWORD && listed.number > 1) << listed << ": no fingerprint of the file";
        EXPECT_TRUE(app.Running()) << "the listed picture was decoded again";
        app.Stop();
    }

    TestPicture(L"faulting", test_picture::kHolds, kGreen, 5);
    ASSERT_TRUE(Start(app, seed));
    ASSERT_TRUE(WallpaperIs(leftAndRight(kGreen, kRed)));
    EXPECT_TRUE(ValueNames(kListKey).empty()) << Listing(ValueNames(kListKey));
}

// What older builds left: a listing (the value 1) is still honoured and gets the file's
// fingerprint, so that a change of the file from then on brings it back; a mark is one strike.
TEST_F(CrashMarkerCase, AnOlderProfilesListKeepsWorking) {
    ASSERT_TRUE(MonitorsAre(kFullHdScreen));
    const std::wstring listed = TestPicture(L"listed", test_picture::kHolds, kRed);
    const profile::Entries seed = Seed(listed);
    ASSERT_TRUE(SetEvent(release_));
    ASSERT_TRUE(hkcu::Write(kListKey, listed, Dword(1)));
    ASSERT_TRUE(StartShowing(seed, kBlue));
    const profile::Value stamped = hkcu::Read(kListKey, listed);
    EXPECT_TRUE(stamped.type == REG_DWORD && stamped.number > 1) << stamped;
    app.Stop();
    TestPicture(L"listed", test_picture::kHolds, kRed, 3);
    ASSERT_TRUE(StartShowing(seed, kRed));
    EXPECT_TRUE(ValueNames(kListKey).empty()) << Listing(ValueNames(kListKey));
    app.Stop();

    ASSERT_TRUE(hkcu::Write(kOlderMarksKey, listed, Dword(1)));
    ASSERT_TRUE(StartShowing(seed, kRed));
    EXPECT_TRUE(ValueNames(kOlderMarksKey).empty()) << Listing(ValueNames(kOlderMarksKey));
    EXPECT_TRUE(ValueNames(kListKey).empty()) << Listing(ValueNames(kListKey));
    EXPECT_TRUE(ValueNames(kStrikesKey).empty()) << "the whole decoding left its strike";
}

}  // namespace
}  // namespace e2e
