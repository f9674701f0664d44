// The folder rules (FolderRules.h) over every include of the program's code, and the checker
// proved on a planted tree.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/unit/FolderRules.h"

namespace fs = std::filesystem;

namespace {

using Rules = std::map<std::string, std::set<std::string>>;

// Turns the table rows from begin up to, not including, end into a map from folder to the set of
// names it may include. The stream splits mayInclude at whitespace, so any run of blanks separates
// two names and a blank string gives an empty set. Rows that name the same folder add to one set.
Rules RulesOf(const folder_rules::FolderRule* begin, const folder_rules::FolderRule* end)
{
    Rules rules;
    for (const folder_rules::FolderRule* rule = begin; rule != end; ++rule) {
        std::istringstream names(rule->mayInclude);
        // The subscript creates the entry even when the row lists no names. A folder that may
        // include nothing but itself is thus still a key, and CheckIncludes still walks it.
        std::set<std::string>& allowed = rules[rule->folder];
        for (std::string name; names >> name;)
            allowed.insert(name);
    }
    return rules;
}

const Rules& ProgramRules()
{
    // Built on the first call and shared by all later ones, so the returned reference stays valid
    // for the whole run.
    static const Rules rules =
        RulesOf(std::begin(folder_rules::kFolderRules), std::end(folder_rules::kFolderRules));
    return rules;
}

// One broken edge. For an include with a folder, `to` is that folder; for a bare name not found
// beside its includer, it is the name itself, as in "updater -> ResourceIds.h".
struct ForbiddenInclude {
    std::string file; // relative to the root, with '/'
    int line;
    std::string from;
    std::string to; // the folder reached, or the bare name that reached outside
};

// GoogleTest picks this up to print the records when a comparison of two lists fails, and the tree
// test streams it into its own failures. A record reads as "settings/SettingsStore.h:4: settings
// -> app".
std::ostream& operator<<(std::ostream& out, const ForbiddenInclude& f)
{
    return out << f.file << ":" << f.line << ": " << f.from << " -> " << f.to;
}

// EXPECT_EQ on two vectors of records needs this to compare them element by element.
bool operator==(const ForbiddenInclude& a, const ForbiddenInclude& b)
{
    return a.file == b.file && a.line == b.line && a.from == b.from && a.to == b.to;
}

// The counts travel with the findings because an empty list of forbidden includes looks the same
// whether every include was good or no file was read.
struct IncludeCheck {
    int filesRead = 0;
    int includesRead = 0;
    std::vector<ForbiddenInclude> forbidden;
};

bool IsCode(const fs::path& file)
{
    static const std::set<std::string> kinds = {".h", ".c", ".cpp", ".rc", ".in"};
    return kinds.count(file.extension().string()) != 0;
}

// The quoted name of an `#include "..."` line; false for any other line.
bool QuotedInclude(const std::string& line, std::string& name)
{
    size_t i = line.find_first_not_of(" \t");
    if (i == std::string::npos || line[i] != '#')
        return false;
    // The preprocessor allows blanks on both sides of the '#', so both are skipped and `  #
    // include "app/BrindleDlg.h"` is read like the plain form.
    i = line.find_first_not_of(" \t", i + 1);
    if (i == std::string::npos || line.compare(i, 7, "include") != 0)
        return false;
    i = line.find_first_not_of(" \t", i + 7);
    // Only a quote directly after the word and its blanks goes on. `#include <vector>` ends here,
    // so system headers are neither judged nor counted.
    if (i == std::string::npos || line[i] != '"')
        return false;
    const size_t close = line.find('"', i + 1);
    if (close == std::string::npos)
        return false;
    // Takes what lies between the quotes and ignores the rest of the line. On every false return,
    // name keeps its old value.
    name = line.substr(i + 1, close - i - 1);
    return true;
}

// Every `#include "folder/..."` of the code under each folder of the rules must name the
// folder itself or one it may include. A name without a folder must be a file beside the
// includer (or the .in it is generated from): one found through an include path would pass
// to another folder unnamed.
IncludeCheck CheckIncludes(const fs::path& root, const Rules& rules)
{
    IncludeCheck check;
    // Only folders with a row are walked. A folder without one, such as tests, can appear as the
    // target of an include but its own files are not read.
    for (const auto& [folder, allowed] : rules) {
        // A planted tree holds just a few of the table's folders, and the directory iterator would
        // throw on a missing one. That the real tree has them all is checked by the test of the
        // table.
        if (!fs::is_directory(root / folder))
            continue;
        std::vector<fs::path> files;
        for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root / folder))
            if (entry.is_regular_file() && IsCode(entry.path()))
                files.push_back(entry.path());
        // Directory iteration has no defined order; sorting makes the findings within a folder
        // come out the same on every machine.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            ++check.filesRead;
            // The generic form has '/' on Windows too, so the expected paths in the tests can be
            // written one way.
            const std::string relative = fs::relative(file, root).generic_string();
            std::ifstream in(file);
            std::string text;
            // The number advances in the loop header, so the `continue` statements below cannot
            // make it fall behind the file. It starts at 1, as editors count.
            for (int number = 1; std::getline(in, text); ++number) {
                std::string name;
                if (!QuotedInclude(text, name))
                    continue;
                ++check.includesRead;
                const size_t slash = name.find('/');
                if (slash == std::string::npos) {
                    // In the planted tree, updater/AutoUpdater_win.cpp may include "Version.h"
                    // because Version.h.in lies beside it, while "ResourceIds.h" lies in resources
                    // and is reported.
                    const fs::path beside = file.parent_path() / name;
                    if (!fs::exists(beside) && !fs::exists(beside.string() + ".in"))
                        check.forbidden.push_back({relative, number, folder, name});
                    continue;
                }
                // Only the first part of the path counts: "a/b/c.h" leads to "a". The includer's
                // own folder passes without being listed, and whether the named file exists is not
                // looked at.
                const std::string to = name.substr(0, slash);
                if (to != folder && allowed.count(to) == 0)
                    check.forbidden.push_back({relative, number, folder, to});
            }
        }
    }
    return check;
}

