// Hundreds of wallpaper applications in a row leave the process's GDI objects, USER objects,
// kernel handles and memory where they were.
#include <gtest/gtest.h>

#include <windows.h>
#include <psapi.h>
#include <winternl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "TestPictures.h"
#include "app/TrayIcon.h"
#include "platform/Registry.h"
#include "settings/ConfigKeys.h"
#include "platform/TextConvert.h"
#include "settings/SettingsStore.h"
#include "wallpaper/CellGeometry.h"
#include "wallpaper/QueuePicking.h"
#include "wallpaper/WallpaperService.h"

namespace {

constexpr int kApplications = 200;
constexpr int kGrid = 2;

// Allocator noise stays far below this over the whole run (tens of kilobytes under Wine); a leaked
// canvas (8 MB at 1920 x 1080) breaks it at the first application, a leaked 256 KB picture
// bitmap after sixteen, and anything above 20 KB per application within the run.
constexpr int64_t kMemoryTolerance = 4 * 1024 * 1024;

// ---- GDI objects -------------------------------------------------------------------------------

// How many more GDI objects the process may create before creation fails. Both Windows (its
// per-process quota) and Wine (its handle table) refuse at a fixed count, so whatever the process
// holds in between lowers this figure by exactly that much. Under Wine an icon holds three GDI
// objects, so a leaked icon (a USER object, which Wine does not count) shows here as well.
int SpareGdiCapacity()
{
    constexpr size_t kCeiling = 1u << 18;
    std::vector<HRGN> regions;
    regions.reserve(kCeiling);
    while (regions.size() < kCeiling) {
        HRGN region = CreateRectRgn(0, 0, 1, 1);
        if (!region)
            break;
        regions.push_back(region);
    }
    const int spare = static_cast<int>(regions.size());
    for (HRGN region : regions)
        DeleteObject(region);
    return regions.size() < kCeiling ? spare : -1;
}

// The GDI handle table that the process environment block points at: 0x10000 entries of 24 bytes,
// the type byte at 14 and the owner's process id at 8. Wine fills it for its own process; a
// 32-bit process on 64-bit Windows sees the same layout. Counting its entries costs far less than
// the probe above, but its layout is not documented, so it is only trusted once it has counted a
// batch of fresh brushes exactly.
class GdiHandleTable {
public:
    GdiHandleTable()
    {
        const uint8_t* peb = ProcessEnvironmentBlock();
        if (!peb || !Readable(peb + kTableField, sizeof(void*)))
            return;
        const auto* table = *reinterpret_cast<const uint8_t* const*>(peb + kTableField);
        if (!table || !Readable(table, kEntries * kEntrySize))
            return;
        m_table = table;
        const int before = CountNow();
        std::vector<HBRUSH> brushes;
        for (int i = 0; i < 16; ++i)
            brushes.push_back(CreateSolidBrush(RGB(i, 0, 0)));
        const int held = CountNow();
        for (HBRUSH brush : brushes)
            DeleteObject(brush);
        const int after = CountNow();
        if (held - before != 16 || after != before)
            m_table = nullptr;
    }

    bool Usable() const { return m_table != nullptr; }
    std::optional<int> Count() const
    {
        if (!m_table)
            return std::nullopt;
        return CountNow();
    }

private:
    static constexpr size_t kEntries = 0x10000;
    static constexpr size_t kEntrySize = 24;
#ifdef _WIN64
    static constexpr size_t kTableField = 0xF8;
#else
    static constexpr size_t kTableField = 0x94;
#endif

    static const uint8_t* ProcessEnvironmentBlock()
    {
        using Query = LONG(WINAPI*)(HANDLE, int, void*, ULONG, ULONG*);
        HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
        if (!ntdll)
            return nullptr;
        // Through a plain function pointer first: the exported symbol has no declared type.
        const auto query = reinterpret_cast<Query>(
            reinterpret_cast<void (*)()>(GetProcAddress(ntdll, "NtQueryInformationProcess")));
        if (!query)
            return nullptr;
        PROCESS_BASIC_INFORMATION basic{};
        ULONG length = 0;
        if (query(GetCurrentProcess(), 0 /* ProcessBasicInformation */, &basic, sizeof(basic), &length) != 0)
            return nullptr;
        return reinterpret_cast<const uint8_t*>(basic.PebBaseAddress);
    }

