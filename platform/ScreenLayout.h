// The screens as the wallpaper and the windows on them depend on: the virtual screen and, per
// monitor, its rectangle, work area, orientation and scale. Portable, so that the rules that
// compare layouts and place windows on them are tested natively; ScreenLayout_win.cpp reads it.
#pragma once

#include <vector>

#include "platform/Geometry.h"

namespace platform {

struct MonitorLayout {
    Rect monitor;
    Rect work;
    int orientation = 0;  // DMDO_DEFAULT, DMDO_90, DMDO_180 or DMDO_270
    int dpi = 96;
};

struct ScreenLayout {
    Rect virtualScreen;
    std::vector<MonitorLayout> monitors;  // in the system's enumeration order
};

// The layout as the system reports it now (Windows only).
ScreenLayout CurrentScreenLayout();

// Whether a wallpaper composed for `a` is wrong for `b`: the virtual screen, or a monitor's
// rectangle, orientation or scale, differ (a work area alone changes nothing of it).
bool ComposesDifferently(const ScreenLayout& a, const ScreenLayout& b);
// Every part the same, work areas included.
bool SameLayout(const ScreenLayout& a, const ScreenLayout& b);

// Where a window of `size` that belongs at `stored` (its top-left) is shown on `layout`: at
// `stored` while it meets a monitor, else moved, whole, into the work area of the nearest
// monitor (as far as it fits). A layout without monitors leaves it where it is.
Offset PlaceOnSomeMonitor(Offset stored, int width, int height, const ScreenLayout& layout);

// Whether a window rectangle meets no monitor at all.
bool IsOffEveryMonitor(const Rect& window, const ScreenLayout& layout);

// Follows a burst of screen changes to its end. Each change notice and each look of the settle
// timer hands in the layout found; the composition is due once a look finds what the previous
// one found (the screens hold still) and it differs from the layout composed for last.
class ScreenSettle {
public:
    enum class Step {
        Wait,     // arm (or keep) the settle timer: the screens may still be changing
        Settled,  // stop the timer: the screens hold still, and nothing needs composing
        Compose,  // stop the timer and compose for the layout now
    };

    explicit ScreenSettle(ScreenLayout composedFor = {}) : m_composedFor(std::move(composedFor)) {}

    // A change was announced (or a look is wanted): the timer is (re)armed.
    Step OnNotice(const ScreenLayout& now);
    // The settle timer fired.
    Step OnTimer(const ScreenLayout& now);
    // A composition was made for `layout`, by a change or by any application.
    void NoteComposed(const ScreenLayout& layout) { m_composedFor = layout; }
    bool Waiting() const { return m_waiting; }

private:
    ScreenLayout m_composedFor;
    ScreenLayout m_lastSeen;
    bool m_waiting = false;
};

} // namespace platform
