// The translation engine against the real profile functions and registry of the platform. The
// language file of this test program lies beside it: quillon_win_tests_<language>.ini.
#include <gtest/gtest.h>

#include <windows.h>

#include <string>
#include <vector>

#include "TestSupport.h"
#include "platform/Registry.h"
#include "platform/Window.h"
#include "resources/ResourceIds.h"
#include "settings/ConfigKeys.h"
#include "translation/Translator.h"

namespace {

// A template id the program has no dialog for.
constexpr int kNoTemplate = 4321;

// Wide text as UTF-8, so that a failure prints it readably.
std::string Utf8(const std::wstring& text)
{
    // The length -1 counts the terminating null as well, so an empty text gives 1 and the single
    // letter U+00E9 gives 3. A failed call gives 0 and leaves the result empty.
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, nullptr, 0, nullptr, nullptr);
    std::string out(static_cast<size_t>(size > 0 ? size : 0), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.c_str(), -1, &out[0], static_cast<int>(out.size()), nullptr, nullptr);
    // Drops the null that the second call wrote, so that two results compare by their text alone.
    // The check for empty keeps size() - 1 from wrapping round after a failed conversion.
    out.resize(out.empty() ? 0 : out.size() - 1);
    return out;
}

// Full path of the running executable up to its last dot: "C:\bin\a.exe" gives "C:\bin\a". Without
// a dot rfind returns npos and substr keeps the whole path.
std::wstring ProgramStem()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring stem(path);
    return stem.substr(0, stem.rfind(L'.'));
}

// The full path matters: the profile functions look for a bare file name in the Windows folder,
// not beside the program.
std::wstring LanguageFile(const std::wstring& language) { return ProgramStem() + L"_" + language + L".ini"; }

bool FileExists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

// An empty result stands for a file that cannot be opened as well as for an empty one, so callers
// check first that the file exists.
std::vector<BYTE> FileBytes(const std::wstring& path)
{
    std::vector<BYTE> bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    bytes.resize(GetFileSize(file, nullptr));
    DWORD read = 0;
    if (!bytes.empty())
        ReadFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr);
    CloseHandle(file);
    // Keeps what was really read; read stays 0 when there was nothing to read.
    bytes.resize(read);
    return bytes;
}

// The entry as the profile functions read it back, or "<missing>".
std::wstring Entry(const std::wstring& language, const std::wstring& key)
{
    wchar_t buffer[512] = {};
    // The default comes back when the file, the section or the key is missing. A key with nothing
    // after its equals sign gives an empty text instead, so tests can tell the two apart.
    GetPrivateProfileStringW(L"Translation", key.c_str(), L"<missing>", buffer, 512, LanguageFile(language).c_str());
    return buffer;
}

// Writes past the translator, as someone editing the file would, and creates the file if need be.
void SetEntry(const std::wstring& language, const std::wstring& key, const std::wstring& value)
{
    WritePrivateProfileStringW(L"Translation", key.c_str(), value.c_str(), LanguageFile(language).c_str());
}

// The translator is one global object, and the registry value and language files outlive a test.
// Cleaning before each test removes what an aborted run left, cleaning after it leaves nothing for
// the next.
class TranslatorTest : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }

    static void Clean()
    {
        g_translator.SetLanguage(L"");
        DeleteRegistryEntry(config::kConfigurationKey, config::kMakeTranslation, L"", HKEY_CURRENT_USER);
        // A test that uses a further language name has to add it here, or its file stays and the
        // next run no longer starts from a missing one. Deleting a file that is not there just
        // fails.
        for (const wchar_t* language : {L"zz", L"yy"})
            DeleteFileW(LanguageFile(language).c_str());
    }
    // The program tells its translator the language it loaded or the options chose.
    static void UseLanguage(const std::wstring& language) { g_translator.SetLanguage(language); }
    // Translate changes the text it is given, so the copy is changed and returned and callers can
    // pass literals. With position and listIndex left at -1 the entry's key is the plain id, such
    // as "1008".
    static std::wstring Translated(int id, std::wstring text, int position = -1, int listIndex = -1)
    {
        g_translator.Translate(id, text, position, listIndex);
        return text;
    }
};

