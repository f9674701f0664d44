// CDialog: a modal dialog built from a dialog template, with per-class message dispatch and
// dialog data exchange.
#pragma once

#include <windows.h>
#include <commctrl.h>

#include <string>

#include "platform/Window.h"

namespace platform {

class CDataExchange;

class CDialog : public CWnd {
public:
    // The template is looked up in `module`, the program's own module when null.
    explicit CDialog(UINT templateId, HWND parent = nullptr, HINSTANCE module = nullptr);
    ~CDialog() override;
    CDialog(const CDialog&) = delete;
    CDialog& operator=(const CDialog&) = delete;

    // Creates the dialog, runs its modal loop until EndDialog, destroys it; returns the result
    // given to EndDialog, or -1 when the dialog could not be created.
    INT_PTR DoModal();
    void EndDialog(INT_PTR result);

    // Runs DoDataExchange in one direction; false when a control failed validation (the user has
    // then been told, and the fields from that control on keep their values).
    bool UpdateData(bool saveAndValidate);

    // Called by DoModal once the modal loop is over; destroys the window.
    virtual void DestroyWindow();

    UINT TemplateId() const { return m_templateId; }

protected:
    virtual BOOL OnInitDialog();
    virtual void DoDataExchange(CDataExchange& dx);

    // The class's message map: each returns true when it handled the message. `result` is what
    // the dialog procedure answers for messages that return a value.
    virtual bool OnMessage(UINT message, WPARAM wParam, LPARAM lParam, LRESULT& result);
    virtual bool OnCommand(UINT id, UINT code, HWND control);
    virtual bool OnNotify(const NMHDR& header, LRESULT& result);

    // What IDOK and IDCANCEL do when the class's map does not take them.
    virtual void OnOK();
    virtual void OnCancel();

    friend class CDataExchange;
    // Tells the user that a control holds no valid value; a test dialog may record it instead.
    virtual void ReportDataExchangeError(const std::wstring& message);

private:
    static INT_PTR CALLBACK DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR Dispatch(UINT message, WPARAM wParam, LPARAM lParam);

    UINT m_templateId;
    HWND m_parent;
    HINSTANCE m_module;
    bool m_ended = false;
    INT_PTR m_result = 0;
};

// The module whose resources dialogs, strings and icons come from (the program's by default).
HINSTANCE ResourceModule();
void SetResourceModule(HINSTANCE module);

// The title of the program's message boxes: the program file's name without its extension.
std::wstring AppTitle();

} // namespace platform
