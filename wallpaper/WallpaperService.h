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
    // the calendar of `shown` are used.
    Application Apply(const settings::Settings& shown, const Queue& queue, ApplicationMode mode, int selected,
                      RandomSource& random);
    // The same application up to the written file; the desktop is not told.
    Application Compose(const settings::Settings& shown, const Queue& queue, ApplicationMode mode, int selected,
                        RandomSource& random);

    // The screens changed: the cells of the last composition are composed again as they were, on
    // the screens as they are now, with no step of the rotation (`first` stays empty); a cell
    // that is new gets the entries that follow in the queue. Before any composition of this run,
    // the cells are those the last application began with ("CurrentImage"), in order.
    Application ApplyAgain(const settings::Settings& shown, const Queue& queue);
    Application Recompose(const settings::Settings& shown, const Queue& queue);

    bool HasActiveDesktop() const { return static_cast<bool>(m_activeDesktop); }
    // The file the last application wrote, or would have written.
    const std::wstring& WallpaperFile() const { return m_composer.WallpaperFile(); }

private:
    // One cell of the last composition: the queue index it was drawn from then, and the entry.
    struct ShownCell {
        int index = 0;
        std::u16string path;
        int32_t style = 0;
    };

    static Readable ReadableIn(const Queue& queue);
    // Composes every cell in the order of composition (monitor by monitor); `pick` gives each
    // cell's queue index, -1 for the cell of `before` at the same place, or nothing for an empty cell.
    void ComposeCells(const settings::Settings& shown, const std::function<std::optional<int>(int)>& pick,
                      const Queue& queue, Application& application, const std::vector<ShownCell>* before = nullptr);
    void ShowWallpaperFile();
    void SetDesktopWallpaper(const std::wstring& path);

    std::vector<ShownCell> m_shown;

    CComposer m_composer{nullptr};
    platform::ComPtr<IActiveDesktop> m_activeDesktop;
};

} // namespace wallpaper