TEST_F(TranslatorTest, WithoutLanguageOnlyLimitEscapesAndTrimming)
{
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"Queue Images");
    EXPECT_EQ(Translated(1008, L"Queue Images  \t "), L"Queue Images");
    // The source holds a backslash and a letter, two characters each time; the result holds one
    // line feed and one tab, so it is two characters shorter.
    EXPECT_EQ(Translated(1008, L"two\\nlines\\tand tab"), L"two\nlines\tand tab");
    // The limit is 255 characters: of 300 the last 45 are cut.
    EXPECT_EQ(Translated(1008, std::wstring(300, L'w')), std::wstring(255, L'w'));
    // MakeTranslation means nothing without a language.
    WriteRegistryDword(config::kConfigurationKey, config::kMakeTranslation, 1, HKEY_CURRENT_USER);
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"Queue Images");
    EXPECT_FALSE(FileExists(LanguageFile(L"")));
    EXPECT_FALSE(FileExists(ProgramStem() + L"_.ini"));
}

// One lookup under a language without a file creates the file and stores the source text; later
// lookups add their entries to it.
TEST_F(TranslatorTest, NewLanguageFileFillsItselfEscaped)
{
    UseLanguage(L"zz");
    // Shows that the file found below was made by the lookup and is no leftover.
    ASSERT_FALSE(FileExists(LanguageFile(L"zz")));
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"Queue Images");
    ASSERT_TRUE(FileExists(LanguageFile(L"zz")));
    const std::vector<BYTE> bytes = FileBytes(LanguageFile(L"zz"));
    ASSERT_GE(bytes.size(), 2u);
    // The mark decides how later entries are stored: the profile functions write wide text
    // unchanged to a file that is already UTF-16, and convert it to the ANSI code page otherwise,
    // which would lose the Greek and Japanese below.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xFE) << "the file is made UTF-16LE with its mark";
    EXPECT_EQ(Entry(L"zz", L"1008"), L"Queue Images");

    // An entry ends with its line, so a real line feed cannot be stored. It goes into the file as
    // backslash and n and comes back from the lookup as the real character.
    EXPECT_EQ(Translated(163, L"first\nsecond\tthird"), L"first\nsecond\tthird");
    EXPECT_EQ(Entry(L"zz", L"163"), L"first\\nsecond\\tthird");

    // Characters of any language survive the self-filling writes.
    const std::wstring greek = L"\u0395\u03b9\u03ba\u03cc\u03bd\u03b1 \u65e5\u672c";
    EXPECT_EQ(Translated(174, greek), greek);
    EXPECT_EQ(Entry(L"zz", L"174"), greek);
}

// The key is put before the shown text but never into the stored entry, so the lookup that shows
// it also ends it: the next one finds the entry.
TEST_F(TranslatorTest, TranslatorsModeShowsKeyForMissingEntries)
{
    UseLanguage(L"zz");
    WriteRegistryDword(config::kConfigurationKey, config::kMakeTranslation, 1, HKEY_CURRENT_USER);
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"1008 Queue Images");
    EXPECT_EQ(Entry(L"zz", L"1008"), L"Queue Images");
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"Queue Images") << "once the entry exists it is shown";
    // Only exactly 1 is the translator's mode.
    WriteRegistryDword(config::kConfigurationKey, config::kMakeTranslation, 2, HKEY_CURRENT_USER);
    // Another id than before is needed: 1008 has its entry by now and would show no key in either
    // mode.
    EXPECT_EQ(Translated(1023, L"Delete All"), L"Delete All");
}

// The entries are written before the first lookup, so each one meets the translator as the user
// left it: empty, a leading part of the source, and with blanks at its end.
TEST_F(TranslatorTest, EntriesThatStayAndEntriesThatAreRewritten)
{
    UseLanguage(L"zz");
    SetEntry(L"zz", L"1008", L"");
    SetEntry(L"zz", L"1023", L"Delete");
    SetEntry(L"zz", L"1034", L"Retirer la s\u00e9lection  ");

    EXPECT_EQ(Translated(1008, L"Queue Images"), L"") << "an empty entry shows empty once";
    EXPECT_EQ(Entry(L"zz", L"1008"), L"Queue Images") << "and is rewritten at the same lookup";
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"Queue Images");

    // "Delete" is also what a cut-off "Delete All" would look like. A translator that took such
    // entries for damaged ones and rewrote them would fail here.
    EXPECT_EQ(Translated(1023, L"Delete All"), L"Delete");
    EXPECT_EQ(Entry(L"zz", L"1023"), L"Delete") << "a leading part of the source is a translation";

    EXPECT_EQ(Translated(1034, L"Delete Selected"), L"Retirer la s\u00e9lection");
    // The limit of 255 holds under a language too, for a text that has no entry yet.
    EXPECT_EQ(Translated(1051, std::wstring(300, L'q')), std::wstring(255, L'q'));
}

