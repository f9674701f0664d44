// The language list of the options dialog and what choosing a language does at once.
#include "OptionsCase.h"

#include <optional>

namespace e2e {
namespace {

std::wstring EntryAt(const std::vector<std::wstring>& items, int index) {
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[index] : L"<none>";
}

struct ListCase {
    const char* name;
    std::vector<std::wstring> files;  // Quillon_<name>.ini beside the program
    std::optional<std::wstring> stored;
    std::wstring selected;
};
void PrintTo(const ListCase& c, std::ostream* out) { *out << c.name; }

const ListCase kLists[] = {
    {"ShippedFrenchAndGerman", {L"fr", L"de"}, std::nullopt, L"en"},
    {"StoredGermanIsSelected", {L"fr", L"de", L"en"}, L"de", L"de"},
    {"StoredFrenchIsSelected", {L"de", L"fr"}, L"fr", L"fr"},
    {"EnFileAddsNoSecondEn", {L"en", L"fr", L"de"}, std::nullopt, L"en"},
    {"UpperCaseEnFileAddsNoSecondEn", {L"EN", L"fr"}, std::nullopt, L"en"},
    {"StoredInAnotherCaseLeavesEn", {L"fr", L"de"}, L"DE", L"en"},
};

class LanguageList : public OptionsCase, public testing::WithParamInterface<ListCase> {};

TEST_P(LanguageList, ShowsTheFilesAndSelectsTheStoredOne) {
    const ListCase& c = GetParam();
    ASSERT_TRUE(Install(c.files));
    profile::Entries seed;
    if (c.stored) seed.push_back({L"Language", Sz(*c.stored)});
    ASSERT_TRUE(StartShown(seed));
    ASSERT_TRUE(OpenOptions());

    // The case's own files, in the order the folder search gives them.
    const std::vector<std::wstring> found = LanguageFilesInSearchOrder(Folder());
    std::vector<std::wstring> laid;
    for (const std::wstring& name : found)
        for (const std::wstring& file : c.files)
            if (name == file) laid.push_back(name);
    EXPECT_EQ(ListText(found), ListText(laid)) << "language files beside the program that the case did not lay";
    const std::vector<std::wstring> items = Languages();
    EXPECT_EQ(ListText(items), ListText(ExpectedLanguageList(laid))) << "the folder search gives " << ListText(found);
    int ens = 0;
    for (const std::wstring& item : items) ens += CompareStringOrdinal(item.c_str(), -1, L"en", -1, TRUE) == CSTR_EQUAL;
    EXPECT_EQ(ens, 1) << "entries \"en\" in any case: " << ListText(items);
    const int selected = LanguageSelection();
    EXPECT_EQ(Utf8(EntryAt(items, selected)), Utf8(c.selected)) << "selection " << selected << " of " << ListText(items);

    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"Language", Sz(c.selected)), Sz(c.selected));
}

INSTANTIATE_TEST_SUITE_P(Table, LanguageList, testing::ValuesIn(kLists), CaseName());

// A stored language without a file gets one at the program's first lookup, which fills it with
// the texts it shows; by the time the options open, the language is in the list and selected.
struct UnfiledCase {
    const char* name;
    const wchar_t* stored;
};
void PrintTo(const UnfiledCase& c, std::ostream* out) { *out << c.name; }
const UnfiledCase kUnfiled[] = {{"UnknownName", L"xx"}, {"KnownNameWithoutItsFile", L"de"}};

class UnfiledLanguage : public OptionsCase, public testing::WithParamInterface<UnfiledCase> {};