    static bool Readable(const void* start, size_t bytes)
    {
        const auto* at = static_cast<const uint8_t*>(start);
        const auto* end = at + bytes;
        while (at < end) {
            MEMORY_BASIC_INFORMATION info{};
            if (!VirtualQuery(at, &info, sizeof(info)) || info.State != MEM_COMMIT ||
                (info.Protect & (PAGE_READONLY | PAGE_READWRITE | PAGE_WRITECOPY | PAGE_EXECUTE_READ |
                                 PAGE_EXECUTE_READWRITE)) == 0 ||
                (info.Protect & PAGE_GUARD) != 0)
                return false;
            at = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
        }
        return true;
    }

    // Entries with a type that belong to this process; Wine leaves the owner at zero.
    int CountNow() const
    {
        const uint16_t self = static_cast<uint16_t>(GetCurrentProcessId());
        int count = 0;
        for (size_t i = 0; i < kEntries; ++i) {
            const uint8_t* entry = m_table + i * kEntrySize;
            const uint16_t owner = static_cast<uint16_t>(entry[8] | entry[9] << 8);
            if (entry[14] != 0 && (owner == self || owner == 0))
                ++count;
        }
        return count;
    }

    const uint8_t* m_table = nullptr;
};

// ---- Memory, USER objects and kernel handles -----------------------------------------------------

// The process's private bytes. Wine reports PrivateUsage as zero but fills PagefileUsage with the
// process's resident anonymous memory and swap; Windows gives the commit charge in both.
int64_t PrivateBytes()
{
    PROCESS_MEMORY_COUNTERS_EX counters{};
    counters.cb = sizeof(counters);
    if (!GetProcessMemoryInfo(GetCurrentProcess(), reinterpret_cast<PROCESS_MEMORY_COUNTERS*>(&counters),
                              sizeof(counters)))
        return -1;
    return static_cast<int64_t>(counters.PrivateUsage != 0 ? counters.PrivateUsage : counters.PagefileUsage);
}

// Committed private pages of the address space, touched or not: the heap, virtual allocations
// and the pixels of DIB sections, as the process's own page map shows them.
int64_t CommittedPrivateBytes()
{
    SYSTEM_INFO system{};
    GetSystemInfo(&system);
    int64_t total = 0;
    const auto* at = static_cast<const uint8_t*>(system.lpMinimumApplicationAddress);
    const auto* end = static_cast<const uint8_t*>(system.lpMaximumApplicationAddress);
    while (at < end) {
        MEMORY_BASIC_INFORMATION info{};
        if (!VirtualQuery(at, &info, sizeof(info)))
            break;
        if (info.State == MEM_COMMIT && info.Type == MEM_PRIVATE)
            total += static_cast<int64_t>(info.RegionSize);
        at = static_cast<const uint8_t*>(info.BaseAddress) + info.RegionSize;
    }
    return total;
}

// Zero where the platform does not count (Wine answers zero for both kinds).
DWORD GuiResources(DWORD kind) { return GetGuiResources(GetCurrentProcess(), kind); }

DWORD KernelHandles()
{
    DWORD count = 0;
    return GetProcessHandleCount(GetCurrentProcess(), &count) ? count : 0;
}

struct Figures {
    int spareGdi = -1;
    std::optional<int> gdiTable;
    DWORD gdiObjects = 0;
    DWORD userObjects = 0;
    DWORD kernelHandles = 0;
    int64_t privateBytes = -1;
    int64_t committed = -1;
};

Figures Measure(const GdiHandleTable& table)
{
    Figures figures;
    // The probe's own allocations come and go before the memory is read.
    figures.spareGdi = SpareGdiCapacity();
    figures.gdiTable = table.Count();
    figures.gdiObjects = GuiResources(GR_GDIOBJECTS);
    figures.userObjects = GuiResources(GR_USEROBJECTS);
    figures.kernelHandles = KernelHandles();
    figures.privateBytes = PrivateBytes();
    figures.committed = CommittedPrivateBytes();
    return figures;
}

std::string Describe(const Figures& f)
{
    std::string text = "spare GDI capacity " + std::to_string(f.spareGdi);
    text += ", GDI table " + (f.gdiTable ? std::to_string(*f.gdiTable) : std::string("n/a"));
    text += ", GetGuiResources GDI " + std::to_string(f.gdiObjects) + " USER " + std::to_string(f.userObjects);
    text += ", kernel handles " + std::to_string(f.kernelHandles);
    text += ", private " + std::to_string(f.privateBytes / 1024) + " KB";
    text += ", committed " + std::to_string(f.committed / 1024) + " KB";
    return text;
}

// ---- The application ----------------------------------------------------------------------------

struct QueueEntry {
    std::wstring path;
    int style;
    COLORREF colour;
};

// The registry values an application writes outside the program's own key, put back afterwards.
class DesktopValues {
public:
    DesktopValues()
    {
        wchar_t wallpaper[MAX_PATH] = {};
        SystemParametersInfoW(SPI_GETDESKWALLPAPER, MAX_PATH, wallpaper, 0);
        m_wallpaper = wallpaper;
        for (Value& value : m_values)
            value.text = ReadRegistryString(config::kDesktopKey, value.name, kMissing, HKEY_CURRENT_USER);
    }
    ~DesktopValues()
    {
        for (const Value& value : m_values) {
            if (value.text == kMissing)
                DeleteRegistryEntry(config::kDesktopKey, value.name, L"", HKEY_CURRENT_USER);
            else
                WriteRegistryString(config::kDesktopKey, value.name, value.text, HKEY_CURRENT_USER);
        }
        SystemParametersInfoW(SPI_SETDESKWALLPAPER, 0, const_cast<wchar_t*>(m_wallpaper.c_str()),
                              SPIF_UPDATEINIFILE);
    }
    DesktopValues(const DesktopValues&) = delete;
    DesktopValues& operator=(const DesktopValues&) = delete;

private:
    static constexpr const wchar_t* kMissing = L"\x01missing";
    struct Value {
        const wchar_t* name;
        std::wstring text;
    };
    Value m_values[2] = {{L"TileWallpaper", {}}, {L"WallpaperStyle", {}}};
    std::wstring m_wallpaper;
};

// The program's own wallpaper service, applying "next in order" as the main dialog does: settings,
// canvas, one queue entry per cell of every monitor, calendar and file, then the desktop is told.
// The program's own configuration key is left alone: the current image lives in the queue here.
class Applier {
public:
    // The composer belongs to a window, as the main dialog's does, and so does the tray icon that
    // every application of the dialog refreshes.
    explicit Applier(const std::vector<QueueEntry>& queue)
        : m_owner(CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"LeakTest", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                  GetModuleHandleW(nullptr), nullptr))
    {
        for (const QueueEntry& entry : queue)
            m_queue.Append({platform::ToU16(entry.path), entry.style});
        m_settings.calendar = settings::LoadCalendar();
        // The calendar is on for every application measured here, whatever the registry holds.
        m_settings.calendar.enabled = true;
        m_settings.grid.across = kGrid;
        m_settings.grid.down = kGrid;
        m_service.SetOwner(m_owner);
        // Wine hides its tray window when the last icon goes, and without a window manager every
        // hide waits two seconds; an icon of the test's own keeps the window up, so that the
        // tray icon's delete-and-add of its day icon costs what it costs on Windows.
        m_resident.cbSize = sizeof(m_resident);
        m_resident.hWnd = m_owner;
        m_resident.uID = kResidentIconId;
        m_resident.uFlags = NIF_ICON;
        m_resident.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
        if (m_owner) {
            Shell_NotifyIconW(NIM_ADD, &m_resident);
            m_tray.Add(m_owner, LoadIconW(nullptr, IDI_APPLICATION));
        }
    }
    ~Applier()
    {
        m_tray.Remove();
        m_service.SetOwner(nullptr);
        if (m_owner) {
            Shell_NotifyIconW(NIM_DELETE, &m_resident);
            DestroyWindow(m_owner);
        }
    }
    Applier(const Applier&) = delete;
    Applier& operator=(const Applier&) = delete;

