// The settings store against Wine's real registry: a fresh profile's defaults, a whole Settings
// saved and loaded back, the stored form of every value, and the byte semantics of the registry
// operations seen through the store. The configuration key is moved aside for each test and put
// back afterwards.
#include <gtest/gtest.h>

#include <windows.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "app/OptionsCommand.h"
#include "platform/TextConvert.h"
#include "resources/ResourceIds.h"
#include "settings/ConfigKeys.h"
#include "settings/SettingsStore.h"
#include "TestSupport.h"

namespace {

const wchar_t kAside[] = L"Software\\QuillonTests\\ConfigurationAside";
const std::wstring kFolder = L"C:\\Program Files\\Quillon\\";

std::string Narrow(const std::wstring& text) { return std::string(text.begin(), text.end()); }

// Every field, so that a mismatch prints both whole values.
std::string Describe(const settings::Settings& s)
{
    std::ostringstream out;
    out << "grid " << s.grid.across << "x" << s.grid.down << " randomize " << s.grid.randomize << " no repeats " << s.grid.noRepeats << " lastPath '"
        << Narrow(s.grid.lastPath) << "'; calendar '" << Narrow(s.calendar.fontName) << "' " << s.calendar.textSize
        << " " << s.calendar.textColor << " " << s.calendar.backColor << " " << s.calendar.transparency << " "
        << s.calendar.transparentBack << " " << s.calendar.weekStartsOnSunday << " " << s.calendar.enabled << " at "
        << s.calendar.startX << "," << s.calendar.startY << "; startup " << s.startup.runAtStartup << " "
        << s.startup.forThisUser << " " << s.startup.exitAfter << " " << s.startup.useTimer << " "
        << s.startup.timerMinutes << " hold " << s.startup.holdUnderFullScreen << " first " << s.startup.firstRun
        << "; hotkeys " << s.hotkeys.nextWallpaper << " " << s.hotkeys.previousWallpaper << " "
        << s.hotkeys.hideActiveWindow << " " << s.hotkeys.showHiddenWindows << "; display " << s.display.visible << " "
        << s.display.monitor << " " << s.display.trayMe << "; clock " << s.clock.shown << " " << s.clock.x << ","
        << s.clock.y << "; update " << s.update.checkAtStart << "; language '" << Narrow(s.language)
        << "' excluded '" << Narrow(s.excludedPrograms) << "'";
    return out.str();
}

std::string Describe(const std::vector<settings::QueueEntry>& entries)
{
    std::string text;
    for (const settings::QueueEntry& e : entries)
        text += "[" + Narrow(platform::ToWide(e.path)) + "|" + std::to_string(e.style) + "]";
    return text;
}

class SettingsStoreTest : public testing::Test {
protected:
    void SetUp() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, kAside);
        m_hadKey = Exists(config::kConfigurationKey);
        if (m_hadKey) {
            ASSERT_EQ(Copy(config::kConfigurationKey, kAside), ERROR_SUCCESS);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, config::kConfigurationKey);
    }
    void TearDown() override
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, config::kConfigurationKey);
        if (m_hadKey) {
            EXPECT_EQ(Copy(kAside, config::kConfigurationKey), ERROR_SUCCESS);
        }
        RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QuillonTests");
    }

    static bool Exists(const wchar_t* path)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CURRENT_USER, path, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }

    static LONG Copy(const wchar_t* from, const wchar_t* to)
    {
        HKEY source = nullptr;
        HKEY target = nullptr;
        LONG status = RegOpenKeyExW(HKEY_CURRENT_USER, from, 0, KEY_READ, &source);
        if (status == ERROR_SUCCESS)
            status = RegCreateKeyExW(HKEY_CURRENT_USER, to, 0, nullptr, 0, KEY_ALL_ACCESS, nullptr, &target, nullptr);
        if (status == ERROR_SUCCESS)
            status = RegCopyTreeW(source, nullptr, target);
        if (source)
            RegCloseKey(source);
        if (target)
            RegCloseKey(target);
        return status;
    }

    // Raw bytes of any type, as another program might store them.
    static void StoreRaw(const std::wstring& name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, config::kConfigurationKey, 0, nullptr, 0, KEY_WRITE, nullptr,
                                  &key, nullptr),
                  ERROR_SUCCESS);
        EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    static std::vector<BYTE> StoredBytes(const std::wstring& name, DWORD& type)
    {
        type = REG_NONE;
        DWORD size = 0;
        if (RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                         nullptr, &size) != ERROR_SUCCESS)
            return {};
        std::vector<BYTE> bytes(size);
        RegGetValueW(HKEY_CURRENT_USER, config::kConfigurationKey, name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                     bytes.data(), &size);
        bytes.resize(size);
        return bytes;
    }

    // A REG_SZ with its terminator, as the store writes one.
    static void StoreText(const std::wstring& name, const std::wstring& text)
    {
        StoreRaw(name, REG_SZ, text.c_str(), static_cast<DWORD>((text.size() + 1) * sizeof(wchar_t)));
    }

    static std::wstring StoredText(const std::wstring& name)
    {
        DWORD type = REG_NONE;
        const std::vector<BYTE> bytes = StoredBytes(name, type);
        std::wstring text(bytes.size() / sizeof(wchar_t), L'\0');
        if (!text.empty())
            std::memcpy(&text[0], bytes.data(), text.size() * sizeof(wchar_t));
        return text.substr(0, text.find(L'\0'));
    }

    // What the main dialog's save and the options store between them, and the clock its place.
    static void SaveAll(const settings::Settings& s)
    {
        settings::SaveGrid(s.grid);
        settings::SaveCalendar(s.calendar);
        settings::SaveOptions(s);
        settings::SaveClock(s.clock);
    }

    static settings::Settings LoadAll(int32_t clockX = -7, int32_t clockY = -9)
    {
        return settings::Load({kFolder, clockX, clockY});
    }

    bool m_hadKey = false;
};

