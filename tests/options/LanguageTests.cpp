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
    const char* optionsCaption;
};
void PrintTo(const TranslationCase& c, std::ostream* out) { *out << c.name; }

const TranslationCase kTranslations[] = {
    {"French", L"fr", "Ajouter à la file", "Appliquer", "Annuler", "Options de Brindle"},
    {"German", L"de", "Bilder einreihen", "Übernehmen", "Abbrechen", "Brindle-Optionen"},
};

class Translation : public OptionsCase, public testing::WithParamInterface<TranslationCase> {};

TEST_P(Translation, OkTranslatesTheMainDialogAtOnce) {
    const TranslationCase& c = GetParam();
    ASSERT_TRUE(Install({L"fr", L"de"}));
    ASSERT_TRUE(StartShown());
    ASSERT_EQ(Utf8(dlg.Text(opt::kMainQueueImages)), "Queue Images") << "the start is not in English";
    ASSERT_TRUE(OpenOptions());
    ASSERT_TRUE(SelectLanguage(c.language));
    ASSERT_TRUE(Close(opt::kOk));
    EXPECT_EQ(profile::WaitFor(L"Language", Sz(c.language)), Sz(c.language));
    const std::wstring queue = WaitForValue([&] { return dlg.Text(opt::kMainQueueImages); },
                                            [&](const std::wstring& t) { return Utf8(t) == c.queueImages; });
    EXPECT_EQ(Utf8(queue), c.queueImages);
    EXPECT_EQ(Utf8(dlg.Text(opt::kMainApply)), c.apply);
    EXPECT_EQ(Utf8(dlg.Text(opt::kMainCancel)), c.cancel);
    EXPECT_EQ(Utf8(dlg.Text()), "Brindle") << "the main dialog's title";

    ASSERT_TRUE(OpenOptions());
    EXPECT_EQ(Utf8(opt.Text()), c.optionsCaption);
}

INSTANTIATE_TEST_SUITE_P(Table, Translation, testing::ValuesIn(kTranslations), CaseName());

}  // namespace
}  // namespace e2e
