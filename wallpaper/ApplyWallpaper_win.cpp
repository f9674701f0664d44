// The wallpaper application: the one way the desktop wallpaper changes.
#include <windows.h>
#include <wininet.h> // before shlobj.h, which declares IActiveDesktop only after it
#include <shlobj.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "app/BrindleDlg.h"
#include "platform/Registry.h"
#include "settings/ConfigKeys.h"
#include "calendar/Calendar.h"
#include "platform/LocalTime.h"
#include "platform/Window.h"
#include "settings/SettingsStore.h"
#include "wallpaper/QueuePicking.h"

namespace {

// The C runtime's own generator, as the platform provides it.
class RuntimeRandom : public wallpaper::RandomSource {
public:
    void Seed(uint32_t seed) override { std::srand(seed); }
    int Next() override { return std::rand(); }
};

struct QueueEntryView {
    std::wstring path;
    int style = 0;
};

// An index outside the list reads as an entry without a picture.
QueueEntryView ReadEntry(HWND list, int index)
{
    QueueEntryView entry;
    wchar_t path[MAX_PATH] = {};
    const LRESULT length = SendMessageW(list, LB_GETTEXTLEN, static_cast<WPARAM>(index), 0);
    if (length >= 0 && length < MAX_PATH) {
        SendMessageW(list, LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(path));
        entry.path = path;
    }
    entry.style = static_cast<int>(SendMessageW(list, LB_GETITEMDATA, static_cast<WPARAM>(index), 0));
    return entry;
}

// The shell's way; false when any step fails, as Wine's object does for every call.
bool SetThroughActiveDesktop(IActiveDesktop* desktop, const std::wstring& path)
{
    COMPONENTSOPT components{};
    components.dwSize = sizeof(components);
    components.fEnableComponents = TRUE;
    components.fActiveDesktop = TRUE;
    WALLPAPEROPT wallpaper{};
    wallpaper.dwSize = sizeof(wallpaper);
    wallpaper.dwStyle = WPSTYLE_TILE;
    return SUCCEEDED(desktop->SetDesktopItemOptions(&components, 0)) &&
           SUCCEEDED(desktop->SetWallpaperOptions(&wallpaper, 0)) && SUCCEEDED(desktop->SetWallpaper(path.c_str(), 0)) &&
           SUCCEEDED(desktop->ApplyChanges(AD_APPLY_ALL));
}

void SetThroughSystemParameters(const std::wstring& path)
{
    WriteRegistryString(config::kDesktopKey, L"TileWallpaper", L"1", HKEY_CURRENT_USER);
    WriteRegistryString(config::kDesktopKey, L"WallpaperStyle", L"1", HKEY_CURRENT_USER);
    SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(path.c_str()),
                          SPIF_UPDATEINIFILE | SPIF_SENDWININICHANGE);
}

} // namespace

void CBrindleDlg::ApplyWallpaper(int mode)
{
    const platform::LocalDateTime today = platform::CurrentLocalTime();
    m_lastApplicationDay = (today.year * 100 + today.month) * 100 + today.day;
    m_pCalendar->SetSettings(m_savedCalendar);
    m_pCalendar->PrepareCanvas();

    HWND list = m_queueList.GetSafeHwnd();
    RuntimeRandom random;
    wallpaper::PickContext context;
    context.count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
    context.current = m_currentImage;
    context.selected = static_cast<int>(SendMessageW(list, LB_GETCARETINDEX, 0, 0));
    context.nowSeconds = static_cast<uint32_t>(std::time(nullptr));
    // An empty queue picks nothing; the canvas stays in the desktop colour, the rest goes on.
    if (const std::optional<int> first = wallpaper::PickFirstIndex(mode, context, random)) {
        m_currentImage = *first;
        settings::SaveCurrentImage(m_currentImage);
        int running = *first;
        const int monitors = static_cast<int>(m_pCalendar->MonitorCount());
        for (int m = 0; m < monitors; ++m) {
            for (int c = 0; c < m_settings.grid.rows; ++c) {
                for (int r = 0; r < m_settings.grid.columns; ++r) {
                    if (m != 0 || c != 0 || r != 0) {
                        const int count = static_cast<int>(SendMessageW(list, LB_GETCOUNT, 0, 0));
                        running = wallpaper::PickNextIndex(mode, running, count, random);
                    }
                    const QueueEntryView entry = ReadEntry(list, running);
                    m_pCalendar->ComposePicture(entry.path, entry.style, m, c, r, m_settings.grid.rows, m_settings.grid.columns);
                }
            }
        }
    }

    m_pCalendar->FinishWallpaper();
    const std::wstring& path = m_pCalendar->WallpaperFile().empty() ? SystemWallpaperPath()
                                                                     : m_pCalendar->WallpaperFile();
    // Whenever the shell's way fails the platform is asked the other way, so that the wallpaper
    // is set even where the shell object accepts the calls and does nothing with them.
    if (!m_pActiveDesktop || !SetThroughActiveDesktop(m_pActiveDesktop.Get(), path))
        SetThroughSystemParameters(path);

    if (m_settings.startup.exitAfter == 1)
        Send(WM_CLOSE);
}