// Away from every default, at the edges of each type where it has them.
settings::Settings Unusual()
{
    settings::Settings s;
    s.grid = {20, 3, true, true, L"D:\\Photos, old\\"};
    s.calendar.fontName = std::wstring(260, L'f');
    s.calendar.textSize = -12;
    s.calendar.textColor = 0xFFFFFFFFu;
    s.calendar.backColor = 0x00123456u;
    s.calendar.transparency = 255;
    s.calendar.transparentBack = true;
    s.calendar.weekStartsOnSunday = true;
    s.calendar.enabled = true;
    s.calendar.startX = 0xFFFFFFF0u;
    s.calendar.startY = 0x80000000u;
    s.startup = {false, false, true, true, 1441, false, false};
    s.hotkeys = {0x0627, 0x0625, 0xFFFFFFFFu, 0x0148};
    s.display = {true, false, true};
    s.clock = {true, INT32_MIN, INT32_MAX};
    s.update.checkAtStart = true;
    s.language = L"fr";
    s.excludedPrograms = std::wstring(300, L'x') + L".exe;game.exe";
    return s;
}

TEST_F(SettingsStoreTest, FreshProfileGivesTheDefaults)
{
    settings::Settings expected;
    expected.grid.lastPath = kFolder;
    expected.startup.firstRun = true;
    expected.clock.x = -7;
    expected.clock.y = -9;
    EXPECT_EQ(Describe(LoadAll()), Describe(expected));
    EXPECT_EQ(expected.calendar.fontName, L"Monotype Corsiva");
    EXPECT_TRUE(settings::LoadQueue().empty());
    EXPECT_EQ(settings::LoadCurrentImage(), 0);
    EXPECT_EQ(settings::LoadLanguage(), L"");
    EXPECT_FALSE(settings::LoadMakeTranslation());
    EXPECT_FALSE(Exists(config::kConfigurationKey)) << "loading writes nothing";
}

TEST_F(SettingsStoreTest, SettingsRoundTrip)
{
    const settings::Settings saved = Unusual();
    SaveAll(saved);
    EXPECT_EQ(Describe(LoadAll()), Describe(saved));
    // Saved again over itself, nothing changes.
    SaveAll(LoadAll());
    EXPECT_EQ(Describe(LoadAll()), Describe(saved));
}

