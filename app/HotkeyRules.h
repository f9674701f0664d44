// The hotkeys as the options store them and as the system registers them: the four actions,
// and the hotkey control's word turned into RegisterHotKey's modifiers and key.
#pragma once

#include <cstdint>
#include <optional>

#include "settings/Settings.h"

namespace app {

// The actions a hotkey can start; each is registered on the main dialog under its own id.
enum class HotkeyAction { NextWallpaper = 1, PreviousWallpaper = 2, HideActiveWindow = 3, ShowHiddenWindows = 4 };

inline constexpr HotkeyAction kHotkeyActions[] = {HotkeyAction::NextWallpaper, HotkeyAction::PreviousWallpaper,
                                                  HotkeyAction::HideActiveWindow, HotkeyAction::ShowHiddenWindows};

// The stored word of an action's hotkey.
uint32_t& HotkeyOf(settings::HotkeySettings& hotkeys, HotkeyAction action);
uint32_t HotkeyOf(const settings::HotkeySettings& hotkeys, HotkeyAction action);

// RegisterHotKey's arguments.
struct HotkeyRegistration {
    uint32_t modifiers = 0; // MOD_ALT 1, MOD_CONTROL 2, MOD_SHIFT 4
    uint32_t virtualKey = 0;
};

// The control's word (HKM_GETHOTKEY): the virtual key in the low byte, HOTKEYF_SHIFT 1,
// HOTKEYF_CONTROL 2, HOTKEYF_ALT 4 and HOTKEYF_EXT 8 in the next. Nothing for no key (the
// control's "None"), or for a word with bits beyond those two bytes.
std::optional<HotkeyRegistration> RegistrationOf(uint32_t word);

} // namespace app