    bool HasOwner() const { return m_owner != nullptr; }

    // The queue index drawn into each cell of monitor 0 by the last application, in compose order.
    const std::vector<int>& FirstMonitorPicks() const { return m_firstMonitorPicks; }
    const std::wstring& WallpaperFile() const { return m_service.WallpaperFile(); }
    const settings::CalendarSettings& Calendar() const { return m_settings.calendar; }

    void Apply()
    {
        wallpaper::MsvcrtRandom random;
        const wallpaper::CWallpaperService::Application application =
            m_service.Apply(m_settings, m_queue, wallpaper::ApplicationMode::Sequential, 0, random);
        if (application.first)
            m_queue.SetCurrent(*application.first);
        m_tray.ShowDay();
        const size_t cells = static_cast<size_t>(kGrid * kGrid);
        m_firstMonitorPicks.assign(application.picks.begin(),
                                   application.picks.begin() + static_cast<std::ptrdiff_t>(
                                                                   std::min(cells, application.picks.size())));
    }

private:
    static constexpr UINT kResidentIconId = 0x4C54;
    HWND m_owner;
    NOTIFYICONDATAW m_resident{};
    settings::Settings m_settings;
    wallpaper::Queue m_queue;
    wallpaper::CWallpaperService m_service;
    CTrayIcon m_tray;
    std::vector<int> m_firstMonitorPicks;
};

