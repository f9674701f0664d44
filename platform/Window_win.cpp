// Borrowed-window helpers.
#include "platform/Window.h"

namespace platform {

// Reads text and rectangles through borrowed handles; both text readers ask the length, allocate
// one character more for the terminator, then trim to the count copied.
std::wstring GetWindowTextOf(HWND window)
{
    const int length = ::GetWindowTextLengthW(window);
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const int copied = ::GetWindowTextW(window, &text[0], length + 1);
    // The reported length can exceed the real one: 10 reported but 7 copied leaves 7 characters.
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

std::wstring CWnd::GetWindowText() const { return GetWindowTextOf(m_hWnd); }

RECT CWnd::GetWindowRect() const
{
    // Stays all zero if the call fails, as with a null handle.
    RECT rect{};
    ::GetWindowRect(m_hWnd, &rect);
    return rect;
}

RECT CWnd::GetClientRect() const
{
    RECT rect{};
    ::GetClientRect(m_hWnd, &rect);
    return rect;
}

std::wstring ListBoxText(HWND list, int index)
{
    const LRESULT length = ::SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    // LB_ERR is -1, so a bad index returns here, like an empty item.
    if (length <= 0)
        return {};
    std::wstring text(static_cast<size_t>(length) + 1, L'\0');
    const LRESULT copied =
        ::SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&text[0]));
    text.resize(copied > 0 ? static_cast<size_t>(copied) : 0);
    return text;
}

} // namespace platform
