// The settings' route: which concerns a change touches, which running parts it reaches, and
// which of the two settings an application uses.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "app/SettingsRoute.h"
#include "settings/SettingsChanges.h"

namespace {

class Recorder : public app::SettingsTargets {
public:
    std::vector<std::string> calls;
    void ShowClock(bool shown) override { calls.push_back(shown ? "clock shown" : "clock hidden"); }
    void UseLanguage(const std::wstring& language) override
    {
        calls.push_back("language " + std::string(language.begin(), language.end()));
    }
    void FollowMenuvaneItems(const settings::DisplaySettings& display) override
    {
        calls.push_back(display.AnyItem() ? "menuvane on" : "menuvane off");
    }
    void AnnounceExcludedPrograms() override { calls.push_back("excluded announced"); }
    void RestartRotation(const settings::StartupSettings& startup) override
    {
        calls.push_back("rotation " + std::to_string(startup.useTimer) + "/" + std::to_string(startup.timerMinutes));
    }
    // Takes every hotkey but 0x0341 (Ctrl+A), which "another program" holds.
    settings::HotkeySettings UseHotkeys(const settings::HotkeySettings& hotkeys) override
    {
        calls.push_back("hotkeys " + std::to_string(hotkeys.nextWallpaper) + "/" +
                        std::to_string(hotkeys.previousWallpaper));
        settings::HotkeySettings taken = hotkeys;
        for (uint32_t* key : {&taken.nextWallpaper, &taken.previousWallpaper, &taken.hideActiveWindow,
                              &taken.showHiddenWindows})
            if (*key == 0x0241)
                *key = 0;
        return taken;
    }
};

// The concern flags that are set, by name.
std::vector<std::string> Named(const settings::ChangedConcerns& c)
{
    std::vector<std::string> names;
    const std::pair<bool, const char*> flags[] = {
        {c.grid, "grid"},         {c.calendar, "calendar"},   {c.runAtStartup, "runAtStartup"},
        {c.exitAfter, "exitAfter"}, {c.rotation, "rotation"}, {c.holding, "holding"}, {c.display, "display"},
        {c.clockShown, "clockShown"}, {c.clockPosition, "clockPosition"}, {c.update, "update"}, {c.hotkeys, "hotkeys"},
        {c.language, "language"}, {c.excludedPrograms, "excludedPrograms"},
    };
    for (const auto& [set, name] : flags)
        if (set)
            names.push_back(name);
    return names;
}

TEST(SettingsRoute, EachEditReachesItsConcernAndItsPartOnly)
{
    struct Case {
        const char* name;
        std::function<void(settings::Settings&)> edit;
        std::vector<std::string> concerns;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"nothing", [](settings::Settings&) {}, {}, {}},
        {"cells across", [](settings::Settings& s) { s.grid.across = 3; }, {"grid"}, {}},
        {"last folder", [](settings::Settings& s) { s.grid.lastPath = L"D:\\"; }, {"grid"}, {}},
        {"calendar colour", [](settings::Settings& s) { s.calendar.backColor = 1; }, {"calendar"}, {}},
        {"calendar key", [](settings::Settings& s) { s.calendar.transparentBack = true; }, {"calendar"}, {}},
        {"run entry hive", [](settings::Settings& s) { s.startup.forThisUser = false; }, {"runAtStartup"}, {}},
        {"exit after", [](settings::Settings& s) { s.startup.exitAfter = true; }, {"exitAfter"}, {}},
        {"timer on", [](settings::Settings& s) { s.startup.useTimer = true; }, {"rotation"}, {"rotation 1/0"}},
        {"period", [](settings::Settings& s) { s.startup.timerMinutes = 90; }, {"rotation"}, {"rotation 0/90"}},
        {"tray me", [](settings::Settings& s) { s.display.trayMe = true; }, {"display"}, {"menuvane on"}},
        {"clock", [](settings::Settings& s) { s.clock.shown = true; }, {"clockShown"}, {"clock shown"}},
        {"clock moved", [](settings::Settings& s) { s.clock.x = 9; }, {"clockPosition"}, {}},
        {"update", [](settings::Settings& s) { s.update.checkAtStart = true; }, {"update"}, {}},
        {"no repeats", [](settings::Settings& s) { s.grid.noRepeats = true; }, {"grid"}, {}},
        {"hold", [](settings::Settings& s) { s.startup.holdUnderFullScreen = false; }, {"holding"}, {}},
        // Registered before the store, by SettleHotkeys; the change tells nothing more.
        {"hotkey", [](settings::Settings& s) { s.hotkeys.hideActiveWindow = 0x0648; }, {"hotkeys"}, {}},
        {"language", [](settings::Settings& s) { s.language = L"fr"; }, {"language"}, {"language fr"}},
        {"excluded", [](settings::Settings& s) { s.excludedPrograms = L"a.exe"; }, {"excludedPrograms"},
         {"excluded announced"}},
        {"two at once",
         [](settings::Settings& s) {
             s.clock.shown = true;
             s.display.visible = true;
         },
         {"display", "clockShown"},
         {"menuvane on", "clock shown"}},
        {"first run is no concern", [](settings::Settings& s) { s.startup.firstRun = true; }, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const settings::Settings before;
        settings::Settings after = before;
        c.edit(after);
        Recorder recorder;
        const settings::ChangedConcerns changed = app::ApplySettingsChange(before, after, recorder);
        EXPECT_EQ(Named(changed), c.concerns);
        EXPECT_EQ(changed.Any(), !c.concerns.empty());
        EXPECT_EQ(recorder.calls, c.calls);
    }
}

// An application takes the grid and the random mode from what the controls show, the calendar
// from what was saved, and everything else from the saved settings.
TEST(SettingsRoute, ApplicationUsesTheDraftGridAndTheSavedCalendar)
{
    settings::Settings saved;
    saved.grid.lastPath = L"C:\\saved\\";
    saved.calendar.enabled = true;
    saved.calendar.startX = 10;
    saved.startup.exitAfter = true;
    settings::Settings draft = saved;
    draft.grid = {4, 2, true, true, L"C:\\browsing\\"};
    draft.calendar.enabled = false;
    draft.calendar.startX = 500;
    draft.startup.exitAfter = false;

    const settings::Settings shown = app::ApplicationSettings(saved, draft);
    EXPECT_EQ(shown.grid.across, 4);
    EXPECT_EQ(shown.grid.down, 2);
    EXPECT_TRUE(shown.grid.randomize);
    EXPECT_TRUE(shown.grid.noRepeats);
    EXPECT_EQ(shown.grid.lastPath, L"C:\\saved\\");
    EXPECT_TRUE(shown.calendar.enabled);
    EXPECT_EQ(shown.calendar.startX, 10u);
    EXPECT_TRUE(shown.startup.exitAfter);
}

// The hotkeys are registered before the choices are stored, and a refused one is stored unset.
TEST(SettingsRoute, HotkeysAreSettledOnlyWhenChangedAndARefusedOneIsLeftUnset)
{
    struct Case {
        const char* name;
        settings::HotkeySettings chosen;
        std::vector<std::string> calls;
        settings::HotkeySettings settled;
    };
    const Case cases[] = {
        {"unchanged", {}, {}, {}},
        {"one taken", {0x0622, 0, 0, 0}, {"hotkeys 1570/0"}, {0x0622, 0, 0, 0}},
        {"one refused beside one taken", {0x0622, 0x0241, 0, 0}, {"hotkeys 1570/577"}, {0x0622, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const settings::Settings before;
        settings::Settings chosen = before;
        chosen.hotkeys = c.chosen;
        Recorder recorder;
        app::SettleHotkeys(before, chosen, recorder);
        EXPECT_EQ(recorder.calls, c.calls);
        EXPECT_TRUE(chosen.hotkeys == c.settled);
    }
}

TEST(SettingsRoute, OptionsConcernsAloneAreCopied)
{
    settings::Settings chosen;
    chosen.startup.timerMinutes = 5;
    chosen.update.checkAtStart = true;
    chosen.clock = {true, 40, 50};
    chosen.display.monitor = true;
    chosen.language = L"de";
    chosen.excludedPrograms = L"x.exe";
    chosen.hotkeys.previousWallpaper = 0x0325;
    chosen.startup.holdUnderFullScreen = false;
    chosen.grid.across = 7;
    chosen.calendar.textSize = 99;

    settings::Settings target;
    target.clock = {false, 1, 2};
    app::CopyOptionsConcerns(chosen, target);
    settings::Settings expected = chosen;
    expected.grid = settings::GridSettings{};
    expected.calendar = settings::CalendarSettings{};
    expected.clock.x = 1; // the clock's place is the clock's, not the options'
    expected.clock.y = 2;
    EXPECT_FALSE(settings::CompareConcerns(target, expected).Any()) << "differs in the concerns the options do not edit";
}

} // namespace
