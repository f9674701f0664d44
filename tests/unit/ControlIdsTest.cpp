// The harnesses' copy of the program's resource ids (tests/e2e/ControlIds.h) against the
// program's own header, id by id.
#include <gtest/gtest.h>

#include "resources/ResourceIds.h"
#include "tests/e2e/ControlIds.h"
#include "wallpaper/picture/DecoderCalls.h"

namespace {

struct SameId {
    const char* harnessName;
    long harness;
    long resource;
};

TEST(ControlIds, EveryHarnessIdIsTheProgramsIdOfTheSameControl)
{
    const SameId ids[] = {
        {"main_dialog::kPositionX", static_cast<long>(ids::main_dialog::kPositionX), IDC_START_X},
        {"main_dialog::kPositionY", static_cast<long>(ids::main_dialog::kPositionY), IDC_START_Y},
        {"main_dialog::kFolderList", static_cast<long>(ids::main_dialog::kFolderList), IDC_FOLDER_LIST},
        {"main_dialog::kQueuedPreview", static_cast<long>(ids::main_dialog::kQueuedPreview), IDC_QUEUE_PREVIEW},
        {"main_dialog::kFontButton", static_cast<long>(ids::main_dialog::kFontButton), IDC_FONT_BUTTON},
        {"main_dialog::kQueueImages", static_cast<long>(ids::main_dialog::kQueueImages), IDC_QUEUE_IMAGES},
        {"main_dialog::kColourButton", static_cast<long>(ids::main_dialog::kColourButton), IDC_BACK_COLOR_BUTTON},
        {"main_dialog::kFolderPreview", static_cast<long>(ids::main_dialog::kFolderPreview), IDC_FOLDER_PREVIEW},
        {"main_dialog::kQueueList", static_cast<long>(ids::main_dialog::kQueueList), IDC_QUEUE_LIST},
        {"main_dialog::kFontSample", static_cast<long>(ids::main_dialog::kFontSample), IDC_FONT_SAMPLE},
        {"main_dialog::kApply", static_cast<long>(ids::main_dialog::kApply), IDC_APPLY},
        {"main_dialog::kPlacement", static_cast<long>(ids::main_dialog::kPlacement), IDC_PLACEMENT},
        {"main_dialog::kQueuedWidth", static_cast<long>(ids::main_dialog::kQueuedWidth), IDC_QUEUE_WIDTH},
        {"main_dialog::kQueuedHeight", static_cast<long>(ids::main_dialog::kQueuedHeight), IDC_QUEUE_HEIGHT},
        {"main_dialog::kResolution", static_cast<long>(ids::main_dialog::kResolution), IDC_RESOLUTION},
        {"main_dialog::kColourDepth", static_cast<long>(ids::main_dialog::kColourDepth), IDC_COLOR_DEPTH},
        {"main_dialog::kQueuedType", static_cast<long>(ids::main_dialog::kQueuedType), IDC_QUEUE_TYPE},
        {"main_dialog::kTransparency", static_cast<long>(ids::main_dialog::kTransparency), IDC_TRANSPARENCY},
        {"main_dialog::kDeleteAll", static_cast<long>(ids::main_dialog::kDeleteAll), IDC_DELETE_ALL},
        {"main_dialog::kRandomize", static_cast<long>(ids::main_dialog::kRandomize), IDC_RANDOMIZE},
        {"main_dialog::kTransparentBackground", static_cast<long>(ids::main_dialog::kTransparentBackground), IDC_TRANSPARENT_BACK},
        {"main_dialog::kDeleteSelected", static_cast<long>(ids::main_dialog::kDeleteSelected), IDC_DELETE_SELECTED},
        {"main_dialog::kMoveUp", static_cast<long>(ids::main_dialog::kMoveUp), IDC_MOVE_UP},
        {"main_dialog::kMoveDown", static_cast<long>(ids::main_dialog::kMoveDown), IDC_MOVE_DOWN},
        {"main_dialog::kCancel", static_cast<long>(ids::main_dialog::kCancel), IDC_CANCEL},
        {"main_dialog::kShowDesktop", static_cast<long>(ids::main_dialog::kShowDesktop), IDC_SHOW_DESKTOP},
        {"main_dialog::kSetCurrent", static_cast<long>(ids::main_dialog::kSetCurrent), IDC_SET_CURRENT},
        {"main_dialog::kMainMarker", static_cast<long>(ids::main_dialog::kMainMarker), IDC_WALLPAPER_GROUP},
        {"main_dialog::kFolderTree", static_cast<long>(ids::main_dialog::kFolderTree), IDC_FOLDER_TREE},
        {"main_dialog::kFolderWidth", static_cast<long>(ids::main_dialog::kFolderWidth), IDC_FOLDER_WIDTH},
        {"main_dialog::kFolderHeight", static_cast<long>(ids::main_dialog::kFolderHeight), IDC_FOLDER_HEIGHT},
        {"main_dialog::kFolderType", static_cast<long>(ids::main_dialog::kFolderType), IDC_FOLDER_TYPE},
        {"main_dialog::kEnableCalendar", static_cast<long>(ids::main_dialog::kEnableCalendar), IDC_CALENDAR_ENABLE},
        {"main_dialog::kRows", static_cast<long>(ids::main_dialog::kRows), IDC_ROWS},
        {"main_dialog::kRowsUpDown", static_cast<long>(ids::main_dialog::kRowsUpDown), IDC_ROWS_SPIN},
        {"main_dialog::kColsUpDown", static_cast<long>(ids::main_dialog::kColsUpDown), IDC_COLS_SPIN},
        {"main_dialog::kCols", static_cast<long>(ids::main_dialog::kCols), IDC_COLS},
        {"main_dialog::kWeekStartsOnSunday", static_cast<long>(ids::main_dialog::kWeekStartsOnSunday), IDC_WEEK_STARTS_SUNDAY},
        {"options_dialog::kRunAtStartup", static_cast<long>(ids::options_dialog::kRunAtStartup), IDC_RUN_AT_STARTUP},
        {"options_dialog::kChangeEvery", static_cast<long>(ids::options_dialog::kChangeEvery), IDC_CHANGE_EVERY},
        {"options_dialog::kMinutes", static_cast<long>(ids::options_dialog::kMinutes), IDC_MINUTES},
        {"options_dialog::kCheckUpdate", static_cast<long>(ids::options_dialog::kCheckUpdate), IDC_CHECK_UPDATE},
        {"options_dialog::kDisplayClock", static_cast<long>(ids::options_dialog::kDisplayClock), IDC_DISPLAY_CLOCK},
        {"options_dialog::kDisplayVisible", static_cast<long>(ids::options_dialog::kDisplayVisible), IDC_DISPLAY_VISIBLE},
        {"options_dialog::kThisUser", static_cast<long>(ids::options_dialog::kThisUser), IDC_THIS_USER},
        {"options_dialog::kAllUsers", static_cast<long>(ids::options_dialog::kAllUsers), IDC_ALL_USERS},
        {"options_dialog::kDisplayMonitor", static_cast<long>(ids::options_dialog::kDisplayMonitor), IDC_DISPLAY_MONITOR},
        {"options_dialog::kDisplayTrayMe", static_cast<long>(ids::options_dialog::kDisplayTrayMe), IDC_DISPLAY_TRAY_ME},
        {"options_dialog::kHours", static_cast<long>(ids::options_dialog::kHours), IDC_HOURS},
        {"options_dialog::kHoursSpin", static_cast<long>(ids::options_dialog::kHoursSpin), IDC_HOURS_SPIN},
        {"options_dialog::kMinutesSpin", static_cast<long>(ids::options_dialog::kMinutesSpin), IDC_MINUTES_SPIN},
        {"options_dialog::kExitAfter", static_cast<long>(ids::options_dialog::kExitAfter), IDC_EXIT_AFTER},
        {"options_dialog::kLanguage", static_cast<long>(ids::options_dialog::kLanguage), IDC_LANGUAGE},
        {"options_dialog::kRetryUnreadable", static_cast<long>(ids::options_dialog::kRetryUnreadable), IDC_RETRY_UNREADABLE},
        {"options_dialog::kHoldUnderFullScreen", static_cast<long>(ids::options_dialog::kHoldUnderFullScreen),
         IDC_HOLD_UNDER_FULL_SCREEN},
        {"options_dialog::kHotkeyNext", static_cast<long>(ids::options_dialog::kHotkeyNext), IDC_HOTKEY_NEXT},
        {"options_dialog::kHotkeyPrevious", static_cast<long>(ids::options_dialog::kHotkeyPrevious), IDC_HOTKEY_PREVIOUS},
        {"options_dialog::kHotkeyHide", static_cast<long>(ids::options_dialog::kHotkeyHide), IDC_HOTKEY_HIDE},
        {"options_dialog::kHotkeyShow", static_cast<long>(ids::options_dialog::kHotkeyShow), IDC_HOTKEY_SHOW},
        {"main_dialog::kNoRepeats", static_cast<long>(ids::main_dialog::kNoRepeats), IDC_NO_REPEATS},
        {"tray_menu::kNextImage", static_cast<long>(ids::tray_menu::kNextImage), ID_TRAY_NEXT_IMAGE},
        {"tray_menu::kExit", static_cast<long>(ids::tray_menu::kExit), ID_TRAY_EXIT},
        {"tray_menu::kConfigure", static_cast<long>(ids::tray_menu::kConfigure), ID_TRAY_CONFIGURE},
        {"tray_menu::kOptions", static_cast<long>(ids::tray_menu::kOptions), ID_TRAY_OPTIONS},
        {"tray_menu::kShowHiddenWindows", static_cast<long>(ids::tray_menu::kShowHiddenWindows), ID_TRAY_SHOW_HIDDEN},
        {"tray_menu::kPreviousImage", static_cast<long>(ids::tray_menu::kPreviousImage), ID_TRAY_PREVIOUS_IMAGE},
    };
    for (const SameId& id : ids)
        EXPECT_EQ(id.harness, id.resource) << id.harnessName;
}

TEST(ControlIds, TheHarnessAsksForDecoderCallsByTheProgramsName)
{
    EXPECT_STREQ(ids::kDecoderCallsMessage, picture::kDecoderCallsMessage);
}

} // namespace
