// The desktop clock window: its class, creation and placement, the stored position, its messages
// and the face drawn and shaped from the portable face tables.
#include "clock/Clock.h"

#include "platform/Dialog.h"
#include "platform/LocalTime.h"
#include "resources/ResourceIds.h"
#include "settings/SettingsStore.h"

namespace {

constexpr wchar_t kClassName[] = L"Clock";
constexpr wchar_t kTitle[] = L"ClockClass";
// Where the window is created, before the stored position places it.
constexpr int kCreateX = 0;
constexpr int kCreateY = 10;
// Default position: this far left of the primary screen's right edge, this far from its top.
constexpr int kDefaultRightInset = 150;
constexpr int kDefaultTop = 25;

HINSTANCE ClassModule() { return ::GetModuleHandleW(nullptr); }

} // namespace

CClock::CClock()
    : m_hDigitPen(::CreatePen(PS_SOLID, 1, m_digitColor)), m_hColonPen(::CreatePen(PS_SOLID, 1, m_colonColor))
{
}

CClock::~CClock()
{
    if (m_hWnd && ::IsWindowVisible(m_hWnd))
        DestroyWindow();
    // A hidden clock keeps the position saved last.
    if (m_hWnd)
        ::DestroyWindow(m_hWnd);
}

bool CClock::RegisterClockClass() const
{
    WNDCLASSEXW existing{};
    existing.cbSize = sizeof existing;
    if (::GetClassInfoExW(ClassModule(), kClassName, &existing))
        return true;
    WNDCLASSEXW wc{};
    wc.cbSize = sizeof wc;
    wc.style = 0;
    wc.lpfnWndProc = WindowProc;
    wc.cbClsExtra = 0;
    wc.cbWndExtra = 0;
    wc.hInstance = ClassModule();
    wc.hIcon = ::LoadIconW(platform::ResourceModule(), MAKEINTRESOURCEW(IDI_APP));
    wc.hCursor = nullptr;
    wc.hbrBackground = reinterpret_cast<HBRUSH>(static_cast<INT_PTR>(COLOR_WINDOW + 1));
    wc.lpszMenuName = nullptr;
    wc.lpszClassName = kClassName;
    return ::RegisterClassExW(&wc) != 0;
}

void CClock::CreateClock(const settings::ClockSettings& placement)
{
    if (m_hWnd || !RegisterClockClass())
        return;
    m_visible = placement.shown ? 1 : 0;
    m_x = placement.x;
    m_y = placement.y;
    ::CreateWindowExW(WS_EX_TOPMOST | WS_EX_TOOLWINDOW, kClassName, kTitle, WS_POPUP, kCreateX, kCreateY, 0, 0,
                      nullptr, nullptr, ClassModule(), this);
    if (!m_hWnd)
        return;

    InitFace();
    UpdateShape(false);

    ::SetWindowLongPtrW(m_hWnd, GWLP_ID, 0);
    const LONG_PTR style = ::GetWindowLongPtrW(m_hWnd, GWL_STYLE);
    ::SetWindowLongPtrW(m_hWnd, GWL_STYLE,
                        style & ~static_cast<LONG_PTR>(WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | WS_MINIMIZEBOX |
                                                       WS_MAXIMIZEBOX));
    ::SetWindowLongPtrW(m_hWnd, GWL_EXSTYLE, ::GetWindowLongPtrW(m_hWnd, GWL_EXSTYLE) | WS_EX_LAYERED);
    const platform::Offset shown = ShownPosition(platform::CurrentScreenLayout());
    ::SetWindowPos(m_hWnd, HWND_TOPMOST, shown.x, shown.y, kWidth, kHeight, SWP_FRAMECHANGED);
    m_placed = shown;

    // The tick is a timer of the window's own thread, so it runs where the window and the face
    // live, needs no second thread, and ends with the window.
    if (!::SetTimer(m_hWnd, kTickTimerId, kTickMilliseconds, nullptr)) {
        // A clock that cannot tick would show a wrong time for the rest of the run; having none is
        // the lesser evil, as when the class cannot be registered. The stored position stays.
        ::DestroyWindow(m_hWnd);
        return;
    }

    ::SetLayeredWindowAttributes(m_hWnd, 0, kOpacity, LWA_ALPHA);
    ShowClock(m_visible);
    ::UpdateWindow(m_hWnd);
}

void CClock::ShowClock(int show)
{
    m_visible = show;
    if (m_hWnd)
        ::ShowWindow(m_hWnd, show == 1 ? SW_SHOW : SW_HIDE);
}

