// CWallpaperService: the one way the desktop wallpaper changes. One application picks the queue
// entries of every cell, composes them on the virtual-screen canvas, blends the calendar on,
// writes the file and makes it the desktop's wallpaper.
#pragma once

#include <windows.h>

#include <cstdlib>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "wallpaper/Composer.h"
#include "platform/Handles.h"
#include "settings/Settings.h"
#include "wallpaper/Queue.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/ShuffleDeck.h"
#include "wallpaper/WallpaperHistory.h"

struct IActiveDesktop;

namespace wallpaper {

// The C runtime's own generator, as the platform provides it.
class RuntimeRandom : public RandomSource {
public:
    void Seed(uint32_t seed) override { std::srand(seed); }
    int Next() override { return std::rand(); }
};

class CWallpaperService {
public:
    // The shell's Active Desktop object is made here, on a thread where COM is open; without it
    // the wallpaper is set through the system parameters alone.
    CWallpaperService();
    ~CWallpaperService();
    CWallpaperService(const CWallpaperService&) = delete;
    CWallpaperService& operator=(const CWallpaperService&) = delete;

    // The window whose DC the canvas is made compatible with.
    void SetOwner(HWND owner) { m_composer.SetOwner(owner); }

    struct Application {
        // The index the application began with, the queue's next current; nothing for an empty
        // queue, whose wallpaper is the desktop colour alone.
        std::optional<int> first;
        // The queue index drawn into each cell, in the order of composition (monitor by monitor).
        std::vector<int> picks;
    };
    // `selected` is the entry with the focus, where the selected-entry mode begins. The grid and
    // the calendar of `shown` are used. With a deck, the random mode deals every cell from it
    // (the picks without repeats); without one it picks as always.
    Application Apply(const settings::Settings& shown, const Queue& queue, ApplicationMode mode, int selected,
                      RandomSource& random, ShuffleDeck* deck = nullptr);
    // The same application up to the written file; the desktop is not told.
    Application Compose(const settings::Settings& shown, const Queue& queue, ApplicationMode mode, int selected,
                        RandomSource& random, ShuffleDeck* deck = nullptr);
    // A recorded wallpaper composed again as it was: its cells' pictures and placements on its
    // grid (its cells in turn again where the screen now has more monitors), with the calendar of
    // `shown`; then the desktop is told.
    void ApplyRecord(const settings::Settings& shown, const HistoryRecord& record);
    // The screens changed: the cells of the last composition are composed again as they were,
    // with no step of the rotation, on the screens as they are now (their cells in turn again
    // where there are more cells now), with the calendar of `shown`. Before any composition of
    // this run, the cells are those the last application began with ("CurrentImage"), in order;
    // the queue's current entry is not moved either way.
    void ApplyAgain(const settings::Settings& shown, const Queue& queue);

    bool HasActiveDesktop() const { return static_cast<bool>(m_activeDesktop); }
    // The file the last application wrote, or would have written.
    const std::wstring& WallpaperFile() const { return m_composer.WallpaperFile(); }

private:
    void SetDesktopWallpaper(const std::wstring& path);
    // Every cell of every monitor on a grid of `across` x `down`, in the order of composition,
    // with the entry `entryOf` gives for the running cell number.
    void ComposeCells(int across, int down, const std::function<settings::QueueEntry(size_t cell)>& entryOf);

    CComposer m_composer{nullptr};
    platform::ComPtr<IActiveDesktop> m_activeDesktop;
    // The cells of the last composition, on its grid.
    HistoryRecord m_shown;
};

} // namespace wallpaper
