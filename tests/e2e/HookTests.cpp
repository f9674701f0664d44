// The hook library binding, seen through the recording stand-in Menuvane.dll beside a copy of the program.
#include "Case.h"

#include <sstream>

namespace e2e {
namespace {

// Where the stand-in counts its calls and keeps the last owner handle it was given.
constexpr wchar_t kRecordRoot[] = L"Software\\QuillonTests";
constexpr wchar_t kRecordKey[] = L"Software\\QuillonTests\\FakeMenuvane";

profile::Value Record(const wchar_t* name) { return hkcu::Read(kRecordKey, name); }

// The handle as the stand-in stores it: the low 32 bits, which is all a window handle has.
profile::Value HandleValue(HWND window) {
    return Dword(static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window)));
}

std::string Records() {
    std::ostringstream out;
    for (const wchar_t* name : {L"SetHookCalls", L"SetHookOwner", L"ClearHookCalls", L"ClearHookOwner"})
        out << ' ' << Utf8(name) << '=' << Record(name) << ';';
    return out.str();
}

class HookBinding : public QuillonCase {
protected:
    void SetUp() override {
        QuillonCase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(hkcu::DeleteTree(kRecordRoot));
    }
    void TearDown() override {
        QuillonCase::TearDown();
        EXPECT_TRUE(hkcu::DeleteTree(kRecordRoot));
    }

    // LaunchShown, with the given copy of the program and one of Menuvane's items switched on
    // unless `seed` says otherwise: with all three off the program binds no library.
    testing::AssertionResult LaunchShownFrom(const std::wstring& program,
                                             const profile::Entries& seed = {{L"DisplayTrayMe", Dword(1)}}) {
        auto seeded = profile::Seed(kReturningUser);
        if (seeded) seeded = profile::Seed(seed);
        if (!seeded) return seeded;
        auto started = app.Start(L"-noexit", program);
        if (!started) return started;
        dlg = app.WaitForMainDialog();
        if (!dlg) {
            auto failure = testing::AssertionFailure() << "no main dialog within " << kStartWait.count()
                                                       << " ms from " << Utf8(program);
            if (auto code = app.ExitCode()) failure << "; the process ended with code " << *code;
            return failure;
        }
        if (!WaitUntil([&] { return dlg.Visible() && !Parked(); }))
            return testing::AssertionFailure() << "the main dialog is not on screen: " << dlg.Bounds();
        return testing::AssertionSuccess();
    }
};

struct Ending {
    const char* name;
    std::function<testing::AssertionResult(const Dialog&)> end;
};
void PrintTo(const Ending& e, std::ostream* out) { *out << e.name; }

const Ending kEndings[] = {
    {"Escape", [](const Dialog& d) { return d.PressKey(VK_ESCAPE); }},
    {"WmClose", [](const Dialog& d) { return d.Post(WM_CLOSE, 0, 0); }},
};

class HookEnding : public HookBinding, public testing::WithParamInterface<Ending> {};

TEST_P(HookEnding, SetsTheHookOnceAndClearsItWithTheSameOwner) {
    const std::wstring program = App::HookStandInProgramPath();
    ASSERT_NE(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES) << Utf8(program);
    ASSERT_TRUE(LaunchShownFrom(program));
    const profile::Value owner = HandleValue(dlg.Handle());

    EXPECT_EQ(WaitForValue([] { return Record(L"SetHookCalls"); },
                           [](const profile::Value& v) { return v == Dword(1); }),
              Dword(1))
        << Records();
    EXPECT_EQ(Record(L"SetHookOwner"), owner) << "the main dialog is " << dlg;
    // Running is no reason to set it again, nor to clear it.
    EXPECT_TRUE(HoldsFor([] { return Record(L"SetHookCalls") == Dword(1) && !Record(L"ClearHookCalls").exists; }))
        << Records();

    ASSERT_TRUE(GetParam().end(dlg));
    EXPECT_TRUE(app.WaitForExit(kExitWait)) << "still running " << kExitWait.count() << " ms after "
                                            << GetParam().name;
    EXPECT_EQ(Record(L"ClearHookCalls"), Dword(1)) << Records();
    EXPECT_EQ(Record(L"ClearHookOwner"), owner) << "the main dialog was " << owner;
    EXPECT_EQ(Record(L"SetHookCalls"), Dword(1)) << Records();
}

