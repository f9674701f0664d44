// The excluded programs dialog: the stored list shown one name per line, and OK, which takes
// only a list that Menuvane can use.
#include "options/ExcludedProgramsDialog.h"

#include "menuvane/ExclusionList.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "translation/Translator.h"

namespace {

// The edit box is left out, since its text is the stored list and must not be translated.
constexpr int kTranslatedItems[] = {IDC_EXCLUDED_LABEL, IDOK, IDCANCEL};

} // namespace

CExcludedProgramsDialog::CExcludedProgramsDialog(std::wstring list, HWND parent)
    : CDialog(IDD_EXCLUDED_PROGRAMS, parent), m_list(std::move(list))
{
}

BOOL CExcludedProgramsDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    g_translator.TranslateWindowText(m_hWnd, IDD_EXCLUDED_PROGRAMS);
    for (int id : kTranslatedItems)
        g_translator.TranslateDlgItem(m_hWnd, IDD_EXCLUDED_PROGRAMS, id);
    // The limit holds for typing and pasting only; SetWindowTextW below would still show a longer
    // stored list whole.
    const HWND edit = GetDlgItem(IDC_EXCLUDED_LIST);
    ::SendMessageW(edit, EM_SETLIMITTEXT, 0x7FFE, 0);
    const std::wstring lines = platform::ToWide(menuvane::LinesFromExclusionList(platform::ToU16(m_list)));
    ::SetWindowTextW(edit, lines.c_str());
    return TRUE;
}

bool CExcludedProgramsDialog::OnCommand(UINT id, UINT code, HWND)
{
    if (id == IDOK && code == BN_CLICKED) {
        OnOkButton();
        return true;
    }
    return false;
}

void CExcludedProgramsDialog::OnOkButton()
{
    const HWND edit = GetDlgItem(IDC_EXCLUDED_LIST);
    // A result without a value means the text cannot serve as a list: the message appears, the
    // dialog stays open with the text as typed, and m_list keeps its old value.
    const auto list = menuvane::ExclusionListFromLines(platform::ToU16(platform::GetWindowTextOf(edit)));
    if (!list) {
        const std::wstring message = g_translator.LoadText(IDS_EXCLUDED_INVALID);
        MessageBoxW(m_hWnd, message.c_str(), platform::AppTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
        ::SetFocus(edit);
        return;
    }
    // m_list changes here alone, just before the dialog closes, so after Cancel it still holds the
    // list it was given.
    m_list = platform::ToWide(*list);
    EndDialog(IDOK);
}
