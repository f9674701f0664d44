// CExcludedProgramsDialog: the programs whose system menus Menuvane leaves alone, one file name
// per line, opened from the options dialog.
#pragma once

#include <windows.h>

#include <string>

#include "platform/Dialog.h"

class CExcludedProgramsDialog : public platform::CDialog {
public:
    // `list` is the stored "MenuvaneExclude" value.
    CExcludedProgramsDialog(std::wstring list, HWND parent);

    // After OK: the value to store, the names joined by ";".
    std::wstring m_list;

protected:
    BOOL OnInitDialog() override;
    bool OnCommand(UINT id, UINT code, HWND control) override;

private:
    void OnOkButton();
};
