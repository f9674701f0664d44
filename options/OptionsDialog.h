// COptionsDialog: how the program starts and runs, its system-menu items and its language.
#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <string>

#include "platform/Dialog.h"
#include "settings/Settings.h"

class COptionsDialog : public platform::CDialog {
public:
    // Edits a copy of `settings`: the start-up and rotation choices (holding under a full-screen
    // program among them), the update check, the clock, Menuvane's items, the hotkeys, the
    // excluded programs and the language. The interval comes in whole
    // minutes and is shown as hours and minutes.
    COptionsDialog(const settings::Settings& settings, HWND parent);

    // After OK: the settings with what the user chose, the interval in whole minutes; the other
    // concerns as they came.
    const settings::Settings& Choices() const { return m_choices; }

    // The "Retry unreadable pictures" button, before DoModal: whether any picture is listed, and
    // what forgets the list (at once: it is no choice that Cancel takes back). Without it the
    // button is disabled.
    void OfferRetry(bool anyListed, std::function<void()> forgetList);

protected:
    BOOL OnInitDialog() override;
    void DoDataExchange(platform::CDataExchange& dx) override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void OnRunAtStartup();
    void OnChangeEvery();
    void OnExitAfter();
    void OnOkButton();
    void OnExcludedPrograms();
    void OnRetryUnreadable();
    void FillLanguageList();
    std::wstring ChosenLanguage() const;
    bool Checked(int id) const;
    void Check(int id, bool checked) const;
    void Enable(int id, bool enable) const;

    settings::Settings m_choices;
    bool m_anyListed = false;
    std::function<void()> m_forgetList;

    platform::CWnd m_runAtStartupCheck;
    platform::CWnd m_thisUserRadio;
    platform::CWnd m_allUsersRadio;
    platform::CWnd m_exitAfterCheck;
    platform::CWnd m_changeEveryCheck;
    platform::CWnd m_checkUpdateCheck;
    platform::CWnd m_displayClockCheck;
    platform::CWnd m_displayVisibleCheck;
    platform::CWnd m_displayMonitorCheck;
    platform::CWnd m_displayTrayMeCheck;
    platform::CWnd m_languageCombo;
    platform::CWnd m_hoursEdit;
    platform::CWnd m_minutesEdit;
    platform::CWnd m_hoursSpin;
    platform::CWnd m_minutesSpin;
};

// The folder of the program file (with its "\") and its name without the extension.
struct ProgramFileParts {
    std::wstring folder;
    std::wstring baseName;
};
ProgramFileParts ProgramFile();