TEST_P(UnfiledLanguage, FillsItsOwnFileAndIsSelected) {
    const UnfiledCase& c = GetParam();
    ASSERT_TRUE(Install({L"fr"}));
    ASSERT_TRUE(StartShown({{L"Language", Sz(c.stored)}}));
    ASSERT_TRUE(OpenOptions());
    const std::vector<std::wstring> found = LanguageFilesInSearchOrder(Folder());
    bool filled = false;
    for (const std::wstring& name : found) filled = filled || name == c.stored;
    EXPECT_TRUE(filled) << "files beside the program: " << ListText(found);
    const std::vector<std::wstring> items = Languages();
    EXPECT_EQ(ListText(items), ListText(ExpectedLanguageList(found)));
    EXPECT_EQ(Utf8(EntryAt(items, LanguageSelection())), Utf8(c.stored));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"Language", Sz(c.stored)), Sz(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Table, UnfiledLanguage, testing::ValuesIn(kUnfiled), CaseName());

// A name typed into the box, with no entry of the list selected.
struct TypedCase {
    const char* name;
    const wchar_t* typed;
    const wchar_t* stored;
};
void PrintTo(const TypedCase& c, std::ostream* out) { *out << c.name; }

const TypedCase kTyped[] = {
    {"NameWithAFileIsKept", L"de", L"de"},
    {"NameWithoutAFileGivesEn", L"it", L"en"},
    {"PrefixOfAnEntryGivesEn", L"f", L"en"},
    {"NameInAnotherCaseWithAFileIsKept", L"DE", L"DE"},
};

class TypedLanguage : public OptionsCase, public testing::WithParamInterface<TypedCase> {};

TEST_P(TypedLanguage, IsStoredOnlyWithItsFile) {
    const TypedCase& c = GetParam();
    ASSERT_TRUE(Install({L"fr", L"de"}));
    ASSERT_TRUE(StartShown());
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(TypeLanguage(c.typed));
    // Typing leaves no entry selected while the list is closed; the case is about that state.
    ASSERT_EQ(LanguageSelection(), CB_ERR) << "typing \"" << Utf8(c.typed) << "\" left an entry selected";
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"Language", Sz(c.stored)), Sz(c.stored));
}

INSTANTIATE_TEST_SUITE_P(Table, TypedLanguage, testing::ValuesIn(kTyped), CaseName());

// OK translates the main dialog at once, and the next options dialog too.
struct TranslationCase {
    const char* name;
    const wchar_t* language;
    const char* queueImages;
    const char* apply;
    const char* cancel;
    const char* calendarEnable;
    const char* optionsCaption;
};
void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.name; }

const TranslationCase kTranslations[] = {
    {"French", L"fr", "Ajouter à la file", "Appliquer", "Annuler", "Activer", "Options de Brindle"},
    {"German", L"de", "Einreihen", "Übernehmen", "Abbrechen", "Aktivieren", "Brindle-Optionen"},
};

class Translation : public OptionsCase, public testing::WithParamInterface<TranslationCase> {};

TEST_P(Translation, OkTranslatesTheMainDialogAtOnce) {
    const TranslationCase& c = GetParam();
    ASSERT_TRUE(Install({L"fr", L"de"}));
    ASSERT_TRUE(StartShown());
    ASSERT_EQ(Utf8(dlg.Text(ctl::kQueueImages)), "Queue Images") << "the start is not in English";
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(SelectLanguage(c.language));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"Language", Sz(c.language)), Sz(c.language));
    const std::wstring queue = WaitForValue([&] { return dlg.Text(ctl::kQueueImages); },
                                            [&](const std::wstring& t) { return Utf8(t) == c.queueImages; });
    EXPECT_EQ(Utf8(queue), c.queueImages);
    EXPECT_EQ(Utf8(dlg.Text(ctl::kApply)), c.apply);
    EXPECT_EQ(Utf8(dlg.Text(ctl::kCancel)), c.cancel);
    EXPECT_EQ(Utf8(dlg.Text(ctl::kEnableCalendar)), c.calendarEnable);
    EXPECT_EQ(Utf8(dlg.Text()), "Brindle") << "the main dialog's title";

    ASSERT_TRUE(OpenOptions());
    EXPECT_EQ(Utf8(opt.Text()), c.optionsCaption);
}

INSTANTIATE_TEST_SUITE_P(Table, Translation, testing::ValuesIn(kTranslations), CaseName());

