// The frame of the options cases: a private copy of Quillon.exe with chosen language files, the Run entries of both hives, the options dialog.
#pragma once

#include "Case.h"
#include "ControlIds.h"

#include <map>
#include <string>
#include <vector>

namespace e2e {

// Control ids of the options dialog.
namespace opt {
using namespace ids::options_dialog;
inline constexpr int kOk = IDOK;
inline constexpr int kCancel = IDCANCEL;
}  // namespace opt

// The values the options dialog writes on OK, in the order it writes them.
inline constexpr const wchar_t* kOptionValues[] = {
    L"RunAtStartup", L"ThisOrAllUsers", L"ExitAfter",      L"UseTimer",       L"TimerMinutes",
    L"Update",       L"DisplayClock",   L"DisplayVisible", L"DisplayMonitor", L"DisplayTrayMe"};

// The start-up entry "Brindle" under Software\Microsoft\Windows\CurrentVersion\Run of a hive.
namespace run_entry {
inline constexpr wchar_t kKey[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Run";
inline constexpr wchar_t kName[] = L"Brindle";
const char* HiveName(HKEY hive);
profile::Value Read(HKEY hive);
// An Absent value deletes the entry.
testing::AssertionResult Write(HKEY hive, const profile::Value& value);
// Reads until the entry equals `expected` or the time-out runs out; returns the last reading.
profile::Value WaitFor(HKEY hive, const profile::Value& expected, Millis timeout = kStepWait);
}  // namespace run_entry

// Every value of the configuration key, by name.
using Snapshot = std::map<std::wstring, profile::Value>;
Snapshot ConfigSnapshot();
// One line per value that is not the same in both, empty when they are equal.
std::string Differences(const Snapshot& before, const Snapshot& after);

// The texts of a combo box's list, read with CB_GETLBTEXT, which the system carries across
// processes for a list that keeps its strings.
std::vector<std::wstring> ComboItems(const Window& combo);
int ComboSelection(const Window& combo);
// {"a", "b"}, for failure messages.
std::string ListText(const std::vector<std::wstring>& items);  // CB_GETCURSEL; -1 (CB_ERR) for none or no answer

class OptionsCase : public QuillonCase {
protected:
    void SetUp() override;
    void TearDown() override;

    // Lays a fresh copy of Quillon.exe in the case's own folder with one file Quillon_<name>.ini
    // for each of `languages`, in that order: the shipped file where the build has one of that
    // exact name, else a file of its own that translates nothing.
    testing::AssertionResult Install(const std::vector<std::wstring>& languages = {L"fr", L"de"});
    // The copy's full path, as the program itself will find it.
    const std::wstring& Program() const { return program_; }
    const std::wstring& Folder() const { return folder_; }

    // Like QuillonCase::Launch and LaunchShown, on the copy (installed first with the shipped
    // languages unless Install ran).
    testing::AssertionResult StartCopy(const std::wstring& arguments, const profile::Entries& seed);
    testing::AssertionResult StartShown(const profile::Entries& seed = {});

    // The options dialog: a top-level "#32770" of the process with control 1025.
    Dialog FindOptions() const;
    testing::AssertionResult WaitForOptions(Millis timeout = kStepWait);
    // Posts the options command to the main dialog and waits for the dialog, into `opt`.
    testing::AssertionResult OpenOptions();
    // Clicks OK or Cancel of the options dialog and waits until it has gone.
    testing::AssertionResult Close(int buttonId);
    testing::AssertionResult WaitOptionsGone(Millis timeout = kStepWait) const;

    // The language list of the open dialog and its selection.
    std::vector<std::wstring> Languages() const { return ComboItems(opt.Item(opt::kLanguage)); }
    int LanguageSelection() const { return ComboSelection(opt.Item(opt::kLanguage)); }
    // Selects the entry of that text, as a pick in the drop-down list leaves it; the program
    // reads only the selection, on OK.
    testing::AssertionResult SelectLanguage(const std::wstring& name) const;

    // Keys typed into the language box over its whole text, as WM_CHAR, the way the keyboard
    // reaches an edit field.
    testing::AssertionResult TypeLanguage(const std::wstring& text) const;

    // The question box: a visible "#32770" of the process that is neither of the dialogs.
    MessageBoxWindow FindQuestion() const;
    MessageBoxWindow WaitForQuestion(Millis timeout = kStepWait) const;

    // The clock: a top-level window of the process of class "Clock".
    Window FindClock() const;

    Dialog opt;

private:
    std::wstring folder_;
    std::wstring program_;
    std::vector<std::wstring> files_;
    bool installed_ = false;
    profile::Value savedRun_[2];
};

// The names Quillon_*.ini in `folder` give, in the order the folder search returns them.
std::vector<std::wstring> LanguageFilesInSearchOrder(const std::wstring& folder);

// The list the dialog should show for those files: "en" first, then each name that is not
// already listed when compared ignoring case.
std::vector<std::wstring> ExpectedLanguageList(const std::vector<std::wstring>& filesInSearchOrder);

}  // namespace e2e