TEST_F(SettingsStoreTest, EveryValueHasItsStoredForm)
{
    SaveAll(Unusual());
    settings::SaveLanguage(L"fr");
    settings::SaveCurrentImage(5);
    settings::SaveSystemMenuText(151, L"Tray me");
    struct Case {
        const wchar_t* name;
        DWORD type;
        size_t bytes;
    };
    const std::wstring font(260, L'f');
    const Case cases[] = {
        {L"NbRows", REG_DWORD, 4}, {L"NbCols", REG_DWORD, 4}, {L"Randomize", REG_DWORD, 4},
        {L"LastPath", REG_SZ, 2 * (15 + 1)}, {L"Font Name", REG_SZ, 2 * (260 + 1)}, {L"Text Size", REG_DWORD, 4},
        {L"Text Color", REG_DWORD, 4}, {L"Back Ground Color", REG_DWORD, 4}, {L"Transparency", REG_DWORD, 4},
        {L"BackgroundTransparency", REG_DWORD, 4}, {L"WeekStartOnSunday", REG_DWORD, 4},
        {L"EnableCalendar", REG_DWORD, 4}, {L"StartX", REG_DWORD, 4}, {L"StartY", REG_DWORD, 4},
        {L"RunAtStartup", REG_DWORD, 4}, {L"ThisOrAllUsers", REG_DWORD, 4}, {L"ExitAfter", REG_DWORD, 4},
        {L"UseTimer", REG_DWORD, 4}, {L"TimerMinutes", REG_DWORD, 4}, {L"DisplayVisible", REG_DWORD, 4},
        {L"DisplayMonitor", REG_DWORD, 4}, {L"DisplayTrayMe", REG_DWORD, 4}, {L"DisplayClock", REG_DWORD, 4},
        {L"StartXClock", REG_DWORD, 4}, {L"StartYClock", REG_DWORD, 4}, {L"Update", REG_DWORD, 4},
        {L"NoRepeats", REG_DWORD, 4}, {L"HoldUnderFullScreen", REG_DWORD, 4}, {L"HotkeyNext", REG_DWORD, 4},
        {L"HotkeyPrevious", REG_DWORD, 4}, {L"HotkeyHideWindow", REG_DWORD, 4}, {L"HotkeyShowHidden", REG_DWORD, 4},
        {L"Language", REG_SZ, 2 * (2 + 1)}, {L"CurrentImage", REG_DWORD, 4}, {L"T151", REG_SZ, 2 * (7 + 1)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.name));
        DWORD type = REG_NONE;
        const std::vector<BYTE> bytes = StoredBytes(c.name, type);
        EXPECT_EQ(type, c.type);
        EXPECT_EQ(bytes.size(), c.bytes);
        if (c.type == REG_SZ && bytes.size() >= 2) {
            EXPECT_EQ(bytes[bytes.size() - 1], 0);
            EXPECT_EQ(bytes[bytes.size() - 2], 0);
        }
    }
    DWORD type = REG_NONE;
    const std::vector<BYTE> startX = StoredBytes(L"StartX", type);
    ASSERT_EQ(startX.size(), 4u);
    EXPECT_EQ(startX, (std::vector<BYTE>{0xF0, 0xFF, 0xFF, 0xFF})) << "the unsigned field keeps its bits";
}