// The file changes between two lookups without a word to the translator, so an entry remembered
// from the first lookup would show up as a failure.
TEST_F(TranslatorTest, EditedFileTakesEffectAtTheNextLookup)
{
    UseLanguage(L"zz");
    EXPECT_EQ(Translated(1015, L"Apply"), L"Apply");
    SetEntry(L"zz", L"1015", L"Appliquer");
    EXPECT_EQ(Translated(1015, L"Apply"), L"Appliquer");
    // There is no file for this language yet, so the source text is shown and stored again;
    // nothing of the other language's "Appliquer" is carried over.
    UseLanguage(L"yy");
    EXPECT_EQ(Translated(1015, L"Apply"), L"Apply") << "the language is read at every lookup";
    EXPECT_EQ(Entry(L"yy", L"1015"), L"Apply");
}

// The language name becomes part of a file path, and the dots and backslashes in this one would
// lead out of the program's folder. The source text is still shown.
TEST_F(TranslatorTest, UnusableLanguageNameTouchesNoFile)
{
    UseLanguage(L"..\\..\\zz");
    EXPECT_EQ(Translated(1008, L"Queue Images"), L"Queue Images");
    // The very path that joining the name unchecked would give.
    EXPECT_FALSE(FileExists(ProgramStem() + L"_..\\..\\zz.ini"));
}

// LoadText has no source text for this id, yet an entry in the file is still shown once there is
// one.
TEST_F(TranslatorTest, LoadTextOfAnIdWithoutResourceStartsEmpty)
{
    UseLanguage(L"zz");
    EXPECT_EQ(g_translator.LoadText(4321), L"");
    SetEntry(L"zz", L"4321", L"from the file");
    EXPECT_EQ(g_translator.LoadText(4321), L"from the file");
}

// The tray menu: one popup at position 0 holding the commands.
HMENU BuildTrayMenu()
{
    // The caller owns the bar. Destroying it destroys the popup too, because the popup is attached
    // to it.
    HMENU bar = CreateMenu();
    HMENU popup = CreatePopupMenu();
    AppendMenuW(popup, MF_STRING, 114, L"&Configure Brindle");
    AppendMenuW(popup, MF_STRING, 111, L"Set Wallpaper to &Next Image");
    AppendMenuW(popup, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(popup, MF_STRING, 117, L"&Options");
    AppendMenuW(popup, MF_STRING, 113, L"E&xit Brindle");
    // With MF_POPUP the id parameter carries the submenu's handle. The title therefore has no
    // command id of its own, and its entry needs a key built from the menu's id.
    AppendMenuW(bar, MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), L"Context Menu");
    return bar;
}

// The flags say whether item is a position or a command id. An item that is not found gives an
// empty text.
std::wstring ItemText(HMENU menu, UINT item, UINT flags)
{
    wchar_t text[256] = {};
    GetMenuStringW(menu, item, text, 256, flags);
    return text;
}

