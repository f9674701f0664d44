// COptionsDialog: how the program starts and runs, its system-menu items and its language.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "platform/Dialog.h"

class COptionsDialog : public platform::CDialog {
public:
    // The interval comes in whole minutes and is shown as hours and minutes.
    COptionsDialog(int32_t runAtStartup, int32_t thisOrAllUsers, int32_t exitAfter, int32_t useTimer,
                   int32_t intervalMinutes, int32_t checkUpdate, int32_t displayClock, int32_t displayVisible,
                   int32_t displayMonitor, int32_t displayTrayMe, HWND parent);

    int32_t m_runAtStartup;
    int32_t m_thisOrAllUsers;
    int32_t m_exitAfter;
    int32_t m_useTimer;
    int32_t m_hours;
    int32_t m_minutes; // after OK: the whole interval in minutes
    int32_t m_checkUpdate;
    int32_t m_displayClock;
    int32_t m_displayVisible;
    int32_t m_displayMonitor;
    int32_t m_displayTrayMe;
    std::wstring m_language;
    // "MenuvaneExclude" as stored; the excluded programs dialog changes it.
    std::wstring m_excludedPrograms;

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
    void FillLanguageList();
    std::wstring ChosenLanguage() const;
    bool Checked(int id) const;
    void Check(int id, int32_t state) const;
    void Enable(int id, bool enable) const;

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
