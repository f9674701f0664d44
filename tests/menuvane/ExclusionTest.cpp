// Menuvane kept out where the user wants it, with the real Quillon.exe driven through its options
// dialog: no hooks at all while the three items are off, and a list of programs that get nothing;
// every change takes effect without restarting Quillon or the programs. The programs are the
// window host, which reports its menu from inside, and Wine's notepad, seen from outside.
#include "Notepad.h"
#include "QuillonCase.h"

#include <tlhelp32.h>

namespace mvtest {
namespace {

constexpr int kOptionsCommand = 117;       // the tray menu's "&Options"
constexpr int kRunAtStartupCheck = 1025;   // identifies the options dialog
constexpr int kDisplayVisibleCheck = 1031;
constexpr int kExcludedButton = 1320;
constexpr int kExcludedEdit = 1322;
constexpr wchar_t kExcludeValue[] = L"MenuvaneExclude";
constexpr wchar_t kRunKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";

void SaveScreenshotAs(const std::string& name) { e2e::SaveScreenshot(name); }

bool ModuleLoaded(DWORD pid, const wchar_t* module)
{
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPMODULE, pid);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    MODULEENTRY32W entry{};
    entry.dwSize = sizeof(entry);
    bool found = false;
    for (BOOL more = Module32FirstW(snapshot, &entry); more && !found; more = Module32NextW(snapshot, &entry))
        found = lstrcmpiW(entry.szModule, module) == 0;
    CloseHandle(snapshot);
    return found;
}

class KeptOut : public QuillonOwner {
protected:
    void SetUp() override
    {
        QuillonOwner::SetUp();
        ASSERT_TRUE(library.Load());
        record = SharedRecordOf(library.Module());
        ASSERT_NE(record, nullptr);
    }
    void TearDown() override
    {
        notepad.Stop();
        QuillonOwner::TearDown();
        // The options' OK wrote the start-up entry.
        RegDeleteKeyValueW(HKEY_CURRENT_USER, kRunKey, L"Brindle");
    }

    bool QuillonHoldsTheHooks() const { return record->owner != 0 && record->ownerProcess == app.Pid(); }

    HWND FindDialogWith(int control) const
    {
        for (const e2e::Window& window : app.TopLevelWindows()) {
            if (window.ClassName() == L"#32770" && window.Visible() && window.Child(control))
                return window.Handle();
        }
        return nullptr;
    }
    testing::AssertionResult OpenOptions()
    {
        const e2e::Dialog main = app.FindMainDialog();
        if (!main)
            return testing::AssertionFailure() << "no main dialog";
        auto posted = main.Post(WM_COMMAND, kOptionsCommand, 0);
        if (!posted)
            return posted;
        if (!PumpUntil([&] { options = e2e::Dialog(e2e::Window(FindDialogWith(kRunAtStartupCheck)));
                return bool(options);
            }))
            return testing::AssertionFailure() << "the options dialog did not open";
        return testing::AssertionSuccess();
    }
    testing::AssertionResult CloseWithOk(const e2e::Dialog& dialog)
    {
        auto clicked = dialog.Click(IDOK);
        if (!clicked)
            return clicked;
        if (!PumpUntil([&] { return !dialog.Exists(); }))
            return testing::AssertionFailure() << "the dialog did not close";
        return testing::AssertionSuccess();
    }
    // Through the options: "Display always visible" on or off, OK.
    testing::AssertionResult SwitchTopmostItem(bool on)
    {
        auto opened = OpenOptions();
        if (!opened)
            return opened;
        if ((options.CheckState(kDisplayVisibleCheck) == BST_CHECKED) != on) {
            auto clicked = options.Click(kDisplayVisibleCheck);
            if (!clicked)
                return clicked;
        }
        return CloseWithOk(options);
    }
    // Through the options: "Excluded programs...", the names typed one per line, OK and OK; waits
    // until the list is stored as `stored`.
    testing::AssertionResult ExcludeThrough(const std::wstring& lines, const std::wstring& stored)
    {
        auto opened = OpenOptions();
        if (!opened)
            return opened;
        auto clicked = options.Click(kExcludedButton);
        if (!clicked)
            return clicked;
        e2e::Dialog excluded;
        if (!PumpUntil([&] { excluded = e2e::Dialog(e2e::Window(FindDialogWith(kExcludedEdit)));
                return bool(excluded);
            }))
            return testing::AssertionFailure() << "the excluded programs dialog did not open";
        auto typed = excluded.SetText(kExcludedEdit, lines);
        if (!typed)
            return typed;
        auto closed = CloseWithOk(excluded);
        if (!closed)
            return closed;
        closed = CloseWithOk(options);
        if (!closed)
            return closed;
        if (!PumpUntil([&] { return ReadText(kExcludeValue) == stored; }))
            return testing::AssertionFailure() << "stored \"" << Narrow(ReadText(kExcludeValue)) << "\", not \""
                                               << Narrow(stored) << "\"";
        return testing::AssertionSuccess();
    }