TEST_F(TranslatorTest, MenuKeysAndTexts)
{
    UseLanguage(L"zz");
    SetEntry(L"zz", L"110I0J0", L"Menu contextuel");
    SetEntry(L"zz", L"113", L"&Quitter Brindle");
    HMENU bar = BuildTrayMenu();
    g_translator.TranslateMenu(bar, 110);

    ASSERT_EQ(GetMenuItemCount(bar), 1);
    EXPECT_EQ(ItemText(bar, 0, MF_BYPOSITION), L"Menu contextuel");
    HMENU popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr) << "the popup is still attached after its title changed";
    // Four commands and the separator, which was appended with id 0 and stands at position 2.
    ASSERT_EQ(GetMenuItemCount(popup), 5);
    EXPECT_EQ(GetMenuItemID(popup, 2), 0u) << "the separator stays in place";
    EXPECT_EQ(ItemText(popup, 113, MF_BYCOMMAND), L"&Quitter Brindle");
    EXPECT_EQ(ItemText(popup, 114, MF_BYCOMMAND), L"&Configure Brindle");

    // The file received the missing commands under their ids, and nothing under a popup key of theirs.
    EXPECT_EQ(Entry(L"zz", L"114"), L"&Configure Brindle");
    EXPECT_EQ(Entry(L"zz", L"111"), L"Set Wallpaper to &Next Image");
    EXPECT_EQ(Entry(L"zz", L"117"), L"&Options");
    EXPECT_EQ(Entry(L"zz", L"110I0J0"), L"Menu contextuel");
    EXPECT_EQ(Entry(L"zz", L"0"), L"<missing>") << "separators are skipped";
    DestroyMenu(bar);
}

// The tray menu as the program loads it, shown in the previous language when the new language's
// lookups run: the lookups start from the menu resource's texts.
TEST_F(TranslatorTest, MenuStartsFromItsResourceNotFromWhatItShows)
{
    UseLanguage(L"zz");
    HMENU bar = LoadMenuW(GetModuleHandleW(nullptr), MAKEINTRESOURCEW(IDR_TRAY_MENU));
    ASSERT_NE(bar, nullptr);
    HMENU popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    // Passing the popup's own handle again changes the title and keeps the submenu attached.
    ModifyMenuW(bar, 0, MF_BYPOSITION | MF_POPUP | MF_STRING, reinterpret_cast<UINT_PTR>(popup), L"Menu contextuel");
    ModifyMenuW(popup, ID_TRAY_CONFIGURE, MF_BYCOMMAND | MF_STRING, ID_TRAY_CONFIGURE, L"&Configurer Brindle");
    // An item the resource does not have can only start from its own text.
    AppendMenuW(popup, MF_STRING, 4324, L"added at run time");

    // The id names the resource to read and also forms the title's key, as the entry "110I0J0"
    // below shows. Commands are stored under their own ids.
    g_translator.TranslateMenu(bar, IDR_TRAY_MENU);
    EXPECT_EQ(ItemText(bar, 0, MF_BYPOSITION), L"Context Menu");
    popup = GetSubMenu(bar, 0);
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ItemText(popup, ID_TRAY_CONFIGURE, MF_BYCOMMAND), L"&Configure Brindle");
    EXPECT_EQ(ItemText(popup, 4324, MF_BYCOMMAND), L"added at run time");
    EXPECT_EQ(Entry(L"zz", L"110I0J0"), L"Context Menu");
    EXPECT_EQ(Entry(L"zz", L"114"), L"&Configure Brindle");
    EXPECT_EQ(Entry(L"zz", L"4324"), L"added at run time");
    DestroyMenu(bar);
}

