// Names that other programs share with Menuvane and that are never translated: Quillon's
// configuration key and values, and the registered window messages.
#pragma once

namespace menuvane {

inline constexpr char kConfigurationKey[] = "Software\\Quillon_V1.0\\Quillon\\Configuration";
inline constexpr char kDisplayVisibleValue[] = "DisplayVisible";
inline constexpr char kDisplayMonitorValue[] = "DisplayMonitor";
inline constexpr char kDisplayTrayMeValue[] = "DisplayTrayMe";
// REG_SZ: the programs left without the items (see ExclusionList.h).
inline constexpr wchar_t kExcludeValue[] = L"MenuvaneExclude";
inline constexpr wchar_t kConfigurationKeyW[] = L"Software\\Quillon_V1.0\\Quillon\\Configuration";
// "T%d" of Quillon's string ids 178, 179 and 180.
inline constexpr char kTopmostTextValue[] = "T178";
inline constexpr char kTrayTextValue[] = "T179";
inline constexpr char kMonitorTemplateValue[] = "T180";

// Used until Quillon has published its translated texts; the monitor one is French on purpose,
// as the texts always were.
inline constexpr char kDefaultTopmostText[] = "Always on top";
inline constexpr char kDefaultTrayText[] = "Tray me";
inline constexpr char kDefaultMonitorTemplate[] = "Envoyer vers moniteur %d";

// Windows hands out the same number for a name in every process, so these numbers are the
// menu commands of the items in all of them.
inline constexpr char kTopmostMessageName[] = "OVIK_OVIK_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED2}";
inline constexpr char kTrayMessageName[] = "OVIK_TRAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED4}";
// Followed by the monitor number (from 1) in decimal.
inline constexpr char kDisplayMessageBase[] = "OVIK_DISPLAY_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED3}";
// ClearHook sends this to every top-level window before the hooks go: each process answers it
// by showing its hidden windows again, which nothing could bring back once the hooks are gone.
inline constexpr char kRestoreMessageName[] = "OVIK_RESTORE_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED6}";
// Quillon sends this to every top-level window after it stored a new exclusion list: each
// process reads the list again (and shows what it hid, once it is excluded).
inline constexpr char kExclusionMessageName[] = "OVIK_EXCLUDE_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED7}";
// A copy of Quillon posts this to every top-level window once it removed its hooks: another copy
// that was refused them takes them then.
inline constexpr char kHooksReleasedMessageName[] = "OVIK_RELEASED_MSG-{46A93B29-BA47-48f6-BA80-7F12AF45CED8}";
// The shell's broadcast when it (re)starts and has dropped every icon.
inline constexpr char kTaskbarCreatedMessageName[] = "TaskbarCreated";

// The icon of a hidden window: one per window, so the same id for all.
inline constexpr unsigned kTrayIconId = 5;
// 255, not 256: the count of slots handed out is shared by every process.
inline constexpr long kTraySlotCount = 255;

} // namespace menuvane
