// The resource ids the test harnesses drive the program by, typed once; tests/unit/ControlIdsTest.cpp
// checks each against resources/ResourceIds.h, which the harnesses do not include.
#pragma once

namespace ids {

// The main dialog.
namespace main_dialog {
inline constexpr int kPositionX = 1001;
inline constexpr int kPositionY = 1002;
inline constexpr int kFolderList = 1003;
inline constexpr int kQueuedPreview = 1005;
inline constexpr int kFontButton = 1006;
inline constexpr int kQueueImages = 1008;
inline constexpr int kColourButton = 1009;
inline constexpr int kFolderPreview = 1011;
inline constexpr int kQueueList = 1013;
inline constexpr int kFontSample = 1014;
inline constexpr int kApply = 1015;
inline constexpr int kPlacement = 1016;
inline constexpr int kQueuedWidth = 1017;
inline constexpr int kQueuedHeight = 1018;
inline constexpr int kResolution = 1019;
inline constexpr int kColourDepth = 1020;
inline constexpr int kQueuedType = 1021;
inline constexpr int kTransparency = 1022;
inline constexpr int kDeleteAll = 1023;
inline constexpr int kRandomize = 1024;
inline constexpr int kTransparentBackground = 1026;
inline constexpr int kDeleteSelected = 1034;
inline constexpr int kMoveUp = 1036;
inline constexpr int kMoveDown = 1041;
inline constexpr int kCancel = 1042; // brings the stored values back; does not end the program
inline constexpr int kShowDesktop = 1050;
inline constexpr int kSetCurrent = 1051;
inline constexpr int kMainMarker = 1066; // the "Wallpaper" group, which only the main dialog has
inline constexpr int kFolderTree = 1068;
inline constexpr int kFolderWidth = 1069;
inline constexpr int kFolderHeight = 1070;
inline constexpr int kFolderType = 1071;
inline constexpr int kEnableCalendar = 1073;
inline constexpr int kRows = 1075;
inline constexpr int kRowsUpDown = 1076;
inline constexpr int kColsUpDown = 1077;
inline constexpr int kCols = 1079;
inline constexpr int kWeekStartsOnSunday = 1080;
inline constexpr int kNoRepeats = 1090;
} // namespace main_dialog

// The options dialog.
namespace options_dialog {
inline constexpr int kRunAtStartup = 1025;
inline constexpr int kChangeEvery = 1027;
inline constexpr int kMinutes = 1028;
inline constexpr int kCheckUpdate = 1029;
inline constexpr int kDisplayClock = 1030;
inline constexpr int kDisplayVisible = 1031;
inline constexpr int kThisUser = 1032;
inline constexpr int kAllUsers = 1033;
inline constexpr int kDisplayMonitor = 1035;
inline constexpr int kDisplayTrayMe = 1037;
inline constexpr int kHours = 1044;
inline constexpr int kHoursSpin = 1045;
inline constexpr int kMinutesSpin = 1046;
inline constexpr int kExitAfter = 1067;
inline constexpr int kLanguage = 1310;
inline constexpr int kRetryUnreadable = 1390;
inline constexpr int kHoldUnderFullScreen = 1330;
inline constexpr int kHotkeyNext = 1333;
inline constexpr int kHotkeyPrevious = 1335;
inline constexpr int kHotkeyHide = 1337;
inline constexpr int kHotkeyShow = 1339;
} // namespace options_dialog

// The commands of the tray menu.
namespace tray_menu {
inline constexpr unsigned kNextImage = 111;
inline constexpr unsigned kExit = 113;
inline constexpr unsigned kConfigure = 114;
inline constexpr unsigned kOptions = 117;
inline constexpr unsigned kShowHiddenWindows = 116;
inline constexpr unsigned kPreviousImage = 118;
} // namespace tray_menu

// The registered message the main dialog answers with the number of pictures its process has
// decoded so far.
inline constexpr char kDecoderCallsMessage[] = "Quillon.DecoderCalls";

} // namespace ids