    // The items the host window gets at an opening, once they are `expected`: the news of a new
    // list reaches the host a moment after the list is stored.
    Menu HostItemsBecome(const Menu& expected)
    {
        Menu added;
        PumpUntil([&] {
            if (!host.OpenSystemMenu(0))
                return false;
            added = Added();
            host.EndMenu(0);
            return added == expected;
        });
        return added;
    }

    // "Always on top" chosen in notepad: whether it became topmost; the choice is undone.
    bool NotepadTakesTheTopmostCommand()
    {
        const HWND window = notepad.Window();
        PostMessageW(window, WM_SYSCOMMAND, commands.topmost, 0);
        const bool became = PumpUntil([&] { return IsTopmost(window); }, kSettle);
        if (became) {
            PostMessageW(window, WM_SYSCOMMAND, commands.topmost, 0);
            PumpUntil([&] { return !IsTopmost(window); });
        }
        return became;
    }

    // Opens "Excluded programs..." of the open options dialog.
    testing::AssertionResult OpenExcluded(e2e::Dialog& excluded)
    {
        auto clicked = options.Click(kExcludedButton);
        if (!clicked)
            return clicked;
        if (!PumpUntil([&] {
                excluded = e2e::Dialog(e2e::Window(FindDialogWith(kExcludedEdit)));
                return bool(excluded);
            }))
            return testing::AssertionFailure() << "the excluded programs dialog did not open";
        return testing::AssertionSuccess();
    }

    HookLibrary library;
    volatile SharedFields* record = nullptr;
    Notepad notepad;
    e2e::Dialog options;
};

// ---- The texts of the new controls fit them, in each shipped language, at the session's DPI ----

// The dialogs' font, "MS Shell Dlg" at 8 points, as the dialog manager makes it for this DPI.
HFONT DialogFont()
{
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    return CreateFontW(-MulDiv(8, dpi, 72), 0, 0, 0, FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, 0, 0, 0, 0,
                       L"MS Shell Dlg");
}

// The room `text` needs, laid out as the control lays it out: on one line, or broken into lines
// of the control's width.
SIZE Needed(const std::wstring& text, int width, bool wraps)
{
    HDC dc = CreateCompatibleDC(nullptr);
    HFONT font = DialogFont();
    HGDIOBJ old = SelectObject(dc, font);
    RECT rect{0, 0, wraps ? width : 10000, 0};
    DrawTextW(dc, text.c_str(), -1, &rect, DT_CALCRECT | DT_NOPREFIX | (wraps ? DT_WORDBREAK : DT_SINGLELINE));
    SelectObject(dc, old);
    DeleteObject(font);
    DeleteDC(dc);
    return SIZE{rect.right - rect.left, rect.bottom - rect.top};
}

testing::AssertionResult Fits(const e2e::Window& control, bool wraps)
{
    RECT client{};
    GetClientRect(control.Handle(), &client);
    const std::wstring text = control.Text();
    // A push button keeps a frame and a little air around its text.
    const int margin = wraps ? 0 : 2 * (GetSystemMetrics(SM_CXEDGE) + 2);
    const SIZE needed = Needed(text, client.right, wraps);
    if (needed.cx + margin <= client.right && needed.cy <= client.bottom)
        return testing::AssertionSuccess();
    return testing::AssertionFailure() << "\"" << Narrow(text) << "\" needs " << needed.cx + margin << " x "
                                       << needed.cy << " pixels, the control has " << client.right << " x "
                                       << client.bottom;
}

struct Language {
    const char* name;
    const wchar_t* language;
};

class ExcludedProgramsTexts : public KeptOut, public testing::WithParamInterface<Language> {};

TEST_P(ExcludedProgramsTexts, FitTheirControls)
{
    ASSERT_TRUE(StartQuillon(1, GetParam().language));
    ASSERT_TRUE(OpenOptions());
    EXPECT_TRUE(Fits(options.Item(kExcludedButton), false)) << "the options' button";
    e2e::Dialog excluded;
    ASSERT_TRUE(OpenExcluded(excluded));
    EXPECT_TRUE(Fits(excluded.Item(1321), true)) << "the explanation";
    EXPECT_TRUE(Fits(excluded.Item(IDOK), false));
    EXPECT_TRUE(Fits(excluded.Item(IDCANCEL), false));
    SaveScreenshotAs(std::string("excluded-programs-") + GetParam().name);
    excluded.Click(IDCANCEL);
    PumpUntil([&] { return !excluded.Exists(); });
    options.Click(IDCANCEL);
    PumpUntil([&] { return !options.Exists(); });
}

INSTANTIATE_TEST_SUITE_P(Table, ExcludedProgramsTexts,
                         testing::Values(Language{"built_in", L""}, Language{"French", L"fr"},
                                         Language{"German", L"de"}),
                         RowName());

TEST_F(KeptOut, WithTheThreeItemsOffNoProgramLoadsMenuvaneUntilTheOptionsSwitchOneOn)
{
    ASSERT_TRUE(StartQuillon(0));
    ASSERT_TRUE(StartHost());
    ASSERT_TRUE(notepad.Start());
    EXPECT_FALSE(QuillonHoldsTheHooks());
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), Menu{});
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(notepad.OpenAndCloseSystemMenu());
    EXPECT_FALSE(ModuleLoaded(host.Pid(), L"Menuvane.dll")) << "in the window host";
    EXPECT_FALSE(ModuleLoaded(notepad.Pid(), L"Menuvane.dll")) << "in notepad";

    // One item switched on in the options: the hooks are in at once, Quillon still running.
    const DWORD pid = app.Pid();
    ASSERT_TRUE(SwitchTopmostItem(true));
    ASSERT_TRUE(PumpUntil([&] { return QuillonHoldsTheHooks(); })) << "no hooks after the options";
    EXPECT_EQ(HostItemsBecome(Menu{TopmostItem()}), Menu{TopmostItem()});
    EXPECT_TRUE(NotepadTakesTheTopmostCommand()) << "notepad";
    EXPECT_TRUE(ModuleLoaded(host.Pid(), L"Menuvane.dll")) << "the probe does not see the library in the host";
    EXPECT_EQ(app.Pid(), pid);
    EXPECT_TRUE(app.Running());

    // And off again: the hooks go.
    ASSERT_TRUE(SwitchTopmostItem(false));
    EXPECT_TRUE(PumpUntil([&] { return record->owner == 0; })) << "the hooks stayed";
    EXPECT_EQ(HostItemsBecome(Menu{}), Menu{});
}

