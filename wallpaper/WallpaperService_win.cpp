// The wallpaper application: picks, canvas, cells, calendar, file, then the desktop is told.
#include "wallpaper/WallpaperService.h"

#include <wininet.h> // before shlobj.h, which declares IActiveDesktop only after it
#include <shlobj.h>

#include <ctime>
#include <functional>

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
                                                        int selected, RandomSource& random, ShuffleDeck* deck)
{
    Application application = Compose(shown, queue, mode, selected, random, deck);
    SetDesktopWallpaper(m_composer.WallpaperFile().empty() ? SystemWallpaperPath() : m_composer.WallpaperFile());
    return application;
}

void CWallpaperService::ApplyRecord(const settings::Settings& shown, const HistoryRecord& record)
{
    m_composer.SetSettings(shown.calendar);
    m_composer.PrepareCanvas();
    // Copied first: the record may be the one this composition replaces.
    const HistoryRecord composed = record;
    m_shown = {};
    if (!composed.cells.empty())
        ComposeCells(composed.across, composed.down,
                     [&composed](size_t cell) { return composed.cells[cell % composed.cells.size()]; });
    m_composer.FinishWallpaper();
    SetDesktopWallpaper(m_composer.WallpaperFile().empty() ? SystemWallpaperPath() : m_composer.WallpaperFile());
}

void CWallpaperService::ApplyAgain(const settings::Settings& shown, const Queue& queue)
{
    if (!m_shown.cells.empty()) {
        ApplyRecord(shown, m_shown);
        return;
    }
    // Nothing composed in this run: what the desktop shows is what the last application of an
    // earlier run began with ("CurrentImage"), in order.
    MsvcrtRandom unused;
    Apply(shown, queue, ApplicationMode::SelectedEntry, queue.Current(), unused);
}

void CWallpaperService::ComposeCells(int across, int down,
                                     const std::function<settings::QueueEntry(size_t cell)>& entryOf)
{
    m_shown = {};
    m_shown.across = across;
    m_shown.down = down;
    const int monitors = static_cast<int>(m_composer.MonitorCount());
    size_t cell = 0;
    for (int m = 0; m < monitors; ++m) {
        for (int c = 0; c < across; ++c) {
            for (int r = 0; r < down; ++r) {
                const settings::QueueEntry entry = entryOf(cell++);
                m_composer.ComposePicture(platform::ToWide(entry.path), entry.style, m, c, r, across, down);
                m_shown.cells.push_back(entry);
            }
        }
    }
}

CWallpaperService::Application CWallpaperService::Compose(const settings::Settings& shown, const Queue& queue,
                                                          ApplicationMode mode, int selected, RandomSource& random,
                                                          ShuffleDeck* deck)
{
    m_composer.SetSettings(shown.calendar);
    m_composer.PrepareCanvas();
    m_shown = {};

    Application application;
    PickContext context;
    context.count = queue.Count();
    context.current = queue.Current();
    context.selected = selected;
    context.nowSeconds = static_cast<uint32_t>(std::time(nullptr));
    // A picture whose decoding once ended the program stays queued but out of the rotation.
    const Readable readable = [&queue](int index) { return !picture::KnownToCrash(platform::ToWide(queue.At(index).path)); };
    const int across = shown.grid.across;
    const int down = shown.grid.down;
    if (deck && mode == ApplicationMode::Random) {
        // Dealt for every cell at once, so that no picture comes twice in this wallpaper.
        random.Seed(context.nowSeconds);
        const int cells = static_cast<int>(m_composer.MonitorCount()) * across * down;
        application.picks = deck->Draw(queue.Entries(), cells, random, readable);
        if (!application.picks.empty()) {
            application.first = application.picks.front();
            ComposeCells(across, down, [&](size_t cell) { return queue.At(application.picks[cell]); });
        }
    } else {
        // An empty queue picks nothing; the canvas stays in the desktop colour, the rest goes on.
        application.first = PickFirstIndex(mode, context, random, readable);
        if (application.first) {
            int running = *application.first;
            ComposeCells(across, down, [&](size_t cell) {
                if (cell != 0)
                    running = PickNextIndex(mode, running, queue.Count(), random, readable);
                application.picks.push_back(running);
                return queue.At(running);
            });
        }
    }

    m_composer.FinishWallpaper();
    return application;
}

void CWallpaperService::SetDesktopWallpaper(const std::wstring& path)
{
    // Whenever the shell's way fails the platform is asked the other way, so that the wallpaper
    // is set even where the shell object accepts the calls and does nothing with them.
    if (!m_activeDesktop || !SetThroughActiveDesktop(m_activeDesktop.Get(), path))
        SetThroughSystemParameters(path);
}

} // namespace wallpaper