std::vector<QueueEntry> WriteQueue()
{
    const std::wstring folder = testpictures::TempFolder();
    // One picture of each loader and of each way of drawing: copied, stretched, tiled. Each
    // covers the point of its cell that the test reads back.
    const QueueEntry bmp{folder + L"leak-red.bmp", wallpaper::kCenter, RGB(220, 20, 30)};
    const QueueEntry jpeg{folder + L"leak-blue.jpg", wallpaper::kAdjust, RGB(20, 40, 200)};
    const QueueEntry png{folder + L"leak-green.png", wallpaper::kTiled, RGB(30, 180, 60)};
    testpictures::WriteBmp24(bmp.path, 800, 480, [&](int, int) { return bmp.colour; });
    EXPECT_TRUE(testpictures::WriteEncoded(jpeg.path, 400, 300, [&](int, int) { return jpeg.colour; }, L"image/jpeg"));
    EXPECT_TRUE(testpictures::WriteEncoded(png.path, 240, 160, [&](int, int) { return png.colour; }, L"image/png"));
    return {bmp, jpeg, png};
}

bool Near(COLORREF a, COLORREF b, int tolerance)
{
    return std::abs(GetRValue(a) - GetRValue(b)) <= tolerance && std::abs(GetGValue(a) - GetGValue(b)) <= tolerance &&
           std::abs(GetBValue(a) - GetBValue(b)) <= tolerance;
}

// The rectangle of the first monitor the enumeration gives, which is monitor 0 of a composition.
BOOL CALLBACK FirstMonitorRect(HMONITOR handle, HDC, LPRECT, LPARAM out)
{
    MONITORINFO info{};
    info.cbSize = sizeof(info);
    if (GetMonitorInfoW(handle, &info))
        *reinterpret_cast<RECT*>(out) = info.rcMonitor;
    return FALSE;
}

std::string Hex(COLORREF c)
{
    char text[16];
    snprintf(text, sizeof(text), "%06lX", static_cast<unsigned long>(c));
    return text;
}

class LeakTest : public testing::Test {
protected:
    void SetUp() override { testpictures::StartPlatformLibraries(); }

    void Report(const char* key, int64_t value)
    {
        RecordProperty(key, std::to_string(value));
        std::cout << "  " << key << " = " << value << "\n";
    }
};

// The instruments first: objects and memory that are really held must show in the figures,
// or the test below would pass whatever the program did.
TEST_F(LeakTest, TheMeasuresSeeWhatIsHeld)
{
    const GdiHandleTable table;
    const Figures before = Measure(table);
    ASSERT_GT(before.spareGdi, 0) << "creation of GDI objects never failed: the probe measures nothing here";

    std::vector<HBRUSH> brushes;
    for (int i = 0; i < 7; ++i)
        brushes.push_back(CreateSolidBrush(RGB(0, i, 0)));
    // Twice the tolerance, touched page by page as a canvas would be.
    std::vector<uint8_t> block(static_cast<size_t>(2 * kMemoryTolerance), 0);
    for (size_t i = 0; i < block.size(); i += 4096)
        block[i] = static_cast<uint8_t>(i >> 12);
    const Figures held = Measure(table);
    for (HBRUSH brush : brushes)
        DeleteObject(brush);

    std::cout << "  before: " << Describe(before) << "\n  holding 7 brushes and "
              << block.size() / (1024 * 1024) << " MB: " << Describe(held) << "\n";
    EXPECT_EQ(before.spareGdi - held.spareGdi, 7);
    if (table.Usable()) {
        EXPECT_EQ(*held.gdiTable - *before.gdiTable, 7);
    }
    if (before.gdiObjects != 0) {
        EXPECT_EQ(held.gdiObjects - before.gdiObjects, 7u);
    }
    EXPECT_GT(held.privateBytes - before.privateBytes, kMemoryTolerance) << "the block is private memory in use";
    EXPECT_GE(held.committed - before.committed, 2 * kMemoryTolerance);
    EXPECT_NE(block[4096], 0xFF); // keeps the block alive until after the measurement
}