TEST_F(KeptOut, AnExcludedProgramGetsNothingWhileAnotherDoesUntilTheListChanges)
{
    ASSERT_TRUE(StartQuillon(1));
    ASSERT_TRUE(StartHost());
    ASSERT_TRUE(notepad.Start());
    ASSERT_TRUE(NotepadTakesTheTopmostCommand()) << "notepad before any list";

    ASSERT_TRUE(ExcludeThrough(L"  NOTEPAD.EXE\r\n\r\n", L"NOTEPAD.EXE"));
    EXPECT_EQ(HostItemsBecome({TopmostItem(), TrayItem()}), (Menu{TopmostItem(), TrayItem()})) << "the window host";
    EXPECT_FALSE(NotepadTakesTheTopmostCommand()) << "notepad, excluded";

    // The other way round, neither program restarted.
    ASSERT_TRUE(ExcludeThrough(L"menuvane_window_host.exe", L"menuvane_window_host.exe"));
    EXPECT_EQ(HostItemsBecome(Menu{}), Menu{}) << "the window host, excluded";
    EXPECT_TRUE(NotepadTakesTheTopmostCommand()) << "notepad, no longer excluded";

    ASSERT_TRUE(ExcludeThrough(L"", L""));
    EXPECT_EQ(HostItemsBecome({TopmostItem(), TrayItem()}), (Menu{TopmostItem(), TrayItem()}))
        << "the window host, no longer excluded";
}

TEST_F(KeptOut, AWindowHiddenByTrayMeComesBackWhenItsProgramIsExcluded)
{
    ASSERT_TRUE(StartQuillon(1));
    HostWindow spec;
    spec.title = L"Hidden, then excluded";
    ASSERT_TRUE(StartHost({spec}));
    ASSERT_TRUE(host.OpenSystemMenu(0));
    ASSERT_TRUE(host.EndMenu(0));
    ASSERT_TRUE(host.Choose(0, commands.tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(host.Window(0)); })) << "not hidden";
    ASSERT_TRUE(PumpUntil([&] { return tray::IconExists(host.Window(0)); })) << "no icon";

    ASSERT_TRUE(ExcludeThrough(L"menuvane_window_host.exe", L"menuvane_window_host.exe"));
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(0)) != FALSE; })) << "still hidden";
    EXPECT_TRUE(PumpUntil([&] { return !tray::IconExists(host.Window(0)); })) << "its icon stayed";
}

} // namespace
} // namespace mvtest
