// CCalendarStyleEditor: the calendar's font sample and its font and background colour pickers. It
// edits the font name, size, text colour and back colour of the calendar settings it is given and
// says so through `edited`; saving and applying stay the dialog's.
#pragma once

#include <windows.h>

#include <functional>

#include "settings/Settings.h"

class CCalendarStyleEditor {
public:
    CCalendarStyleEditor(settings::CalendarSettings& calendar, std::function<void()> edited)
        : m_calendar(calendar), m_edited(std::move(edited))
    {
    }
    CCalendarStyleEditor(const CCalendarStyleEditor&) = delete;
    CCalendarStyleEditor& operator=(const CCalendarStyleEditor&) = delete;

    // Once the dialog exists: it owns the pickers and holds the sample.
    void Attach(HWND dialog) { m_dialog = dialog; }

    // Routing by control id: true when the control is the editor's and the message was handled.
    bool OnCommand(UINT id, UINT code);
    bool OnDrawItem(const DRAWITEMSTRUCT& item) const;
    // The sample inside `item` of `dc`: the paint's DC, or a memory DC.
    void PaintContent(HDC dc, const RECT& item) const;

private:
    void PickFont();
    void PickBackColor();
    // The sample shows the settings as they are now at its next paint.
    void RedrawSample() const;

    settings::CalendarSettings& m_calendar;
    std::function<void()> m_edited;
    HWND m_dialog = nullptr;
};