TEST(FolderRules, TheTableNamesOnlyItsOwnFoldersAndEachExists)
{
    const fs::path root = QUILLON_SOURCE_DIR;
    for (const auto& [folder, allowed] : ProgramRules()) {
        EXPECT_TRUE(fs::is_directory(root / folder)) << folder << " is not a folder of the source tree";
        // CheckIncludes lets a folder include itself without asking the table, so such an entry
        // would have no effect.
        EXPECT_EQ(allowed.count(folder), 0u) << folder << " names itself";
        // A misspelt name would permit nothing real and go unnoticed; requiring a row for each
        // allowed name exposes it.
        for (const std::string& name : allowed)
            EXPECT_EQ(ProgramRules().count(name), 1u) << folder << " may include " << name << ", which has no rule";
    }
    EXPECT_EQ(ProgramRules().count("app"), 1u);
    // Keeps app at the top of the layers: it may include others, but no other row may list it.
    for (const auto& [folder, allowed] : ProgramRules())
        EXPECT_TRUE(folder == "app" || allowed.count("app") == 0) << folder << " may include app/";
}

TEST(FolderRules, EveryIncludeOfTheProgramFollowsTheTable)
{
    const IncludeCheck check = CheckIncludes(QUILLON_SOURCE_DIR, ProgramRules());
    // ADD_FAILURE does not stop the test, so one run reports every forbidden include with its file
    // and line.
    for (const ForbiddenInclude& forbidden : check.forbidden)
        ADD_FAILURE() << forbidden << " is not in tests/unit/FolderRules.h";
    // A tree read wrongly (a moved source folder, a broken reader) would pass with nothing read.
    EXPECT_GT(check.filesRead, 150) << "files read";
    EXPECT_GT(check.includesRead, 300) << "includes read";
}

