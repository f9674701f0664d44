// The modal dialog: creation from a template, the modal loop and the dialog procedure.
#include "platform/Dialog.h"

#include "platform/DataExchange.h"
#include "platform/DialogTemplate.h"
#include "platform/Handles.h"
#include "platform/ProgramFile.h"
#include "platform/Trace.h"

namespace platform {
namespace {

HINSTANCE g_resourceModule = nullptr;

// Messages whose answer is the dialog procedure's return value rather than DWLP_MSGRESULT.
bool ReturnsValueDirectly(UINT message)
{
    switch (message) {
    case WM_CTLCOLORMSGBOX:
    case WM_CTLCOLOREDIT:
    case WM_CTLCOLORLISTBOX:
    case WM_CTLCOLORBTN:
    case WM_CTLCOLORDLG:
    case WM_CTLCOLORSCROLLBAR:
    case WM_CTLCOLORSTATIC:
    case WM_COMPAREITEM:
    case WM_VKEYTOITEM:
    case WM_CHARTOITEM:
    case WM_QUERYDRAGICON:
    case WM_INITDIALOG:
        return true;
    default:
        return false;
    }
}

// Below this the dialog's texts would no longer be legible; a dialog that does not fit even so
// keeps this size and reaches past the screen.
constexpr int kSmallestPointSize = 6;

// The dialog's outer size in pixels with its font at `pointSize` on this screen, measured the
// way the dialog manager converts dialog units: the font's height and its average letter width.
SIZE DialogPixels(const DialogTemplateFont& font, int pointSize)
{
    WindowDC screen(nullptr);
    const std::wstring face(font.face.begin(), font.face.end());
    UniqueFont measured(::CreateFontW(-::MulDiv(pointSize, ::GetDeviceCaps(screen.Get(), LOGPIXELSY), 72), 0, 0, 0,
                                      FW_NORMAL, FALSE, FALSE, FALSE, DEFAULT_CHARSET, OUT_DEFAULT_PRECIS,
                                      CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face.c_str()));
    SelectGuard selected(screen.Get(), measured.Get());
    TEXTMETRICW metrics{};
    SIZE letters{};
    constexpr wchar_t kLetters[] = L"ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    if (!measured || !::GetTextMetricsW(screen.Get(), &metrics) ||
        !::GetTextExtentPoint32W(screen.Get(), kLetters, 52, &letters))
        return {0, 0};
    const int unitX = (letters.cx / 26 + 1) / 2;
    const int unitY = metrics.tmHeight;
    const int frameX = 2 * ::GetSystemMetrics(SM_CXDLGFRAME);
    const int frameY = 2 * ::GetSystemMetrics(SM_CYDLGFRAME) + ::GetSystemMetrics(SM_CYCAPTION);
    return {::MulDiv(font.width, unitX, 4) + frameX, ::MulDiv(font.height, unitY, 8) + frameY};
}

// The template's own point size when the dialog fits the work area with it, else the largest
// smaller one that fits (at 150 % a large dialog can be taller than a 1080-line screen, and its
// buttons would lie out of reach).
int FittingPointSize(const DialogTemplateFont& font)
{
    RECT work{};
    if (!::SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0))
        return font.pointSize;
    int pointSize = font.pointSize;
    for (; pointSize > kSmallestPointSize; --pointSize) {
        const SIZE size = DialogPixels(font, pointSize);
        if (size.cx <= work.right - work.left && size.cy <= work.bottom - work.top)
            break;
    }
    return pointSize;
}

// Creates the dialog from its template, with a smaller font when the template's own would make
// it larger than the screen's work area.
HWND CreateFittingDialog(HINSTANCE module, UINT templateId, HWND parent, DLGPROC procedure, LPARAM param)
{
    const HRSRC found = ::FindResourceW(module, MAKEINTRESOURCEW(templateId), MAKEINTRESOURCEW(5));  // RT_DIALOG
    const HGLOBAL loaded = found ? ::LoadResource(module, found) : nullptr;
    const auto* bytes = loaded ? static_cast<const std::uint8_t*>(::LockResource(loaded)) : nullptr;
    const size_t size = found ? ::SizeofResource(module, found) : 0;
    if (const auto font = ReadDialogTemplateFont(bytes, size)) {
        const int pointSize = FittingPointSize(*font);
        if (pointSize < font->pointSize) {
            const std::vector<std::uint8_t> fitted =
                WithPointSize(bytes, size, *font, static_cast<std::uint16_t>(pointSize));
            return ::CreateDialogIndirectParamW(module, reinterpret_cast<LPCDLGTEMPLATEW>(fitted.data()), parent,
                                                procedure, param);
        }
    }
    return ::CreateDialogParamW(module, MAKEINTRESOURCEW(templateId), parent, procedure, param);
}

} // namespace

HINSTANCE ResourceModule() { return g_resourceModule ? g_resourceModule : ::GetModuleHandleW(nullptr); }
void SetResourceModule(HINSTANCE module) { g_resourceModule = module; }

