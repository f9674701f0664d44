// CClock: the desktop clock, a small topmost see-through window shaped to its seven-segment face.
#pragma once

#include <windows.h>

#include <cstdint>

#include "clock/ClockFace.h"
#include "platform/Handles.h"
#include "platform/ScreenLayout.h"
#include "platform/Window.h"
#include "settings/Settings.h"

class CClock : public platform::CWnd {
public:
    // The window timer that drives the tick, on the clock's own window.
    static constexpr UINT_PTR kTickTimerId = 1124;
    static constexpr UINT kTickMilliseconds = 1000;
    static constexpr int kWidth = clockface::kFaceWidth;
    static constexpr int kHeight = clockface::kFaceHeight;
    static constexpr BYTE kOpacity = 150;
    // Dark blue, red 0, green 0, blue 192.
    static constexpr COLORREF kDarkBlue = RGB(0, 0, 192);

    CClock();
    // Destroys the window; when it is visible, through DestroyWindow, which saves the position.
    ~CClock() override;
    CClock(const CClock&) = delete;
    CClock& operator=(const CClock&) = delete;

    // Registers the class, creates the window at `placement` (hidden or shown as it says) and
    // starts the tick. Without a class or a window there is simply no clock.
    void CreateClock(const settings::ClockSettings& placement);
    // Shown exactly when `show` is 1, hidden otherwise; the value is what SavePosition stores.
    void ShowClock(int show);

    // Where the clock starts when no position is stored: at the top right of the primary screen.
    static int DefaultX();
    static int DefaultY();
    // "DisplayClock", "StartXClock" and "StartYClock" as stored, with the defaults when missing.
    static settings::ClockSettings StoredPlacement();
    void SavePosition();
    // The screens changed: a clock whose place is on no monitor now is shown on the nearest one,
    // whole; one whose monitor is back returns to its place. The place itself stays.
    void FollowScreens(const platform::ScreenLayout& layout);
    // Stores the window's current top-left, saves the position and destroys the window.
    virtual bool DestroyWindow();

    // The face: tables, shape, painting and the once-a-second update. All run on the window's
    // thread.
    void InitFace();
    // Rebuilds the window region for the current local time, only when its hour or minute differs
    // from the one shown.
    void UpdateShape(bool redraw);
    // Paints "hour:minute"; nothing for a time that is not showable.
    void PaintTime(HDC dc, int hour, int minute);
    // What WM_PAINT paints: the time last shaped, nothing before the first shape update.
    void PaintShownTime(HDC dc);
    void PaintSegment(HDC dc, int digit, int segment);
    void PaintColonDot(HDC dc, int x, int y);
    void AddSegmentToShape(int digit, int segment);
    void AddColonDotToShape(int x, int y);
    void Tick();

    // The time the shape was last built for; -1 and -1 before the first build.
    int ShownHour() const { return m_shownHour; }
    int ShownMinute() const { return m_shownMinute; }

private:
    static LRESULT CALLBACK WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam);
    bool RegisterClockClass() const;
    void UniteRectsIntoShape(const std::vector<platform::Rect>& rects);
    void PaintLines(HDC dc, HPEN pen, const std::vector<clockface::Line>& lines);

    // Where the clock is shown for its place `m_x`, `m_y` on these screens.
    platform::Offset ShownPosition(const platform::ScreenLayout& layout) const;
    // A move by anything but our placement (the user's drag) makes where it stands its place.
    void NoteMove();

    COLORREF m_digitColor = kDarkBlue;
    COLORREF m_colonColor = kDarkBlue;
    platform::UniquePen m_hDigitPen;
    platform::UniquePen m_hColonPen;
    clockface::SegmentTable m_segments{};
    // The region being built by UpdateShape; once the window has it, it belongs to the system.
    platform::UniqueRegion m_hShape;
    int32_t m_shownHour = -1;
    int32_t m_shownMinute = -1;
    clockface::HourMasks m_hourMasks{};
    clockface::MinuteMasks m_minuteMasks{};
    int32_t m_visible = 0;
    int32_t m_x = 0;
    int32_t m_y = 0;
    // Where our placement put the window last.
    platform::Offset m_placed;
};
