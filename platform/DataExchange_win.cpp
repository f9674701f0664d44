// Dialog data exchange for decimals, check boxes, trackbars and control members.
#include "platform/DataExchange.h"

#include <commctrl.h>

#include "platform/DecimalText.h"
#include "platform/Dialog.h"
#include "platform/TextConvert.h"
#include "platform/Window.h"

namespace platform {

const wchar_t kEnterInteger[] = L"Enter an integer.";
const wchar_t kEnterPositiveInteger[] = L"Enter a positive integer.";

CDataExchange::CDataExchange(CDialog& dialog, bool saveAndValidate)
    : m_bSaveAndValidate(saveAndValidate), m_dialog(dialog)
{
}

HWND CDataExchange::Item(int id) const { return m_dialog.GetDlgItem(id); }

void CDataExchange::Fail(HWND control, const std::wstring& message)
{
    m_failed = true;
    m_dialog.ReportDataExchangeError(message);
    // Put the user back at the value to correct.
    if (control) {
        ::SetFocus(control);
        ::SendMessageW(control, EM_SETSEL, 0, -1);
    }
}

void CDataExchange::Control(int id, CWnd& member)
{
    if (m_failed || member.GetSafeHwnd())
        return;
    member.Attach(Item(id));
}

namespace {

// Edit text both ways for either kind of decimal; a text that is no number of the kind fails.
template <class Number, class Parse>
bool ExchangeDecimal(const CDataExchange& dx, HWND control, Number& value, Parse parse)
{
    if (!dx.m_bSaveAndValidate) {
        ::SetWindowTextW(control, ToWide(FormatDecimal(value)).c_str());
        return true;
    }
    const auto parsed = parse(ToU16(GetWindowTextOf(control)));
    if (!parsed)
        return false;
    value = *parsed;
    return true;
}

} // namespace

void CDataExchange::Text(int id, int32_t& value)
{
    if (m_failed)
        return;
    HWND control = Item(id);
    if (!ExchangeDecimal(*this, control, value, ParseSignedDecimal))
        Fail(control, kEnterInteger);
}

void CDataExchange::Text(int id, int32_t& value, int32_t low, int32_t high, const std::wstring& outOfRange)
{
    if (m_failed)
        return;
    HWND control = Item(id);
    // Taken into a copy, so that a refused number leaves the field as it was.
    int32_t taken = value;
    if (!ExchangeDecimal(*this, control, taken, ParseSignedDecimal)) {
        Fail(control, kEnterInteger);
        return;
    }
    if (m_bSaveAndValidate && (taken < low || taken > high)) {
        Fail(control, outOfRange);
        return;
    }
    value = taken;
}

void CDataExchange::Text(int id, uint32_t& value)
{
    if (m_failed)
        return;
    HWND control = Item(id);
    if (!ExchangeDecimal(*this, control, value, ParseUnsignedDecimal))
        Fail(control, kEnterPositiveInteger);
}

void CDataExchange::Check(int id, int32_t& value)
{
    if (m_failed)
        return;
    HWND control = Item(id);
    if (m_bSaveAndValidate)
        value = static_cast<int32_t>(::SendMessageW(control, BM_GETCHECK, 0, 0));
    else
        ::SendMessageW(control, BM_SETCHECK, static_cast<WPARAM>(value), 0);
}

void CDataExchange::Check(int id, bool& checked)
{
    if (m_failed)
        return;
    HWND control = Item(id);
    if (m_bSaveAndValidate)
        checked = ::SendMessageW(control, BM_GETCHECK, 0, 0) == BST_CHECKED;
    else
        ::SendMessageW(control, BM_SETCHECK, checked ? BST_CHECKED : BST_UNCHECKED, 0);
}

void CDataExchange::Slider(int id, int32_t& value)
{
    if (m_failed)
        return;
    HWND control = Item(id);
    if (m_bSaveAndValidate)
        value = static_cast<int32_t>(::SendMessageW(control, TBM_GETPOS, 0, 0));
    else
        ::SendMessageW(control, TBM_SETPOS, TRUE, value);
}

} // namespace platform
