// The folders of the program's code and the folders each may include from besides itself.
#pragma once

namespace folder_rules {

struct FolderRule {
    const char* folder;
    // Folder names separated by blanks.
    const char* mayInclude;
};

// Each subsystem depends only downward, and nothing but app/ includes app/. A line says why its
// folder needs each folder it names.
inline constexpr FolderRule kFolderRules[] = {
    // The window layer and the registry operations: Win32 and the standard library only.
    {"platform", ""},
    // Control and string ids, plain numbers that the .rc and the code loading them share.
    {"resources", ""},
    // The settings store is written over the registry operations.
    {"settings", "platform"},
    // An ANSI library loaded into every hooked program: nothing of Quillon.exe's.
    {"menuvane", "platform"},
    // The language is a setting (settings), the texts come from the language files.
    {"translation", "platform settings"},
    // Its settings; day and month names through the translator; the sheet's string ids.
    {"calendar", "platform settings translation resources"},
    // Its position and face are settings; the window's string ids.
    {"clock", "platform settings resources"},
    // Settings and the stored queue entry (settings); the calendar overlay drawn on the canvas
    // (calendar, whose names are translated).
    {"wallpaper", "platform settings calendar translation"},
    // The choices are settings; the dialogs' ids and texts. The excluded programs are edited in
    // the list format that Menuvane reads in every hooked program, so the format lives with its
    // reader (menuvane/ExclusionList.h), which cannot reach settings/.
    {"options", "platform settings translation resources menuvane"},
    // The server's address and the check at start are settings; the dialog's ids and texts.
    {"updater", "platform settings translation resources"},
    // The application owns and routes every subsystem.
    {"app", "platform settings wallpaper calendar clock translation options updater menuvane resources"},
};

} // namespace folder_rules