INSTANTIATE_TEST_SUITE_P(Table, HookEnding, testing::ValuesIn(kEndings), CaseName());

// Only a switch that is exactly 1 turns an item on, as Menuvane reads them; without one the
// library is never bound.
struct Switches {
    const char* name;
    DWORD visible, monitor, trayMe;
    bool bound;
};
void PrintTo(const Switches& s, std::ostream* out) { *out << s.name; }

class HookSwitches : public HookBinding, public testing::WithParamInterface<Switches> {};

TEST_P(HookSwitches, TheLibraryIsBoundOnlyWhileAnItemIsOn) {
    const Switches& row = GetParam();
    ASSERT_TRUE(LaunchShownFrom(App::HookStandInProgramPath(), {{L"DisplayVisible", Dword(row.visible)},
                                                                 {L"DisplayMonitor", Dword(row.monitor)},
                                                                 {L"DisplayTrayMe", Dword(row.trayMe)}}));
    if (row.bound) {
        EXPECT_EQ(WaitForValue([] { return Record(L"SetHookCalls"); },
                               [](const profile::Value& v) { return v == Dword(1); }),
                  Dword(1))
            << Records();
    } else {
        EXPECT_TRUE(HoldsFor([] { return !Record(L"SetHookCalls").exists; })) << Records();
    }
    ASSERT_TRUE(dlg.PressKey(VK_ESCAPE));
    EXPECT_TRUE(app.WaitForExit(kExitWait));
    EXPECT_EQ(Record(L"ClearHookCalls").exists, row.bound) << Records();
}

INSTANTIATE_TEST_SUITE_P(Table, HookSwitches,
                         testing::Values(Switches{"all_off", 0, 0, 0, false}, Switches{"two_is_not_on", 2, 2, 2, false},
                                         Switches{"visible_only", 1, 0, 0, true},
                                         Switches{"monitor_only", 0, 1, 0, true},
                                         Switches{"tray_me_only", 0, 0, 1, true}),
                         CaseName());

// Without the library the program does everything else as usual. The build puts the real
// Menuvane.dll beside the program, so the case runs a copy of it from a folder of its own.
class WithoutLibrary : public HookBinding {
protected:
    void SetUp() override {
        HookBinding::SetUp();
        if (HasFatalFailure()) return;
        wchar_t temp[MAX_PATH] = {};
        const DWORD n = GetTempPathW(MAX_PATH, temp);
        ASSERT_TRUE(n > 0 && n < MAX_PATH) << "GetTempPath failed, error " << GetLastError();
        folder = std::wstring(temp) + L"QuillonE2E-NoMenuvane";
        if (!CreateDirectoryW(folder.c_str(), nullptr)) {
            ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << Utf8(folder);
        }
        program = folder + L"\\Quillon.exe";
        ASSERT_TRUE(CopyFileW(App::ProgramPath().c_str(), program.c_str(), FALSE))
            << "copying the program to " << Utf8(program) << " failed, error " << GetLastError();
    }
    void TearDown() override {
        HookBinding::TearDown();
        if (!program.empty()) DeleteFileW(program.c_str());
        if (!folder.empty()) RemoveDirectoryW(folder.c_str());
    }
    std::wstring folder, program;
};

TEST_F(WithoutLibrary, ProgramRunsAsUsual) {
    ASSERT_EQ(GetFileAttributesW((folder + L"\\Menuvane.dll").c_str()), INVALID_FILE_ATTRIBUTES)
        << "a Menuvane.dll lies in " << Utf8(folder);
    ASSERT_TRUE(LaunchShownFrom(program));
    EXPECT_TRUE(HoldsFor([&] { return app.Running() && dlg.Visible() && !Parked(); }))
        << "running " << app.Running() << ", dialog at " << dlg.Bounds();
    ASSERT_TRUE(dlg.PressKey(VK_ESCAPE));
    EXPECT_TRUE(app.WaitForExit(kExitWait)) << "still running " << kExitWait.count() << " ms after Escape";
    EXPECT_EQ(app.ExitCode(), std::optional<DWORD>(0));
    // Nothing reached the stand-in from this copy.
    EXPECT_FALSE(Record(L"SetHookCalls").exists) << Records();
    EXPECT_FALSE(Record(L"ClearHookCalls").exists) << Records();
}

}  // namespace
}  // namespace e2e