TEST_F(LeakTest, RepeatedApplicationsKeepObjectsAndMemory)
{
    const DesktopValues restoreDesktop;
    const std::vector<QueueEntry> queue = WriteQueue();
    Applier applier(queue);
    ASSERT_TRUE(applier.HasOwner());
    const GdiHandleTable table;

    // The first applications load the decoders, fonts and caches that stay for the process's life.
    for (int i = 0; i < 3; ++i)
        applier.Apply();
    const Figures before = Measure(table);

    int tableHigh = before.gdiTable.value_or(0);
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < kApplications; ++i) {
        applier.Apply();
        if (const std::optional<int> count = table.Count(); count && *count > tableHigh)
            tableHigh = *count;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Figures after = Measure(table);

    std::cout << "  " << kApplications << " applications in " << seconds << " s\n  before: " << Describe(before)
              << "\n  after:  " << Describe(after) << "\n";
    Report("applications", kApplications);
    Report("milliseconds_per_application", static_cast<int64_t>(seconds * 1000 / kApplications));
    Report("gdi_spare_before", before.spareGdi);
    Report("gdi_spare_after", after.spareGdi);
    if (before.gdiTable) {
        Report("gdi_table_before", *before.gdiTable);
        Report("gdi_table_after", *after.gdiTable);
        Report("gdi_table_highest_between", tableHigh);
    }
    Report("gdi_guiresources_before", before.gdiObjects);
    Report("gdi_guiresources_after", after.gdiObjects);
    Report("user_guiresources_before", before.userObjects);
    Report("user_guiresources_after", after.userObjects);
    Report("kernel_handles_before", before.kernelHandles);
    Report("kernel_handles_after", after.kernelHandles);
    Report("private_kb_before", before.privateBytes / 1024);
    Report("private_kb_after", after.privateBytes / 1024);
    Report("committed_kb_before", before.committed / 1024);
    Report("committed_kb_after", after.committed / 1024);

    // Every application really composed: the cells of the last one hold their queue entries,
    // and the calendar covers part of the first cell.
    const testpictures::BmpFile file = testpictures::ReadBmp(applier.WallpaperFile());
    ASSERT_GT(file.Width(), 0) << "no wallpaper file was written";
    RECT first{};
    EnumDisplayMonitors(nullptr, nullptr, FirstMonitorRect, reinterpret_cast<LPARAM>(&first));
    ASSERT_GT(first.right - first.left, 0);
    const std::vector<int>& picks = applier.FirstMonitorPicks();
    ASSERT_EQ(picks.size(), static_cast<size_t>(kGrid * kGrid));
    size_t cell = 0;
    for (int c = 0; c < kGrid; ++c) {
        for (int r = 0; r < kGrid; ++r, ++cell) {
            const platform::Rect rect =
                wallpaper::CellRect({first.left, first.top, first.right, first.bottom}, c, r, kGrid, kGrid);
            // Away from the centre towards the far corner, clear of the calendar at its default
            // place. Canvas and screen share their coordinates; the first monitor may sit left of
            // or above the primary one, and its cells then wrap round the canvas.
            const int x = (rect.left + rect.Width() * 3 / 4 + file.Width()) % file.Width();
            const int y = (rect.top + rect.Height() * 3 / 4 + file.Height()) % file.Height();
            const COLORREF expected = queue[static_cast<size_t>(picks[cell])].colour;
            EXPECT_TRUE(Near(file.Pixel(x, y), expected, 12))
                << "cell " << c << "," << r << " at " << x << "," << y << ": " << Hex(file.Pixel(x, y)) << " not "
                << Hex(expected);
        }
    }
    const settings::CalendarSettings& calendar = applier.Calendar();
    const COLORREF underSheet = file.Pixel(static_cast<int>(calendar.startX) + 4, static_cast<int>(calendar.startY) + 4);
    EXPECT_FALSE(Near(underSheet, queue[static_cast<size_t>(picks[0])].colour, 4))
        << "the month sheet is blended on: " << Hex(underSheet);

    ASSERT_GT(before.spareGdi, 0);
    EXPECT_EQ(after.spareGdi, before.spareGdi) << "GDI objects left behind";
    if (before.gdiTable) {
        EXPECT_EQ(*after.gdiTable, *before.gdiTable) << "GDI objects left behind";
    }
    EXPECT_EQ(after.gdiObjects, before.gdiObjects);
    EXPECT_EQ(after.userObjects, before.userObjects);
    // The system's thread pool and caches may open a handle or two of their own at any time.
    EXPECT_LE(after.kernelHandles, before.kernelHandles + 4);
    EXPECT_LT(after.privateBytes - before.privateBytes, kMemoryTolerance) << "memory grew";
    EXPECT_LT(after.committed - before.committed, kMemoryTolerance) << "committed memory grew";
}

} // namespace