TEST_F(TranslatorTest, WindowTextAndDialogItemOfAWindowWithoutTemplate)
{
    UseLanguage(L"zz");
    SetEntry(L"zz", L"102", L"Brindle FR");
    SetEntry(L"zz", L"1008", L"Ajouter \u00e0 la file");
    // The window is never made visible. It stands in for a dialog, since child windows are found
    // by id in any parent.
    HWND parent = CreateWindowExW(0, L"STATIC", L"Brindle", WS_POPUP, 0, 0, 100, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    // For a child window the menu parameter is its control id, hence the cast.
    HWND child = CreateWindowExW(0, L"BUTTON", L"Queue Images", WS_CHILD, 0, 0, 50, 20, parent,
                                 reinterpret_cast<HMENU>(1008), nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    HWND made = CreateWindowExW(0, L"BUTTON", L"made at run time", WS_CHILD, 0, 0, 50, 20, parent,
                                reinterpret_cast<HMENU>(4322), nullptr, nullptr);
    ASSERT_NE(made, nullptr);
    g_translator.TranslateWindowText(parent, 102);
    // 1008 has an entry and takes it; 4322 has none and falls back on its own text, which is then
    // stored.
    g_translator.TranslateDlgItem(parent, kNoTemplate, 1008);
    g_translator.TranslateDlgItem(parent, kNoTemplate, 4322);
    EXPECT_EQ(platform::GetWindowTextOf(parent), L"Brindle FR");
    EXPECT_EQ(platform::GetWindowTextOf(child), L"Ajouter \u00e0 la file");
    // Without a template the control's own text is the only source there is.
    EXPECT_EQ(platform::GetWindowTextOf(made), L"made at run time");
    EXPECT_EQ(Entry(L"zz", L"4322"), L"made at run time");
    // Destroys both child windows with it.
    DestroyWindow(parent);
}

// The options dialog's first check box and title, shown in the previous language when the new
// language's lookups run, as after a change of language in the options dialog.
struct TemplateCase {
    // Also becomes the last part of the test's name, so it has to be unique and made of letters
    // and digits.
    const char* name;
    const wchar_t* entry;  // the new language's entry for 1025 before the lookup, or nullptr
    bool translatorsMode;
    const wchar_t* shown;
    // The entry for 1025 after the lookup. It differs from shown just in translator's mode, where
    // the key is shown but not stored.
    const wchar_t* stored;
};
// Without this the test library would print the bytes of the struct, pointers included, which say
// nothing to a reader.
void PrintTo(const TemplateCase& c, std::ostream* out) { *out << c.name; }

const TemplateCase kTemplateCases[] = {
    {"NewFileGetsTheTemplatesText", nullptr, false, L"Run at system startup", L"Run at system startup"},
    {"TranslatorsModeShowsKeyAndTemplatesText", nullptr, true, L"1025 Run at system startup",
     L"Run at system startup"},
    // A line the file holds is the user's, whichever language it is in.
    {"EntryInAnotherLanguageStays", L"Lancer au d\u00e9marrage du syst\u00e8me", false,
     L"Lancer au d\u00e9marrage du syst\u00e8me", L"Lancer au d\u00e9marrage du syst\u00e8me"},
    {"EntryEqualToTheShownTextStays", L"Beim Systemstart ausf\u00fchren", false,
     L"Beim Systemstart ausf\u00fchren", L"Beim Systemstart ausf\u00fchren"},
};

class TranslatorFromTemplate : public TranslatorTest, public testing::WithParamInterface<TemplateCase> {};

TEST_P(TranslatorFromTemplate, StartsFromTheTemplateNotFromTheScreen)
{
    const TemplateCase& c = GetParam();
    testsupport::TemplateDialog dialog(IDD_OPTIONS_DIALOG);
    ASSERT_NE(dialog.Get(), nullptr) << "error " << GetLastError();
    HWND check = GetDlgItem(dialog.Get(), IDC_RUN_AT_STARTUP);
    ASSERT_NE(check, nullptr);
    // These German texts are what the previous language left on the screen. If the lookup started
    // from them, they would be stored as the source texts of the new language.
    SetWindowTextW(check, L"Beim Systemstart ausf\u00fchren");
    SetWindowTextW(dialog.Get(), L"Brindle-Optionen");

    UseLanguage(L"zz");
    if (c.translatorsMode)
        WriteRegistryDword(config::kConfigurationKey, config::kMakeTranslation, 1, HKEY_CURRENT_USER);
    if (c.entry)
        SetEntry(L"zz", L"1025", c.entry);
    g_translator.TranslateWindowText(dialog.Get(), IDD_OPTIONS_DIALOG);
    g_translator.TranslateDlgItem(dialog.Get(), IDD_OPTIONS_DIALOG, IDC_RUN_AT_STARTUP);

    EXPECT_EQ(Utf8(platform::GetWindowTextOf(check)), Utf8(c.shown));
    EXPECT_EQ(Utf8(Entry(L"zz", L"1025")), Utf8(c.stored));
    EXPECT_EQ(Entry(L"zz", L"119"), L"Brindle Options") << "the title starts from the template's too";
    // No case gives the title an entry, so it shows its key whenever translator's mode is on,
    // whatever the case does with 1025.
    EXPECT_EQ(platform::GetWindowTextOf(dialog.Get()), c.translatorsMode ? L"119 Brindle Options" : L"Brindle Options");
}

INSTANTIATE_TEST_SUITE_P(Table, TranslatorFromTemplate, testing::ValuesIn(kTemplateCases),
                         [](const testing::TestParamInfo<TemplateCase>& param) { return param.param.name; });

} // namespace