int CClock::DefaultX() { return ::GetSystemMetrics(SM_CXSCREEN) - kDefaultRightInset; }

int CClock::DefaultY() { return kDefaultTop; }

settings::ClockSettings CClock::StoredPlacement() { return settings::LoadClock(DefaultX(), DefaultY()); }

void CClock::SavePosition()
{
    settings::SaveClock({m_visible == 1, m_x, m_y});
}

platform::Offset CClock::ShownPosition(const platform::ScreenLayout& layout) const
{
    return platform::PlaceOnSomeMonitor({m_x, m_y}, kWidth, kHeight, layout);
}

void CClock::FollowScreens(const platform::ScreenLayout& layout)
{
    if (!m_hWnd)
        return;
    NoteMove();
    const platform::Offset shown = ShownPosition(layout);
    if (shown == m_placed)
        return;
    ::SetWindowPos(m_hWnd, nullptr, shown.x, shown.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
    m_placed = shown;
}

void CClock::NoteMove()
{
    // Where the clock stands is where it belongs once something other than our placement moved
    // it (the user's drag); a clock only shown elsewhere, because its place is on no monitor,
    // keeps its place for when that monitor returns.
    RECT rect{};
    if (!::GetWindowRect(m_hWnd, &rect))
        return;
    const platform::Offset now{static_cast<int>(rect.left), static_cast<int>(rect.top)};
    if (now == m_placed)
        return;
    m_x = now.x;
    m_y = now.y;
    m_placed = now;
}

bool CClock::DestroyWindow()
{
    if (!m_hWnd)
        return false;
    NoteMove();
    SavePosition();
    return ::DestroyWindow(m_hWnd) != FALSE;
}

LRESULT CALLBACK CClock::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    CClock* self = nullptr;
    if (message == WM_NCCREATE) {
        self = static_cast<CClock*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
        if (self)
            self->Attach(window);
    } else {
        self = reinterpret_cast<CClock*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    }
    if (!self)
        return ::DefWindowProcW(window, message, wParam, lParam);

    LRESULT result = 0;
    try {
        result = self->OnMessage(message, wParam, lParam);
    } catch (...) {
        // Nothing may unwind into the system; a failed creation fails, anything else is dropped.
        result = message == WM_CREATE ? -1 : (message == WM_NCCREATE ? FALSE : 0);
    }
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->Detach();
    }
    return result;
}

LRESULT CClock::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam) == -1 ? -1 : 0;
    case WM_PAINT: {
        platform::PaintDC dc(m_hWnd);
        PaintShownTime(dc.Get());
        return 0;
    }
    case WM_TIMER:
        // The timer repeats by itself, so it is not killed here; other timers are not ours.
        if (wParam == kTickTimerId)
            Tick();
        return 0;
    case WM_NCHITTEST:
        // Everywhere on the face is caption: a drag anywhere moves the clock.
        return HTCAPTION;
    case WM_EXITSIZEMOVE:
        NoteMove();
        return 0;
    default:
        return ::DefWindowProcW(m_hWnd, message, wParam, lParam);
    }
}

void CClock::InitFace()
{
    m_segments = clockface::MakeSegmentTable();
    m_hourMasks = clockface::MakeHourMasks();
    m_minuteMasks = clockface::MakeMinuteMasks();
}

void CClock::UpdateShape(bool redraw)
{
    const platform::LocalDateTime now = platform::CurrentLocalTime();
    // A time the face cannot show is a time that cannot be had: the face painted for it would be
    // empty while its region still stood.
    if (!clockface::IsShowableTime(now.hour, now.minute))
        return;
    if (now.hour == m_shownHour && now.minute == m_shownMinute)
        return;

    m_hShape.Reset(::CreateRectRgn(0, 0, 0, 0));
    if (!m_hShape)
        return;
    m_shownHour = now.hour;
    const uint16_t hourMask = m_hourMasks[static_cast<size_t>(now.hour % 24)];
    const auto addSegment = [this](int digit, int segment) { AddSegmentToShape(digit, segment); };
    clockface::ForEachLitSegment(static_cast<uint8_t>(hourMask >> 8), 0, addSegment);
    clockface::ForEachLitSegment(static_cast<uint8_t>(hourMask & 0xFF), 1, addSegment);
    m_shownMinute = now.minute;
    const uint16_t minuteMask = m_minuteMasks[static_cast<size_t>(now.minute)];
    clockface::ForEachLitSegment(static_cast<uint8_t>(minuteMask >> 8), 2, addSegment);
    clockface::ForEachLitSegment(static_cast<uint8_t>(minuteMask & 0xFF), 3, addSegment);
    for (const clockface::Point& dot : clockface::kColonDots)
        AddColonDotToShape(dot.x, dot.y);

    // On success the region is the system's; on failure it is still ours to delete.
    if (m_hWnd && ::SetWindowRgn(m_hWnd, m_hShape.Get(), redraw ? TRUE : FALSE))
        m_hShape.Release();
    else
        m_hShape.Reset();
}

