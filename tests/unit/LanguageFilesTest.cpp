// The shipped language files hold an entry for every key the program looks up.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "resources/ResourceIds.h"

#ifndef QUILLON_SOURCE_DIR
#error "the test needs the source folder"
#endif

namespace {

// Collects the key=value lines of the [Translation] section. A file that cannot be opened gives an
// empty map, which the test refuses before it looks up any key. When a key occurs twice, the later
// line wins.
std::map<std::string, std::string> ReadEntries(const std::string& path)
{
    std::ifstream in(path);
    std::map<std::string, std::string> entries;
    std::string line;
    bool inSection = false;
    while (std::getline(in, line)) {
        // On platforms that do not translate line ends, getline leaves the '\r' of a CR LF file.
        // It would keep the heading from matching and end up in every value.
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Any other heading switches collecting off again, so entries of other sections do not
            // count as translations.
            inSection = line == "[Translation]";
            continue;
        }
        const size_t equals = line.find('=');
        // The first '=' separates, so a value may contain more of them. Nothing is trimmed: blanks
        // around the '=' become part of the key or the value.
        if (inSection && equals != std::string::npos)
            entries[line.substr(0, equals)] = line.substr(equals + 1);
    }
    return entries;
}

// Every key a lookup uses: dialog titles and their translated controls, the tray menu and every
// string of the string table.
std::vector<std::string> LookedUpKeys()
{
    const int ids[] = {
        IDD_BRINDLE_DIALOG, IDC_QUEUE_IMAGES, IDC_RESOLUTION_LABEL, IDC_COLOR_DEPTH_LABEL, IDC_QUEUE_INFO_GROUP,
        IDC_QUEUE_WIDTH, IDC_QUEUE_HEIGHT, IDC_FOLDER_INFO_GROUP, IDC_FOLDER_WIDTH, IDC_FOLDER_HEIGHT,
        IDC_QUEUED_LABEL, IDC_QUEUE_TYPE, IDC_FOLDER_TYPE, IDC_POSITION_LABEL, IDC_RANDOMIZE, IDC_ROWS_LABEL,
        IDC_COLS_LABEL, IDC_SET_CURRENT, IDC_DELETE_SELECTED, IDC_DELETE_ALL, IDC_WALLPAPER_GROUP,
        IDC_CALENDAR_GROUP, IDC_CALENDAR_ENABLE, IDC_START_X_LABEL, IDC_START_Y_LABEL, IDC_FONT_LABEL, IDC_COLOR_LABEL,
        IDC_TRANSPARENCY_LABEL, IDC_TRANSPARENT_BACK, IDC_WEEK_STARTS_SUNDAY, 1, IDC_CANCEL, IDC_APPLY,
        IDD_OPTIONS_DIALOG, IDC_RUN_AT_STARTUP, IDC_THIS_USER, IDC_ALL_USERS, IDC_EXIT_AFTER, IDC_CHANGE_EVERY,
        IDC_HOURS_LABEL, IDC_MINUTES_LABEL, IDC_CHECK_UPDATE, IDC_DISPLAY_CLOCK, IDC_DISPLAY_VISIBLE,
        IDC_DISPLAY_MONITOR, IDC_DISPLAY_TRAY_ME, 2, IDC_LANGUAGE_LABEL, IDC_EXCLUDED_PROGRAMS,
        IDD_EXCLUDED_PROGRAMS, IDC_EXCLUDED_LABEL, IDS_EXCLUDED_INVALID, IDC_RETRY_UNREADABLE,
        ID_TRAY_CONFIGURE, ID_TRAY_NEXT_IMAGE, ID_TRAY_OPTIONS, ID_TRAY_EXIT,
    };
    std::vector<std::string> keys;
    // The files use the id in decimal as the key.
    for (int id : ids)
        keys.push_back(std::to_string(id));
    // This key is not a plain number, so it cannot come from the list of ids and is added as text.
    keys.push_back("110I0J0");
    // Both ranges include their last id and take for granted that the ids between are in use. A
    // new string must fall inside a range or be added to the list further down, or its translation
    // goes unchecked.
    for (int id = IDS_NO_UPDATE; id <= IDS_UPDATE_AVAILABLE; ++id)
        keys.push_back(std::to_string(id));
    for (int id = IDS_UPDATED; id <= IDS_DAY_NAMES; ++id) {
        // A gap inside the range; without the exception the test would demand a translation for an
        // id that is not used.
        if (id != 161) // no string has this id
            keys.push_back(std::to_string(id));
    }
    for (int id : {IDS_FILL, IDS_PICTURE_UNREADABLE, IDS_UPDATE_NOT_INSTALLED, IDS_ENTER_GRID_CELLS, IDS_PATH_TOO_LONG,
                   IDS_UPDATE_BY_PACKAGE_MANAGER})
        keys.push_back(std::to_string(id));
    return keys;
}

// Counts commas and adds one, so "a,b,c" gives 3. An empty list gives 1, and an empty name between
// two commas is counted too.
size_t CountNames(const std::string& list)
{
    size_t names = 1;
    for (char c : list)
        names += c == ',';
    return names;
}

TEST(LanguageFiles, EveryLookedUpKeyIsTranslated)
{
    for (const char* language : {"fr", "de"}) {
        // Adds the language to each failure message, since the keys are the same for both files.
        SCOPED_TRACE(language);
        const auto entries = ReadEntries(std::string(QUILLON_SOURCE_DIR) + "/resources/lang/" + language + ".ini");
        ASSERT_FALSE(entries.empty());
        for (const std::string& key : LookedUpKeys()) {
            const auto found = entries.find(key);
            // This must stop the test, because the next line reads through the iterator. An empty
            // value does not stop it, so several can be reported in one run.
            ASSERT_NE(found, entries.end()) << "missing key " << key;
            EXPECT_FALSE(found->second.empty()) << "empty key " << key;
        }
        // These entries are comma-separated lists whose length matters: a comma lost or added in
        // translation would shift the names after it. at() throws on a missing key, which
        // GoogleTest reports as a failure.
        EXPECT_EQ(CountNames(entries.at("176")), 7u);
        EXPECT_EQ(CountNames(entries.at("177")), 12u);
        EXPECT_EQ(CountNames(entries.at("181")), 7u);
        // A translation must keep the placeholder of the original text, or the value meant for it
        // would have no place to appear.
        EXPECT_NE(entries.at("180").find("%d"), std::string::npos);
        EXPECT_NE(entries.at("107").find("%s"), std::string::npos);
    }
}

} // namespace