// The entry of a language file beside the copy, as the profile functions read it, or "<missing>".
std::string Entry(const std::wstring& file, const wchar_t* key) {
    wchar_t text[512] = {};
    GetPrivateProfileStringW(L"Translation", key, L"<missing>", text, 512, file.c_str());
    return Utf8(text);
}

// Back from French to English: the main dialog speaks English again at once, and a new
// Quillon_en.ini fills itself with the program's own texts. A file that holds a French line
// already (as an earlier version wrote it) keeps that line: its lines are the user's.
struct BackCase {
    const char* name;
    const wchar_t* enLine;  // the 1008 entry of a Quillon_en.ini laid before the start, or nullptr for no file
    const char* queueImages;
};
void PrintTo(const BackCase& c, std::ostream* out) { *out << c.name; }

const BackCase kBacks[] = {
    {"NewEnFileGetsEnglish", nullptr, "Queue Images"},
    {"EnFileWithAFrenchLineKeepsIt", L"Ajouter à la file", "Ajouter à la file"},
};

class BackToEnglish : public OptionsCase, public testing::WithParamInterface<BackCase> {};

TEST_P(BackToEnglish, MainDialogAndNewEntriesAreEnglish) {
    const BackCase& c = GetParam();
    const std::wstring enFile = Folder() + L"\\Quillon_en.ini";
    if (c.enLine) {
        ASSERT_TRUE(Install({L"fr", L"de", L"en"}));
        ASSERT_TRUE(WritePrivateProfileStringW(L"Translation", L"1008", c.enLine, enFile.c_str()))
            << "error " << GetLastError();
    } else {
        ASSERT_TRUE(Install({L"fr", L"de"}));
    }
    ASSERT_TRUE(StartShown({{L"Language", Sz(L"fr")}}));
    const std::wstring french = WaitForValue([&] { return dlg.Text(ctl::kQueueImages); },
                                             [](const std::wstring& t) { return Utf8(t) == "Ajouter à la file"; });
    ASSERT_EQ(Utf8(french), "Ajouter à la file") << "the start is not in French";

    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(SelectLanguage(L"en"));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"Language", Sz(L"en")), Sz(L"en"));
    const std::wstring apply = WaitForValue([&] { return dlg.Text(ctl::kApply); },
                                            [](const std::wstring& t) { return Utf8(t) == "Apply"; });
    EXPECT_EQ(Utf8(apply), "Apply");
    EXPECT_EQ(Utf8(dlg.Text(ctl::kCancel)), "Cancel");
    EXPECT_EQ(Utf8(dlg.Text(ctl::kEnableCalendar)), "Enable");
    EXPECT_EQ(Utf8(dlg.Text(ctl::kRandomize)), "Randomize Display of Images");
    EXPECT_EQ(Utf8(dlg.Text(ctl::kQueueImages)), c.queueImages);

    EXPECT_EQ(Entry(enFile, L"1015"), "Apply");
    EXPECT_EQ(Entry(enFile, L"1042"), "Cancel");
    EXPECT_EQ(Entry(enFile, L"1073"), "Enable");
    EXPECT_EQ(Entry(enFile, L"1008"), c.queueImages);
    EXPECT_EQ(Entry(enFile, L"158"), "Tiled") << "the placement names come from the string table";

    // The options dialog, translated from its own template, is English too.
    ASSERT_TRUE(OpenOptions());
    EXPECT_EQ(Utf8(opt.Text()), "Brindle Options");
    EXPECT_EQ(Utf8(opt.Text(opt::kRunAtStartup)), "Run at system startup");
    EXPECT_EQ(Entry(enFile, L"1025"), "Run at system startup");
    EXPECT_EQ(Entry(enFile, L"119"), "Brindle Options");
}

INSTANTIATE_TEST_SUITE_P(Table, BackToEnglish, testing::ValuesIn(kBacks), CaseName());

}  // namespace
}  // namespace e2e
