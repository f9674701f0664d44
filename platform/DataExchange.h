// CDataExchange: moves values between a dialog's fields and its controls, in one direction.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace platform {

class CDialog;
class CWnd;

extern const wchar_t kEnterInteger[];         // "Enter an integer."
extern const wchar_t kEnterPositiveInteger[]; // "Enter a positive integer."

// With m_bSaveAndValidate the values go from the controls into the fields, else the other way.
// The first control that fails validation is reported to the user and gets the focus; the
// exchange stops there, so that control's field and every field after it keep their values.
class CDataExchange {
public:
    CDataExchange(CDialog& dialog, bool saveAndValidate);
    CDataExchange(const CDataExchange&) = delete;
    CDataExchange& operator=(const CDataExchange&) = delete;

    const bool m_bSaveAndValidate;

    bool Failed() const { return m_failed; }

    // Binds a control member to its control (once: an already bound member is left alone).
    void Control(int id, CWnd& member);
    // Edit text as a signed or unsigned decimal.
    void Text(int id, int32_t& value);
    void Text(int id, uint32_t& value);
    // Edit text as a signed decimal from `low` to `high`: a number outside is refused with
    // `outOfRange` (the caller's, translated), a text that is no number as by Text.
    void Text(int id, int32_t& value, int32_t low, int32_t high, const std::wstring& outOfRange);
    // Check state of a check box (0, 1 or 2).
    void Check(int id, int32_t& value);
    // A check box of two states: on exactly when it is checked.
    void Check(int id, bool& checked);
    // Position of a trackbar.
    void Slider(int id, int32_t& value);

private:
    HWND Item(int id) const;
    void Fail(HWND control, const std::wstring& message);

    CDialog& m_dialog;
    bool m_failed = false;
};

} // namespace platform
