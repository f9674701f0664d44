// CWallpaperService: the one way the desktop wallpaper changes. One application picks the queue
// entries of every cell, composes them on the virtual-screen canvas, blends the calendar on,
// writes the file and makes it the desktop's wallpaper.
#pragma once

#include <windows.h>

#include <cstdlib>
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

    bool HasActiveDesktop() const { return static_cast<bool>(m_activeDesktop); }
    // The file the last application wrote, or would have written.
    const std::wstring& WallpaperFile() const { return m_composer.WallpaperFile(); }

private:
    void SetDesktopWallpaper(const std::wstring& path);

    CComposer m_composer{nullptr};
    platform::ComPtr<IActiveDesktop> m_activeDesktop;
};

} // namespace wallpaper
