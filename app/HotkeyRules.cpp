// The hotkeys' stored words and their registrations.
#include "app/HotkeyRules.h"

namespace app {
namespace {

constexpr uint32_t kControlShift = 0x01;
constexpr uint32_t kControlControl = 0x02;
constexpr uint32_t kControlAlt = 0x04;
constexpr uint32_t kModAlt = 0x0001;
constexpr uint32_t kModControl = 0x0002;
constexpr uint32_t kModShift = 0x0004;

} // namespace

uint32_t& HotkeyOf(settings::HotkeySettings& hotkeys, HotkeyAction action)
{
    switch (action) {
    case HotkeyAction::PreviousWallpaper:
        return hotkeys.previousWallpaper;
    case HotkeyAction::HideActiveWindow:
        return hotkeys.hideActiveWindow;
    case HotkeyAction::ShowHiddenWindows:
        return hotkeys.showHiddenWindows;
    case HotkeyAction::NextWallpaper:
        break;
    }
    return hotkeys.nextWallpaper;
}

uint32_t HotkeyOf(const settings::HotkeySettings& hotkeys, HotkeyAction action)
{
    return HotkeyOf(const_cast<settings::HotkeySettings&>(hotkeys), action);
}

std::optional<HotkeyRegistration> RegistrationOf(uint32_t word)
{
    const uint32_t key = word & 0xFF;
    const uint32_t flags = (word >> 8) & 0xFF;
    if (key == 0 || (word >> 16) != 0)
        return std::nullopt;
    HotkeyRegistration registration;
    registration.virtualKey = key;
    if (flags & kControlShift)
        registration.modifiers |= kModShift;
    if (flags & kControlControl)
        registration.modifiers |= kModControl;
    if (flags & kControlAlt)
        registration.modifiers |= kModAlt;
    return registration;
}

} // namespace app