void CClock::UniteRectsIntoShape(const std::vector<platform::Rect>& rects)
{
    if (!m_hShape || rects.empty())
        return;
    platform::UniqueRegion shape(::CreateRectRgn(0, 0, 0, 0));
    if (!shape)
        return;
    for (const platform::Rect& rect : rects) {
        platform::UniqueRegion piece(::CreateRectRgn(rect.left, rect.top, rect.right, rect.bottom));
        if (piece)
            ::CombineRgn(shape.Get(), shape.Get(), piece.Get(), RGN_OR);
    }
    ::CombineRgn(m_hShape.Get(), m_hShape.Get(), shape.Get(), RGN_OR);
}

void CClock::AddSegmentToShape(int digit, int segment)
{
    if (digit < 0 || digit >= clockface::kDigitCount || segment < 0 || segment >= clockface::kSegmentsPerDigit)
        return;
    UniteRectsIntoShape(clockface::SegmentRects(m_segments[digit][segment]));
}

void CClock::AddColonDotToShape(int x, int y) { UniteRectsIntoShape(clockface::ColonDotRects(x, y)); }

void CClock::PaintLines(HDC dc, HPEN pen, const std::vector<clockface::Line>& lines)
{
    if (!dc || !pen || lines.empty())
        return;
    platform::SelectGuard selected(dc, pen);
    for (const clockface::Line& line : lines) {
        ::MoveToEx(dc, line.x0, line.y0, nullptr);
        ::LineTo(dc, line.x1, line.y1);
    }
}

void CClock::PaintSegment(HDC dc, int digit, int segment)
{
    if (digit < 0 || digit >= clockface::kDigitCount || segment < 0 || segment >= clockface::kSegmentsPerDigit)
        return;
    PaintLines(dc, m_hDigitPen.Get(), clockface::SegmentLines(m_segments[digit][segment]));
}

void CClock::PaintColonDot(HDC dc, int x, int y)
{
    PaintLines(dc, m_hColonPen.Get(), clockface::ColonDotLines(x, y));
}

void CClock::PaintTime(HDC dc, int hour, int minute)
{
    if (!clockface::IsShowableTime(hour, minute))
        return;
    const auto paintSegment = [this, dc](int digit, int segment) { PaintSegment(dc, digit, segment); };
    const uint16_t hourMask = m_hourMasks[static_cast<size_t>(hour)];
    clockface::ForEachLitSegment(static_cast<uint8_t>(hourMask >> 8), 0, paintSegment);
    clockface::ForEachLitSegment(static_cast<uint8_t>(hourMask & 0xFF), 1, paintSegment);
    for (const clockface::Point& dot : clockface::kColonDots)
        PaintColonDot(dc, dot.x, dot.y);
    const uint16_t minuteMask = m_minuteMasks[static_cast<size_t>(minute)];
    clockface::ForEachLitSegment(static_cast<uint8_t>(minuteMask >> 8), 2, paintSegment);
    clockface::ForEachLitSegment(static_cast<uint8_t>(minuteMask & 0xFF), 3, paintSegment);
}

void CClock::PaintShownTime(HDC dc) { PaintTime(dc, m_shownHour, m_shownMinute); }

void CClock::Tick()
{
    UpdateShape(true);
    if (!m_hWnd)
        return;
    platform::WindowDC dc(m_hWnd);
    if (!dc)
        return;
    // The colon is drawn with a pen made fresh from m_colonColor, so that a new colour shows at the
    // next tick; the old pen stays when no new one can be had.
    if (HPEN fresh = ::CreatePen(PS_SOLID, 1, m_colonColor))
        m_hColonPen.Reset(fresh);
    // The whole face, not the colon alone: a paint that never reached the screen (Wine's virtual
    // desktop loses the first one of a layered window now and then) would otherwise leave the
    // digits missing until they change. The same pixels each second cost a few rectangles.
    PaintShownTime(dc.Get());
}