// Gives each test an empty folder tree of its own under the system's temporary folder and deletes
// it afterwards. Tests fill it with Write and then run CheckIncludes on m_root.
class PlantedTree : public testing::Test {
protected:
    void SetUp() override
    {
        // The test's name is part of the path, so two tests of this fixture running at the same
        // time in separate processes do not delete each other's files.
        m_root = fs::temp_directory_path() /
                 ("quillon-folder-rules-" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what a run that ended before TearDown may have left; a missing folder is no error
        // here.
        fs::remove_all(m_root);
    }
    void TearDown() override { fs::remove_all(m_root); }

    void Write(const std::string& relative, const std::string& text)
    {
        const fs::path path = m_root / relative;
        fs::create_directories(path.parent_path());
        // The stream is a temporary that closes at the end of the statement, so the text is on
        // disk before the checker opens the file.
        std::ofstream(path) << text;
    }

    fs::path m_root;
};

TEST_F(PlantedTree, TheCheckerNamesFileLineAndEdgeOfEveryForbiddenInclude)
{
    Write("platform/Registry.h", "#pragma once\n");
    Write("resources/ResourceIds.h", "#pragma once\n");
    // The second line is an allowed edge, the third is not a quoted include, and the fourth is the
    // forbidden one, written with extra blanks.
    Write("settings/SettingsStore.h", "#pragma once\n"
                                      "#include \"platform/Registry.h\"\n"
                                      "#include <vector>\n"
                                      "  #  include \"app/BrindleDlg.h\"\n");
    Write("settings/SettingsStore_win.cpp", "#include \"settings/SettingsStore.h\"\n");
    Write("updater/Version.h.in", "#define V 1\n");
    Write("updater/AutoUpdater_win.cpp", "#include \"Version.h\"\n"
                                         "#include \"ResourceIds.h\"\n"
                                         "#include \"wallpaper/Queue.h\"\n");
    Write("wallpaper/Queue.h", "#include \"settings/SettingsStore.h\"\n");
    Write("wallpaper/notes.txt", "#include \"app/BrindleDlg.h\"\n");

    // The real table is applied to the planted files, so a change of the rows for settings,
    // updater or wallpaper can change what is expected below.
    const IncludeCheck check = CheckIncludes(m_root, ProgramRules());

    const std::vector<ForbiddenInclude> expected = {
        {"settings/SettingsStore.h", 4, "settings", "app"},
        {"updater/AutoUpdater_win.cpp", 2, "updater", "ResourceIds.h"},
        {"updater/AutoUpdater_win.cpp", 3, "updater", "wallpaper"},
    };
    std::vector<ForbiddenInclude> found = check.forbidden;
    // The key is the path followed by the line number as text, which gives line order while the
    // numbers have equally many digits, as here.
    std::sort(found.begin(), found.end(),
              [](const ForbiddenInclude& a, const ForbiddenInclude& b) { return a.file + std::to_string(a.line) < b.file + std::to_string(b.line); });
    EXPECT_EQ(found, expected);
    EXPECT_EQ(check.filesRead, 7) << "the text file is not code";
    // Two in SettingsStore.h, one in SettingsStore_win.cpp, three in AutoUpdater_win.cpp and one
    // in Queue.h; `<vector>` and the text file add none.
    EXPECT_EQ(check.includesRead, 7);
}

TEST_F(PlantedTree, AFolderOutsideTheTableIsNotAllowedEither)
{
    // Neither target exists in the planted tree: the folder's name alone decides. With one file,
    // the findings already come in line order and need no sorting.
    Write("clock/Clock_win.cpp", "#include \"tests/e2e/Case.h\"\n#include \"third_party/x.h\"\n");
    const IncludeCheck check = CheckIncludes(m_root, ProgramRules());
    const std::vector<ForbiddenInclude> expected = {
        {"clock/Clock_win.cpp", 1, "clock", "tests"},
        {"clock/Clock_win.cpp", 2, "clock", "third_party"},
    };
    EXPECT_EQ(check.forbidden, expected);
}

} // namespace
