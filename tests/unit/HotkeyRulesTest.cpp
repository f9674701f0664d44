// The hotkey control's word as RegisterHotKey takes it, and the shell states that hold a change.
#include <gtest/gtest.h>

#include "app/FullScreenState.h"
#include "app/HotkeyRules.h"

namespace {

// The low byte of the word is the key and the high byte the control's flags, whose bits are
// ordered differently from those of RegisterHotKey. 0x064E has flags 6, CONTROL and ALT, which
// become 2 + 1 = 0x3, with key 0x4E. In 0x0A2E the extended flag 8 is dropped and CONTROL remains.
// 0x10641 is refused for its bit above the low 16, though 0x0641 would be a valid word.
TEST(HotkeyRules, TheControlsWordBecomesModifiersAndKey)
{
    struct Case {
        const char* name;
        uint32_t word;
        bool registered;
        uint32_t modifiers;
        uint32_t key;
    };
    // HOTKEYF_SHIFT 1, CONTROL 2, ALT 4, EXT 8 in the high byte; MOD_ALT 1, CONTROL 2, SHIFT 4.
    const Case cases[] = {
        {"none", 0, false, 0, 0},
        {"modifiers without a key", 0x0600, false, 0, 0},
        {"a key alone", 0x0078, true, 0, 0x78},
        {"Ctrl+Alt+N", 0x064E, true, 0x3, 0x4E},
        {"Shift+F5", 0x0174, true, 0x4, 0x74},
        {"Ctrl+Shift+Alt+Z", 0x075A, true, 0x7, 0x5A},
        {"the extended flag is no modifier", 0x0A2E, true, 0x2, 0x2E},
        {"bits beyond the word", 0x10641, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto registration = app::RegistrationOf(c.word);
        ASSERT_EQ(registration.has_value(), c.registered);
        if (!registration)
            continue;
        EXPECT_EQ(registration->modifiers, c.modifiers);
        EXPECT_EQ(registration->virtualKey, c.key);
    }
}

TEST(HotkeyRules, EachActionHasItsOwnStoredWord)
{
    settings::HotkeySettings hotkeys;
    uint32_t value = 1;
    // HotkeyOf returns a reference into the settings, so each action writes its own number. Two
    // actions sharing a field would leave it with the later number and another field unset. The
    // numbers expected below also fix the order of kHotkeyActions.
    for (app::HotkeyAction action : app::kHotkeyActions)
        app::HotkeyOf(hotkeys, action) = value++;
    EXPECT_EQ(hotkeys.nextWallpaper, 1u);
    EXPECT_EQ(hotkeys.previousWallpaper, 2u);
    EXPECT_EQ(hotkeys.hideActiveWindow, 3u);
    EXPECT_EQ(hotkeys.showHiddenWindows, 4u);
}

TEST(FullScreenRules, BusyDirect3dAndPresentationHoldTheChange)
{
    // QUNS_NOT_PRESENT 1 .. QUNS_APP 7, and values no shell gives.
    const bool holds[] = {false, false, true, true, true, false, false, false, false};
    // The index is the state itself, so 2, 3 and 4 hold the change, while 0 and 8 lie just outside
    // the shell's range.
    for (int state = 0; state < 9; ++state) {
        SCOPED_TRACE(state);
        EXPECT_EQ(app::HoldsWallpaperChanges(state), holds[state]);
    }
    EXPECT_FALSE(app::HoldsWallpaperChanges(-1));
}

} // namespace
