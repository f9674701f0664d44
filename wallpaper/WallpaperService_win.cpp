// The wallpaper application: picks, canvas, cells, calendar, file, then the desktop is told.
#include "wallpaper/WallpaperService.h"

#include <wininet.h> // before shlobj.h, which declares IActiveDesktop only after it
#include <shlobj.h>

#include <algorithm>
#include <ctime>

#include "platform/Registry.h"
#include "platform/TextConvert.h"
#include "settings/ConfigKeys.h"
#include "wallpaper/picture/CrashMarker.h"

namespace wallpaper {
namespace {

// The shell's active-desktop object, the first way to set the wallpaper.
constexpr CLSID kClsidActiveDesktop = {0x75048700, 0xEF1F, 0x11D0, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};
constexpr IID kIidActiveDesktop = {0xF490EB00, 0x1240, 0x11D1, {0x98, 0x88, 0x00, 0x60, 0x97, 0xDE, 0xAC, 0xF9}};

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

CWallpaperService::CWallpaperService()
{
    if (FAILED(CoCreateInstance(kClsidActiveDesktop, nullptr, CLSCTX_INPROC_SERVER, kIidActiveDesktop,
                                m_activeDesktop.PutVoid())))
        m_activeDesktop.Reset();
}

CWallpaperService::~CWallpaperService() = default;

CWallpaperService::Application CWallpaperService::Apply(const settings::Settings& shown, const Queue& queue, ApplicationMode mode,
                                                        int selected, RandomSource& random)
{
    Application application = Compose(shown, queue, mode, selected, random);
    ShowWallpaperFile();
    return application;
}

CWallpaperService::Application CWallpaperService::ApplyAgain(const settings::Settings& shown, const Queue& queue)
{
    Application application = Recompose(shown, queue);
    ShowWallpaperFile();
    return application;
}

void CWallpaperService::ShowWallpaperFile()
{
    SetDesktopWallpaper(m_composer.WallpaperFile().empty() ? SystemWallpaperPath() : m_composer.WallpaperFile());
}

CWallpaperService::Application CWallpaperService::Compose(const settings::Settings& shown, const Queue& queue,
                                                          ApplicationMode mode, int selected, RandomSource& random)
{
    PickContext context;
    context.count = queue.Count();
    context.current = queue.Current();
    context.selected = selected;
    context.nowSeconds = static_cast<uint32_t>(std::time(nullptr));
    const Readable readable = ReadableIn(queue);
    Application application;
    // An empty queue picks nothing; the canvas stays in the desktop colour, the rest goes on.
    application.first = PickFirstIndex(mode, context, random, readable);
    int running = application.first.value_or(0);
    ComposeCells(shown, [&](int cell) -> std::optional<int> {
        if (!application.first)
            return std::nullopt;
        if (cell != 0)
            running = PickNextIndex(mode, running, queue.Count(), random, readable);
        return running;
    }, queue, application);
    return application;
}

CWallpaperService::Application CWallpaperService::Recompose(const settings::Settings& shown, const Queue& queue)
{
    // Nothing composed in this run: what the desktop shows is what the last application of an
    // earlier run began with, in order.
    if (m_shown.empty()) {
        MsvcrtRandom unused;
        Application application = Compose(shown, queue, ApplicationMode::SelectedEntry, queue.Current(), unused);
        application.first.reset();
        return application;
    }
    const std::vector<ShownCell> before = m_shown;
    const Readable readable = ReadableIn(queue);
    MsvcrtRandom unused;
    int running = before.back().index;
    Application application;
    // The cells as they were; a cell that is new (a monitor more, or a larger grid) gets the
    // entries that follow the last one in the queue.
    ComposeCells(shown, [&](int cell) -> std::optional<int> {
        if (static_cast<size_t>(cell) < before.size())
            return -1;
        if (queue.Count() == 0)
            return std::nullopt;
        running = PickNextIndex(ApplicationMode::Sequential, std::min(running, queue.Count() - 1), queue.Count(),
                                unused, readable);
        return running;
    }, queue, application, &before);
    return application;
}

Readable CWallpaperService::ReadableIn(const Queue& queue)
{
    // A picture whose decoding once ended the program stays queued but out of the rotation.
    return [&queue](int index) { return !picture::KnownToCrash(platform::ToWide(queue.At(index).path)); };
}

void CWallpaperService::ComposeCells(const settings::Settings& shown, const std::function<std::optional<int>(int)>& pick,
                                     const Queue& queue, Application& application, const std::vector<ShownCell>* before)
{
    m_composer.SetSettings(shown.calendar);
    m_composer.PrepareCanvas();

    std::vector<ShownCell> cells;
    const int monitors = static_cast<int>(m_composer.MonitorCount());
    const int across = shown.grid.across;
    const int down = shown.grid.down;
    int cell = 0;
    for (int m = 0; m < monitors; ++m) {
        for (int c = 0; c < across; ++c) {
            for (int r = 0; r < down; ++r, ++cell) {
                const std::optional<int> index = pick(cell);
                if (!index)
                    continue;
                ShownCell shownCell;
                if (*index < 0) {
                    shownCell = (*before)[static_cast<size_t>(cell)];
                } else {
                    const settings::QueueEntry entry = queue.At(*index);
                    shownCell = {*index, entry.path, entry.style};
                }
                m_composer.ComposePicture(platform::ToWide(shownCell.path), shownCell.style, m, c, r, across, down);
                application.picks.push_back(shownCell.index);
                cells.push_back(std::move(shownCell));
            }
        }
    }
    m_composer.FinishWallpaper();
    m_shown = std::move(cells);
}

void CWallpaperService::SetDesktopWallpaper(const std::wstring& path)
{
    // Whenever the shell's way fails the platform is asked the other way, so that the wallpaper
    // is set even where the shell object accepts the calls and does nothing with them.
    if (!m_activeDesktop || !SetThroughActiveDesktop(m_activeDesktop.Get(), path))
        SetThroughSystemParameters(path);
}

} // namespace wallpaper