std::wstring AppTitle()
{
    std::wstring name = ProgramPath();
    const size_t slash = name.find_last_of(L"\\/");
    if (slash != std::wstring::npos)
        name.erase(0, slash + 1);
    const size_t dot = name.find_last_of(L'.');
    if (dot != std::wstring::npos)
        name.erase(dot);
    return name;
}

CDialog::CDialog(UINT templateId, HWND parent, HINSTANCE module)
    : m_templateId(templateId), m_parent(parent), m_module(module)
{
}

CDialog::~CDialog() = default;

INT_PTR CDialog::DoModal()
{
    m_ended = false;
    m_result = 0;
    const bool parentWasEnabled = m_parent && ::IsWindowEnabled(m_parent);
    HWND window = CreateFittingDialog(m_module ? m_module : ResourceModule(), m_templateId, m_parent, DialogProc,
                                      reinterpret_cast<LPARAM>(this));
    if (!window)
        return -1;
    if (parentWasEnabled)
        ::EnableWindow(m_parent, FALSE);

    MSG msg;
    while (!m_ended) {
        const BOOL got = ::GetMessageW(&msg, nullptr, 0, 0);
        if (got == 0) {
            // WM_QUIT belongs to an outer loop: end this one and hand it on.
            ::PostQuitMessage(static_cast<int>(msg.wParam));
            break;
        }
        if (got == -1)
            break;
        if (!m_hWnd || !::IsDialogMessageW(m_hWnd, &msg)) {
            ::TranslateMessage(&msg);
            ::DispatchMessageW(&msg);
        }
    }

    if (parentWasEnabled) {
        ::EnableWindow(m_parent, TRUE);
        ::SetActiveWindow(m_parent);
    }
    if (m_hWnd)
        DestroyWindow();
    return m_result;
}

void CDialog::EndDialog(INT_PTR result)
{
    m_result = result;
    m_ended = true;
    // Wakes the modal loop if it is waiting in GetMessage.
    if (m_hWnd)
        ::PostMessageW(m_hWnd, WM_NULL, 0, 0);
}

void CDialog::DestroyWindow()
{
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

bool CDialog::UpdateData(bool saveAndValidate)
{
    CDataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

BOOL CDialog::OnInitDialog()
{
    UpdateData(false);
    return TRUE;
}

void CDialog::DoDataExchange(CDataExchange&) {}

bool CDialog::OnMessage(UINT, WPARAM, LPARAM, LRESULT&) { return false; }
bool CDialog::OnCommand(UINT, UINT, HWND) { return false; }
bool CDialog::OnNotify(const NMHDR&, LRESULT&) { return false; }

void CDialog::OnOK()
{
    if (UpdateData(true))
        EndDialog(IDOK);
}

void CDialog::OnCancel() { EndDialog(IDCANCEL); }

void CDialog::ReportDataExchangeError(const std::wstring& message)
{
    ::MessageBoxW(m_hWnd, message.c_str(), AppTitle().c_str(), MB_OK | MB_ICONEXCLAMATION);
}

INT_PTR CALLBACK CDialog::DialogProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CDialog* self = nullptr;
    if (message == WM_INITDIALOG) {
        self = reinterpret_cast<CDialog*>(lParam);
        ::SetWindowLongPtrW(window, DWLP_USER, reinterpret_cast<LONG_PTR>(self));
        self->m_hWnd = window;
    } else {
        self = reinterpret_cast<CDialog*>(::GetWindowLongPtrW(window, DWLP_USER));
    }
    if (!self)
        return FALSE;

    INT_PTR answer = FALSE;
    // No exception may unwind through user32.
    try {
        answer = self->Dispatch(message, wParam, lParam);
    } catch (...) {
        TraceCurrentException(L"CDialog::DialogProc");
        answer = FALSE;
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, DWLP_USER, 0);
        self->m_hWnd = nullptr;
    }
    return answer;
}

INT_PTR CDialog::Dispatch(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG:
        return OnInitDialog();
    case WM_COMMAND: {
        const UINT id = LOWORD(wParam);
        const UINT code = HIWORD(wParam);
        if (OnCommand(id, code, reinterpret_cast<HWND>(lParam)))
            return TRUE;
        if (code == BN_CLICKED && id == IDOK) {
            OnOK();
            return TRUE;
        }
        if (code == BN_CLICKED && id == IDCANCEL) {
            OnCancel();
            return TRUE;
        }
        return FALSE;
    }
    case WM_NOTIFY: {
        LRESULT result = 0;
        if (!OnNotify(*reinterpret_cast<const NMHDR*>(lParam), result))
            return FALSE;
        ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    default: {
        LRESULT result = 0;
        if (!OnMessage(message, wParam, lParam, result))
            return FALSE;
        if (ReturnsValueDirectly(message))
            return static_cast<INT_PTR>(result);
        ::SetWindowLongPtrW(m_hWnd, DWLP_MSGRESULT, result);
        return TRUE;
    }
    }
}

} // namespace platform