TEST_F(SettingsStoreTest, QueueRoundTripsAsPathCommaStyle)
{
    const std::vector<settings::QueueEntry> entries = {
        {u"C:\\a,b\\one.jpg", 2}, {u"", 0}, {u"D:\\two.bmp", -5}, {std::u16string(250, u'p') + u".png", 7}};
    settings::SaveQueue(entries);
    EXPECT_EQ(Describe(settings::LoadQueue()), Describe(entries));
    DWORD type = REG_NONE;
    const std::vector<BYTE> count = StoredBytes(L"NumImages", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    EXPECT_EQ(count, (std::vector<BYTE>{4, 0, 0, 0}));
    const std::vector<BYTE> first = StoredBytes(L"0", type);
    const std::wstring expected = L"C:\\a,b\\one.jpg,2";
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    ASSERT_EQ(first.size(), 2 * (expected.size() + 1));
    EXPECT_EQ(std::wstring(reinterpret_cast<const wchar_t*>(first.data())), expected);

    // A shorter queue saved later leaves the old entries beyond its count where they were.
    settings::SaveQueue({{u"E:\\only.jpg", 1}});
    EXPECT_EQ(Describe(settings::LoadQueue()), "[E:\\only.jpg|1]");
    EXPECT_FALSE(StoredBytes(L"3", type).empty());
}

// The registry operations' byte semantics, as each concern's load sees them.
TEST_F(SettingsStoreTest, LoadsTakeTheRawBytesOfWhateverIsStored)
{
    // REG_SZ "1" is the bytes 31 00 00 00: read as a DWORD, 0x31; and it is no first run.
    const wchar_t one[] = L"1";
    StoreRaw(L"RunAtStartup", REG_SZ, one, sizeof(one));
    // Two bytes replace the first two of the default: 1 becomes 0x00000007, and 100 0x00002211.
    const BYTE seven[] = {0x07, 0x00};
    StoreRaw(L"NbRows", REG_BINARY, seven, sizeof(seven));
    const BYTE two[] = {0x11, 0x22};
    StoreRaw(L"StartX", REG_BINARY, two, sizeof(two));
    // More than four bytes leave the default.
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    StoreRaw(L"Text Size", REG_QWORD, eight, sizeof(eight));
    // A string without its terminator reads the same; one with a zero inside ends there.
    const std::wstring bare = L"D:\\Photos\\";
    StoreRaw(L"LastPath", REG_SZ, bare.data(), static_cast<DWORD>(bare.size() * sizeof(wchar_t)));
    const wchar_t inner[] = {L'a', L'b', 0, L'c', L'd'};
    StoreRaw(L"Font Name", REG_SZ, inner, sizeof(inner));
    // Strings are read at their stored size: 261 characters with terminator read whole.
    const std::wstring long261(261, L'k');
    StoreRaw(L"Language", REG_SZ, long261.c_str(), static_cast<DWORD>((long261.size() + 1) * sizeof(wchar_t)));
    // A queue entry without a comma is all style.
    const wchar_t styleOnly[] = L" 3xyz";
    const DWORD count = 1;
    StoreRaw(L"NumImages", REG_DWORD, &count, sizeof(count));
    StoreRaw(L"0", REG_SZ, styleOnly, sizeof(styleOnly));

    const settings::Settings s = settings::Load({kFolder, 0, 0});
    EXPECT_FALSE(s.startup.runAtStartup) << "the raw bytes of \"1\" are 0x31, not 1";
    EXPECT_FALSE(s.startup.firstRun);
    EXPECT_EQ(s.grid.across, 7);
    EXPECT_EQ(s.calendar.startX, 0x00002211u);
    EXPECT_EQ(s.calendar.textSize, 24);
    EXPECT_EQ(s.grid.lastPath, bare);
    EXPECT_EQ(s.calendar.fontName, L"ab");
    EXPECT_EQ(s.language, long261);
    EXPECT_EQ(Describe(settings::LoadQueue()), "[|3]");
}

// Every start composes rows x columns cells per monitor: what the key holds is clamped to 1..20.
TEST_F(SettingsStoreTest, GridIsClampedOnLoad)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes; // empty: no value
        int32_t cells;
    };
    const Case cases[] = {
        {"missing", {}, 1},
        {"1", {1, 0, 0, 0}, 1},
        {"20", {20, 0, 0, 0}, 20},
        {"21", {21, 0, 0, 0}, 20},
        {"10000", {0x10, 0x27, 0, 0}, 20},
        {"0xFFFFFFFF, read signed -1", {0xFF, 0xFF, 0xFF, 0xFF}, 1},
        {"0x80000000", {0, 0, 0, 0x80}, 1},
        {"0", {0, 0, 0, 0}, 1},
        {"one byte 9 over the default 1", {9}, 9},
        {"two bytes 0x2211 over the default 1", {0x11, 0x22}, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, config::kConfigurationKey);
        if (!c.bytes.empty()) {
            StoreRaw(L"NbRows", REG_BINARY, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
            StoreRaw(L"NbCols", REG_DWORD, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        }
        const settings::GridSettings grid = settings::LoadGrid(kFolder);
        EXPECT_EQ(grid.across, c.cells);
        EXPECT_EQ(grid.down, c.cells);
    }
}

// "NumImages" bounds the indexes, not the work: only the entries the key holds are read.
TEST_F(SettingsStoreTest, QueueLoadReadsOnlyTheEntriesTheKeyHolds)
{
    const DWORD huge = 0xFFFFFFFFu;
    StoreRaw(L"NumImages", REG_DWORD, &huge, sizeof(huge));
    StoreText(L"0", L"C:\\first.jpg,2");
    StoreText(L"1", L"C:\\second.jpg,1");
    StoreText(L"4000000000", L"C:\\far.jpg,3");
    // Not names the store writes, so no entries.
    StoreText(L"01", L"C:\\zero-one.jpg,0");
    StoreText(L"+2", L"C:\\plus-two.jpg,0");
    EXPECT_EQ(Describe(settings::LoadQueue()), "[C:\\first.jpg|2][C:\\second.jpg|1][C:\\far.jpg|3]");
}

// A missing entry is left out, so that the save after the load writes back only what was read.
TEST_F(SettingsStoreTest, MissingEntriesAreLeftOutAndNeverWrittenBack)
{
    const DWORD six = 6;
    StoreRaw(L"NumImages", REG_DWORD, &six, sizeof(six));
    StoreText(L"0", L"C:\\zero.jpg,2");
    StoreText(L"2", L"C:\\two.jpg,1");
    StoreText(L"4", L"C:\\four.jpg,3");
    // A stored empty text is an entry that was read: path "" and style 0, as before.
    StoreText(L"5", L"");
    StoreText(L"6", L"C:\\beyond.jpg,0"); // at the count: no entry of the queue
    EXPECT_EQ(Describe(settings::LoadQueue()), "[C:\\zero.jpg|2][C:\\two.jpg|1][C:\\four.jpg|3][|0]");

    settings::SaveQueue(settings::LoadQueue());
    DWORD type = REG_NONE;
    EXPECT_EQ(StoredBytes(L"NumImages", type), (std::vector<BYTE>{4, 0, 0, 0}));
    EXPECT_EQ(StoredText(L"0"), L"C:\\zero.jpg,2");
    EXPECT_EQ(StoredText(L"1"), L"C:\\two.jpg,1");
    EXPECT_EQ(StoredText(L"2"), L"C:\\four.jpg,3");
    EXPECT_EQ(StoredText(L"3"), L",0");
    EXPECT_EQ(Describe(settings::LoadQueue()), "[C:\\zero.jpg|2][C:\\two.jpg|1][C:\\four.jpg|3][|0]");
    EXPECT_EQ(StoredText(L"6"), L"C:\\beyond.jpg,0") << "values beyond the count stay as they were";
}

// Entries are read at their stored size: a legal 259-character path and its style come back whole.
TEST_F(SettingsStoreTest, LongEntriesComeBackWhole)
{
    const std::u16string longest = u"C:\\" + std::u16string(252, u'p') + u".jpg";
    ASSERT_EQ(longest.size(), 259u);
    const std::vector<settings::QueueEntry> entries = {
        {longest, 3}, {longest, INT32_MIN}, {u"D:\\" + std::u16string(4000, u'q') + u".png", 2}};
    settings::SaveQueue(entries);
    EXPECT_EQ(Describe(settings::LoadQueue()), Describe(entries));
}

// "RunAtStartup" tells a first run only while it reads as the marker 2.
TEST_F(SettingsStoreTest, FirstRunIsTheMarkerOrNothing)
{
    struct Case {
        const char* name;
        std::vector<BYTE> bytes; // empty: no value
        bool runAtStartup;       // the number read is exactly 1
        bool firstRun;
    };
    const Case cases[] = {
        {"missing", {}, true, true},
        {"stored 2", {2, 0, 0, 0}, false, true},
        {"stored 1", {1, 0, 0, 0}, true, false},
        {"stored 0", {0, 0, 0, 0}, false, false},
        // One byte 2 over each default: 1 -> 2, and over the marker 2 -> 2.
        {"one byte 2", {2}, false, true},
        // One byte 1: 1 over the default 1, but 1 over the marker too: no first run.
        {"one byte 1", {1}, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RegDeleteTreeW(HKEY_CURRENT_USER, config::kConfigurationKey);
        if (!c.bytes.empty())
            StoreRaw(L"RunAtStartup", REG_BINARY, c.bytes.data(), static_cast<DWORD>(c.bytes.size()));
        const settings::StartupSettings startup = settings::LoadStartup();
        EXPECT_EQ(startup.runAtStartup, c.runAtStartup);
        EXPECT_EQ(startup.firstRun, c.firstRun);
    }
}

} // namespace

// Stored flags are read by the rule their users always applied: most are on at exactly 1, the
// calendar's background key and its Sunday start at any number but 0.
TEST_F(SettingsStoreTest, FlagsReadByTheirRule)
{
    struct Case {
        const wchar_t* value;
        int32_t stored;
        bool on;
    };
    const Case cases[] = {
        {L"EnableCalendar", 1, true},         {L"EnableCalendar", 2, false},
        {L"Randomize", 2, false},             {L"DisplayTrayMe", -1, false},
        {L"ThisOrAllUsers", 0, false},        {L"ThisOrAllUsers", 5, false},
        {L"BackgroundTransparency", 2, true}, {L"WeekStartOnSunday", -1, true},
        {L"WeekStartOnSunday", 0, false},
        {L"NoRepeats", 1, true},              {L"NoRepeats", 2, false},
        {L"HoldUnderFullScreen", 0, false},   {L"HoldUnderFullScreen", 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(Narrow(c.value) + " " + std::to_string(c.stored));
        StoreRaw(c.value, REG_DWORD, &c.stored, sizeof(c.stored));
        const settings::Settings s = LoadAll();
        const std::wstring name = c.value;
        const bool read = name == L"EnableCalendar"           ? s.calendar.enabled
                          : name == L"Randomize"              ? s.grid.randomize
                          : name == L"DisplayTrayMe"          ? s.display.trayMe
                          : name == L"ThisOrAllUsers"         ? s.startup.forThisUser
                          : name == L"BackgroundTransparency" ? s.calendar.transparentBack
                          : name == L"NoRepeats"              ? s.grid.noRepeats
                          : name == L"HoldUnderFullScreen"    ? s.startup.holdUnderFullScreen
                                                              : s.calendar.weekStartsOnSunday;
        EXPECT_EQ(read, c.on);
        RegDeleteKeyValueW(HKEY_CURRENT_USER, config::kConfigurationKey, c.value);
    }
}

namespace {

// What the options' OK told the running program, call by call.
class RecordingTargets : public app::SettingsTargets {
public:
    std::vector<std::string> calls;
    void ShowClock(bool shown) override { calls.push_back("ShowClock " + std::to_string(shown)); }
    void UseLanguage(const std::wstring& language) override { calls.push_back("UseLanguage " + Narrow(language)); }
    void FollowMenuvaneItems(const settings::DisplaySettings& d) override
    {
        calls.push_back("FollowMenuvaneItems " + std::to_string(d.visible) + std::to_string(d.monitor) +
                        std::to_string(d.trayMe));
    }
    void AnnounceExcludedPrograms() override { calls.push_back("AnnounceExcludedPrograms"); }
    void RestartRotation(const settings::StartupSettings& s) override
    {
        calls.push_back("RestartRotation " + std::to_string(s.timerMinutes));
    }
    settings::HotkeySettings UseHotkeys(const settings::HotkeySettings& hotkeys) override
    {
        calls.push_back("UseHotkeys");
        return hotkeys;
    }
};

// Plays the user inside the options dialog's modal loop: ticks the given boxes, then OK or Cancel.
struct OptionsUser {
    static inline std::vector<int> s_toggle;
    static inline int s_button = IDOK;
    static inline bool s_done = false;

    static BOOL CALLBACK FindOptions(HWND window, LPARAM found)
    {
        if (GetDlgItem(window, IDC_DISPLAY_CLOCK) && GetDlgItem(window, IDC_DISPLAY_TRAY_ME)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK Act(HWND, UINT, UINT_PTR timer, DWORD)
    {
        HWND options = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), FindOptions, reinterpret_cast<LPARAM>(&options));
        if (!options || s_done)
            return;
        s_done = true;
        KillTimer(nullptr, timer);
        for (int id : s_toggle) {
            const LRESULT state = SendDlgItemMessageW(options, id, BM_GETCHECK, 0, 0);
            SendDlgItemMessageW(options, id, BM_SETCHECK, state == BST_CHECKED ? BST_UNCHECKED : BST_CHECKED, 0);
        }
        SendMessageW(options, WM_COMMAND, MAKEWPARAM(s_button, BN_CLICKED),
                     reinterpret_cast<LPARAM>(GetDlgItem(options, s_button)));
    }
    // Runs the options command over a hidden owner, the user acting once the dialog is there.
    static bool Run(settings::Settings& saved, settings::Settings& draft, app::SettingsTargets& targets,
                    std::vector<int> toggle, int button)
    {
        s_toggle = std::move(toggle);
        s_button = button;
        s_done = false;
        HWND owner = CreateWindowExW(WS_EX_TOOLWINDOW, L"STATIC", L"Owner", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                                     GetModuleHandleW(nullptr), nullptr);
        const UINT_PTR timer = SetTimer(nullptr, 0, 20, Act);
        const bool stored = app::RunOptions(owner, saved, draft, targets).has_value();
        if (!s_done)
            KillTimer(nullptr, timer);
        DestroyWindow(owner);
        return stored;
    }
};

} // namespace

// The options edit a copy of the saved settings: OK stores every concern they show and tells only
// the parts whose concern changed; the draft keeps its own pending edits; Cancel does nothing.
TEST_F(SettingsStoreTest, OptionsPathStoresTheChoiceAndReachesOnlyTheChangedParts)
{
    settings::Settings seeded = Unusual();
    seeded.clock.shown = false;
    seeded.display = {false, false, false};
    seeded.startup.runAtStartup = false; // the Run entries are only deleted
    // The dialog lets "exit after" and the timer exclude each other; these came in consistent.
    seeded.startup.exitAfter = false;
    seeded.startup.useTimer = true;
    seeded.startup.timerMinutes = 90;
    seeded.language = L"en";             // what the dialog's list selects without language files
    seeded.hotkeys.hideActiveWindow = 0x0441; // what a hotkey control can hold: a key and its flags
    SaveAll(seeded);
    settings::Settings saved = LoadAll();
    settings::Settings draft = saved;
    draft.grid.across = 5; // an edit of the main dialog, not saved

    RecordingTargets targets;
    ASSERT_TRUE(OptionsUser::Run(saved, draft, targets, {IDC_DISPLAY_CLOCK, IDC_DISPLAY_TRAY_ME}, IDOK));
    ASSERT_TRUE(OptionsUser::s_done) << "the options dialog never came up";
    EXPECT_EQ(targets.calls, (std::vector<std::string>{"FollowMenuvaneItems 001", "ShowClock 1"}));
    EXPECT_TRUE(saved.clock.shown);
    EXPECT_TRUE(saved.display.trayMe);
    EXPECT_EQ(Describe(LoadAll()), Describe(saved)) << "what the program runs on is what is stored";
    EXPECT_EQ(draft.grid.across, 5) << "the main dialog's pending edit stays";
    EXPECT_EQ(saved.grid.across, seeded.grid.across);
    EXPECT_TRUE(draft.clock.shown && draft.display.trayMe) << "the controls' settings follow the options";

    const settings::Settings before = saved;
    targets.calls.clear();
    EXPECT_FALSE(OptionsUser::Run(saved, draft, targets, {IDC_DISPLAY_CLOCK}, IDCANCEL));
    EXPECT_TRUE(targets.calls.empty());
    EXPECT_EQ(Describe(saved), Describe(before));
    EXPECT_EQ(Describe(LoadAll()), Describe(before));
}
