// The frame of the options cases: a private copy of Quillon.exe with chosen language files, the Run entries of both hives, the options dialog.
#include "OptionsCase.h"

#include <set>
#include <sstream>

namespace e2e {

namespace {

// The caller passes the code in, so this serves both GetLastError values and the status codes that
// registry functions return.
std::string Failed(const char* what, DWORD code) {
    std::ostringstream out;
    out << what << " failed, error " << code;
    return out.str();
}

// An ordinal comparison does not depend on the user's locale, so "DE" equals "de" on every system.
bool SameIgnoringCase(const std::wstring& a, const std::wstring& b) {
    return CompareStringOrdinal(a.c_str(), static_cast<int>(a.size()), b.c_str(),
                                static_cast<int>(b.size()), TRUE) == CSTR_EQUAL;
}

// The exact name the folder holds for `path`, or empty when there is no such file.
std::wstring StoredName(const std::wstring& path) {
    // The search matches without regard to case but reports the name as the folder stores it.
    // Asked for Quillon_EN.ini where Quillon_en.ini lies, it gives the latter, and that is how
    // Install tells the two spellings apart.
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW(path.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return {};
    FindClose(search);
    return found.cFileName;
}

// CREATE_ALWAYS empties a file that exists already, so no old text stays behind the new. A write
// that stores fewer bytes than asked counts as a failure too.
testing::AssertionResult WriteWholeFile(const std::wstring& path, const void* data, DWORD size) {
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return testing::AssertionFailure() << Failed(("creating " + Utf8(path)).c_str(), GetLastError());
    DWORD written = 0;
    const BOOL ok = WriteFile(file, data, size, &written, nullptr);
    // Taken before CloseHandle, which may overwrite the last error.
    const DWORD code = GetLastError();
    CloseHandle(file);
    if (!ok || written != size)
        return testing::AssertionFailure() << Failed(("writing " + Utf8(path)).c_str(), code);
    return testing::AssertionSuccess();
}

}  // namespace

// ---------------------------------------------------------------------------------------------
namespace run_entry {

const char* HiveName(HKEY hive) { return hive == HKEY_LOCAL_MACHINE ? "HKLM" : "HKCU"; }

// A missing key, a missing entry and a failed query all return the default-constructed value, so
// the caller cannot tell them apart. The fields are filled in after the data itself has been read.
profile::Value Read(HKEY hive) {
    profile::Value value;
    HKEY key = nullptr;
    if (RegOpenKeyExW(hive, kKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS) return value;
    DWORD type = REG_NONE;
    DWORD size = 0;
    // Without a buffer the first query gives just the size; the second fetches the data and may
    // report a smaller size, hence the second resize.
    if (RegQueryValueExW(key, kName, nullptr, &type, nullptr, &size) == ERROR_SUCCESS) {
        value.raw.resize(size);
        if (RegQueryValueExW(key, kName, nullptr, &type, value.raw.data(), &size) == ERROR_SUCCESS) {
            value.raw.resize(size);
            value.exists = true;
            value.type = type;
            if (type == REG_SZ || type == REG_EXPAND_SZ) {
                // Registry strings may be stored with no terminator, one or several, so the text
                // is built from the byte count and then trimmed. "ab" with its terminator is 6
                // bytes, giving 3 characters, of which the last is dropped.
                value.text.assign(reinterpret_cast<const wchar_t*>(value.raw.data()),
                                  size / sizeof(wchar_t));
                while (!value.text.empty() && value.text.back() == L'\0') value.text.pop_back();
            } else if (type == REG_DWORD && size == sizeof(DWORD)) {
                // The size check above keeps a malformed REG_DWORD from being read past its end;
                // its bytes stay available in raw.
                memcpy(&value.number, value.raw.data(), sizeof(DWORD));
            }
        }
    }
    RegCloseKey(key);
    return value;
}

// Makes the entry match the value, so what Read returned can be handed back here to restore it. A
// value that does not exist deletes the entry. Writing to HKEY_LOCAL_MACHINE normally needs
// administrator rights, and without them the failure names the hive.
testing::AssertionResult Write(HKEY hive, const profile::Value& value) {
    HKEY key = nullptr;
    LSTATUS status = RegCreateKeyExW(hive, kKey, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key, nullptr);
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure()
               << Failed((std::string("opening the Run key of ") + HiveName(hive)).c_str(), status);
    if (!value.exists) {
        status = RegDeleteValueW(key, kName);
        // An entry that is already gone is the wanted state, so deleting it twice is no error.
        if (status == ERROR_FILE_NOT_FOUND) status = ERROR_SUCCESS;
    } else if (value.type == REG_SZ || value.type == REG_EXPAND_SZ) {
        // Read trims the terminators from text, so c_str() supplies one and the size counts it:
        // "ab" is written as 6 bytes.
        status = RegSetValueExW(key, kName, 0, value.type, reinterpret_cast<const BYTE*>(value.text.c_str()),
                                static_cast<DWORD>((value.text.size() + 1) * sizeof(wchar_t)));
    } else {
        // Other types go back byte for byte from raw; text and number are not consulted for them.
        status = RegSetValueExW(key, kName, 0, value.type, value.raw.data(),
                                static_cast<DWORD>(value.raw.size()));
    }
    RegCloseKey(key);
    if (status != ERROR_SUCCESS)
        return testing::AssertionFailure()
               << Failed((std::string("writing the Run entry of ") + HiveName(hive)).c_str(), status);
    return testing::AssertionSuccess();
}

// Hands back a value rather than a verdict, so the caller compares it with the expected one and a
// mismatch can be printed.
profile::Value WaitFor(HKEY hive, const profile::Value& expected, Millis timeout) {
    return WaitForValue([&] { return Read(hive); },
                        [&](const profile::Value& v) { return v == expected; }, timeout);
}

}  // namespace run_entry

// ---------------------------------------------------------------------------------------------
Snapshot ConfigSnapshot() {
    // The names are collected first and the values read once the enumeration is over, through the
    // same profile::Read the cases use. If the key cannot be opened, the snapshot is empty.
    Snapshot values;
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, profile::kConfigKey, 0, KEY_QUERY_VALUE, &key) != ERROR_SUCCESS)
        return values;
    std::vector<std::wstring> names;
    for (DWORD i = 0;; ++i) {
        // A registry value name has at most 16383 characters, so with the terminator every name
        // fits.
        wchar_t name[16384];
        // Reset on each round, because RegEnumValueW replaces it with the length of the name it
        // found.
        DWORD length = 16384;
        if (RegEnumValueW(key, i, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        names.emplace_back(name, length);
    }
    RegCloseKey(key);
    for (const std::wstring& name : names) values[name] = profile::Read(name);
    return values;
}

// Goes through the names of both snapshots, so entries that were added or removed are reported as
// well as changed ones; the side that lacks a name counts as Absent. The set lists each name once
// and in sorted order. An empty result means that nothing differs.
std::string Differences(const Snapshot& before, const Snapshot& after) {
    std::set<std::wstring> names;
    for (const auto& entry : before) names.insert(entry.first);
    for (const auto& entry : after) names.insert(entry.first);
    std::ostringstream out;
    for (const std::wstring& name : names) {
        const auto b = before.find(name);
        const auto a = after.find(name);
        const profile::Value was = b == before.end() ? profile::Value::Absent() : b->second;
        const profile::Value is = a == after.end() ? profile::Value::Absent() : a->second;
        if (was != is) out << "  \"" << Utf8(name) << "\": " << was << " -> " << is << "\n";
    }
    return out.str();
}

// A message that fails leaves a placeholder in the list instead of ending the test, so it shows up
// as a mismatch in the comparison that follows. The placeholder also keeps later items at their
// own index, which SelectLanguage relies on.
std::vector<std::wstring> ComboItems(const Window& combo) {
    std::vector<std::wstring> items;
    LRESULT count = 0;
    if (!combo.Send(CB_GETCOUNT, 0, 0, &count) || count < 0) return {L"<no answer to CB_GETCOUNT>"};
    for (LRESULT i = 0; i < count; ++i) {
        LRESULT length = 0;
        if (!combo.Send(CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0, &length) || length < 0) {
            items.push_back(L"<no answer to CB_GETLBTEXTLEN>");
            continue;
        }
        // CB_GETLBTEXTLEN does not count the terminator, but CB_GETLBTEXT writes it, hence one
        // character more.
        std::wstring text(static_cast<size_t>(length) + 1, L'\0');
        LRESULT copied = 0;
        if (!combo.Send(CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()),
                        &copied) ||
            copied < 0) {
            items.push_back(L"<no answer to CB_GETLBTEXT>");
            continue;
        }
        // Cuts the terminator off again. For "en" the buffer holds 3 characters and 2 are copied,
        // so 2 remain; a larger answer than the buffer allows is held to its size less one.
        text.resize(static_cast<size_t>(copied) < text.size() ? static_cast<size_t>(copied)
                                                               : text.size() - 1);
        items.push_back(text);
    }
    return items;
}

// CB_ERR stands both for no selected entry and for a box that did not answer.
int ComboSelection(const Window& combo) {
    LRESULT selected = CB_ERR;
    if (!combo.Send(CB_GETCURSEL, 0, 0, &selected)) return CB_ERR;
    return static_cast<int>(selected);
}

// Quotes each item so that blanks and empty names can be seen in a failure: {"en", "fr"}, or {}
// for an empty list.
std::string ListText(const std::vector<std::wstring>& items) {
    std::string text = "{";
    for (size_t i = 0; i < items.size(); ++i) text += (i ? ", \"" : "\"") + Utf8(items[i]) + "\"";
    return text + "}";
}

// The rule the program's list is checked against: "en" comes first whether or not it has a file,
// then the files in search order, leaving out names already listed in any case. Files EN and fr
// give en, fr.
std::vector<std::wstring> ExpectedLanguageList(const std::vector<std::wstring>& filesInSearchOrder) {
    std::vector<std::wstring> list{L"en"};
    for (const std::wstring& name : filesInSearchOrder) {
        bool listed = false;
        for (const std::wstring& entry : list) listed = listed || SameIgnoringCase(entry, name);
        if (!listed) list.push_back(name);
    }
    return list;
}

// The order is whatever the file system returns and is kept unsorted, because the expected list
// depends on it. No match gives an empty list.
std::vector<std::wstring> LanguageFilesInSearchOrder(const std::wstring& folder) {
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found{};
    HANDLE search = FindFirstFileW((folder + L"\\Quillon_*.ini").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        const std::wstring file = found.cFileName;
        // The name runs from the first underscore to the last dot, so it may contain underscores
        // itself. In Quillon_pt_BR.ini these are at 7 and 13, and the 5 characters from 8 on give
        // pt_BR.
        const size_t underscore = file.find(L'_');
        const size_t dot = file.rfind(L'.');
        names.push_back(file.substr(underscore + 1, dot - underscore - 1));
    } while (FindNextFileW(search, &found));
    FindClose(search);
    return names;
}

// ---------------------------------------------------------------------------------------------
void OptionsCase::SetUp() {
    QuillonCase::SetUp();
    // A fatal failure in the base SetUp returns from that function alone, so it has to be checked
    // here before going on.
    if (HasFatalFailure()) return;
    // The cases own both Run entries while they run; whatever was there comes back afterwards.
    savedRun_[0] = run_entry::Read(HKEY_CURRENT_USER);
    savedRun_[1] = run_entry::Read(HKEY_LOCAL_MACHINE);
    ASSERT_TRUE(run_entry::Write(HKEY_CURRENT_USER, profile::Value::Absent()));
    ASSERT_TRUE(run_entry::Write(HKEY_LOCAL_MACHINE, profile::Value::Absent()));

    wchar_t temp[MAX_PATH] = {};
    const DWORD n = GetTempPathW(MAX_PATH, temp);
    // For a buffer that is too small GetTempPathW returns the size it needs, not 0, so both ends
    // are checked.
    ASSERT_TRUE(n > 0 && n < MAX_PATH) << "GetTempPath failed, error " << GetLastError();
    // The long form is the one the program's own GetModuleFileName reports.
    wchar_t full[MAX_PATH] = {};
    const DWORD m = GetLongPathNameW(temp, full, MAX_PATH);
    // GetTempPathW ends its path with a backslash, so none is added. If the long form cannot be
    // had, the path as given is used.
    folder_ = std::wstring(m > 0 && m < MAX_PATH ? full : temp) + L"QuillonOptions";
    program_ = folder_ + L"\\Quillon.exe";
    if (!CreateDirectoryW(folder_.c_str(), nullptr)) {
        ASSERT_EQ(GetLastError(), static_cast<DWORD>(ERROR_ALREADY_EXISTS)) << Utf8(folder_);
    }
    // A file left by a case that was killed must not reach this one's language list.
    for (const std::wstring& name : LanguageFilesInSearchOrder(folder_))
        DeleteFileW((folder_ + L"\\Quillon_" + name + L".ini").c_str());
    // The results of the deletions above are not looked at; this check catches a file that could
    // not be removed.
    ASSERT_TRUE(LanguageFilesInSearchOrder(folder_).empty()) << "old language files in " << Utf8(folder_);
}

void OptionsCase::TearDown() {
    // While the options dialog is open the main dialog is disabled and would not close; the
    // program would be ended by force a time-out later.
    if (opt.Exists() && app.Running()) {
        opt.Post(WM_CLOSE, 0, 0);
        WaitOptionsGone();
    }
    // Comes before the files are removed, since Windows does not delete the file of a running
    // program.
    QuillonCase::TearDown();
    // EXPECT rather than ASSERT, so that a failed restore does not skip the other hive and the
    // removal of the files.
    EXPECT_TRUE(run_entry::Write(HKEY_CURRENT_USER, savedRun_[0]));
    EXPECT_TRUE(run_entry::Write(HKEY_LOCAL_MACHINE, savedRun_[1]));
    for (const std::wstring& file : files_) DeleteFileW(file.c_str());
    files_.clear();
    if (!folder_.empty()) {
        // The program makes the file of a language that has none.
        for (const std::wstring& name : LanguageFilesInSearchOrder(folder_))
            DeleteFileW((folder_ + L"\\Quillon_" + name + L".ini").c_str());
        // Removes the folder just when it is empty; if something else is left in it, the folder
        // stays and the next SetUp accepts it.
        RemoveDirectoryW(folder_.c_str());
    }
}

// Lays the program and one file per language, copying the file beside the driver where there is
// one of exactly that spelling and writing an empty one otherwise. Each path goes into files_ for
// TearDown to delete.
testing::AssertionResult OptionsCase::Install(const std::vector<std::wstring>& languages) {
    const std::wstring shipped = App::ProgramPath();
    if (!CopyFileW(shipped.c_str(), program_.c_str(), FALSE))
        return testing::AssertionFailure()
               << Failed(("copying " + Utf8(shipped) + " to " + Utf8(program_)).c_str(), GetLastError());
    files_.push_back(program_);
    for (const std::wstring& language : languages) {
        const std::wstring name = L"Quillon_" + language + L".ini";
        const std::wstring target = folder_ + L"\\" + name;
        const std::wstring source = DriverFolder() + L"\\" + name;
        // Recorded before the file is made, so that one left half written is deleted too.
        files_.push_back(target);
        // Compared with case. Were Quillon_en.ini beside the driver, a request for "EN" would
        // still get the untranslated file below.
        if (StoredName(source) == name) {
            if (!CopyFileW(source.c_str(), target.c_str(), FALSE))
                return testing::AssertionFailure()
                       << Failed(("copying " + Utf8(source)).c_str(), GetLastError());
        } else {
            // UTF-16LE with its mark, as the shipped files are; no entry, so nothing is translated.
            const std::wstring text = L"\xFEFF; a language of the options cases\r\n[Translation]\r\n";
            auto written = WriteWholeFile(target, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
            if (!written) return written;
        }
        // Writing over an existing file keeps its old spelling. Asking for both "en" and "EN"
        // would leave just Quillon_en.ini, and this check reports it.
        if (StoredName(target) != name)
            return testing::AssertionFailure() << "the folder holds \"" << Utf8(StoredName(target))
                                               << "\" where " << Utf8(name) << " was written";
    }
    installed_ = true;
    return testing::AssertionSuccess();
}

// Installs the program if the case has not done so, and seeds the profile before the start so that
// the program finds the entries from its first read. On success dlg holds the visible main dialog.
testing::AssertionResult OptionsCase::StartCopy(const std::wstring& arguments, const profile::Entries& seed) {
    if (!installed_) {
        auto installed = Install();
        if (!installed) return installed;
    }
    auto seeded = profile::Seed(seed);
    if (!seeded) return seeded;
    auto started = app.Start(arguments, program_);
    if (!started) return started;
    dlg = app.WaitForMainDialog();
    if (!dlg) {
        auto failure = testing::AssertionFailure() << "no main dialog within " << kStartWait.count() << " ms";
        if (auto code = app.ExitCode()) failure << "; the process ended with code " << *code;
        return failure;
    }
    if (!WaitUntil([&] { return dlg.Visible(); }))
        return testing::AssertionFailure() << "the main dialog stayed hidden, at " << dlg.Bounds();
    return testing::AssertionSuccess();
}

testing::AssertionResult OptionsCase::StartShown(const profile::Entries& seed) {
    profile::Entries entries = kReturningUser;
    entries.insert(entries.end(), seed.begin(), seed.end());
    auto started = StartCopy(L"-noexit", entries);
    if (!started) return started;
    // A visible dialog may still have empty bounds, so the size is waited for separately.
    const Box box = WaitForValue([&] { return dlg.Bounds(); }, [](const Box& b) { return !b.Empty(); });
    if (box.Empty()) return testing::AssertionFailure() << "a -noexit run left the dialog without a size";
    return testing::AssertionSuccess();
}

// Message boxes and the main dialog share the class #32770, so the window is told by its controls:
// it has the startup box and lacks the main dialog's marker.
Dialog OptionsCase::FindOptions() const {
    for (const Window& window : app.TopLevelWindows())
        if (window.ClassName() == L"#32770" && window.Child(opt::kRunAtStartup) &&
            !window.Child(ctl::kMainMarker))
            return Dialog(window);
    return Dialog();
}

testing::AssertionResult OptionsCase::WaitForOptions(Millis timeout) {
    // Ends early when the process is gone, so a crash does not cost the whole time-out. Each round
    // sets opt anew, and what the last one found decides between the failures "none" and "hidden"
    // below.
    WaitUntil([&] {
        opt = FindOptions();
        return (opt && opt.Visible()) || !app.Running();
    }, timeout);
    if (!opt) {
        auto failure = testing::AssertionFailure() << "no options dialog within " << timeout.count() << " ms";
        if (auto code = app.ExitCode()) failure << "; the process ended with code " << *code;
        return failure;
    }
    if (!opt.Visible()) return testing::AssertionFailure() << "the options dialog is there but hidden";
    return testing::AssertionSuccess();
}

testing::AssertionResult OptionsCase::OpenOptions() {
    if (FindOptions()) return testing::AssertionFailure() << "an options dialog is open already";
    // Posted, not sent: a sent command would not return while its handler runs the dialog. The
    // tray menu's command goes straight to the main dialog, so no menu has to be opened.
    auto posted = dlg.Post(WM_COMMAND, MAKEWPARAM(ids::tray_menu::kOptions, 0), 0);
    if (!posted) return posted;
    return WaitForOptions();
}

testing::AssertionResult OptionsCase::WaitOptionsGone(Millis timeout) const {
    if (!WaitUntil([&] { return !opt.Exists(); }, timeout))
        return testing::AssertionFailure() << "the options dialog is still there " << timeout.count()
                                           << " ms later, visible " << opt.Visible();
    return testing::AssertionSuccess();
}

// Returns once the window is gone, so a case may call OpenOptions again right afterwards.
testing::AssertionResult OptionsCase::Close(int buttonId) {
    auto clicked = opt.Click(buttonId);
    if (!clicked) return clicked;
    return WaitOptionsGone();
}

// Matches the entry with case, so "DE" does not select "de".
testing::AssertionResult OptionsCase::SelectLanguage(const std::wstring& name) const {
    const std::vector<std::wstring> items = Languages();
    for (size_t i = 0; i < items.size(); ++i) {
        if (items[i] != name) continue;
        LRESULT result = CB_ERR;
        // CB_SETCURSEL sends the dialog no CBN_SELCHANGE. It answers with the index it selected,
        // which is checked next.
        auto sent = opt.Item(opt::kLanguage).Send(CB_SETCURSEL, i, 0, &result);
        if (!sent) return sent;
        if (result != static_cast<LRESULT>(i))
            return testing::AssertionFailure() << "CB_SETCURSEL " << i << " answered " << result;
        return testing::AssertionSuccess();
    }
    auto failure = testing::AssertionFailure() << "no entry \"" << Utf8(name) << "\" in the list:";
    for (const std::wstring& item : items) failure << " \"" << Utf8(item) << "\"";
    return failure;
}

testing::AssertionResult OptionsCase::TypeLanguage(const std::wstring& text) const {
    // The box is a combo box, and the typed text belongs to its Edit child, so the keys must go
    // there.
    const Window box(FindWindowExW(opt.Item(opt::kLanguage).Handle(), nullptr, L"Edit", nullptr));
    if (!box) return testing::AssertionFailure() << "the language box has no edit field";
    // The whole text is selected first, as a click into the box and Ctrl+A would leave it, so
    // the keys replace it.
    auto selected = box.Send(EM_SETSEL, 0, -1);
    if (!selected) return selected;
    for (wchar_t c : text) {
        // The first key replaces the selected text and the others follow it. Posted keys are
        // handled later, hence the wait below. An empty text posts none, so the call then succeeds
        // just when the box is already empty.
        auto posted = box.Post(WM_CHAR, c, 1);
        if (!posted) return posted;
    }
    const std::wstring shown = WaitForValue([&] { return box.Text(); }, [&](const std::wstring& t) { return t == text; });
    if (shown != text)
        return testing::AssertionFailure() << "the box shows \"" << Utf8(shown) << "\" after typing \"" << Utf8(text)
                                           << "\"";
    return testing::AssertionSuccess();
}

// Takes the first visible dialog that is neither the main nor the options dialog, told apart by
// their controls.
MessageBoxWindow OptionsCase::FindQuestion() const {
    for (const Window& window : app.TopLevelWindows())
        if (window.ClassName() == L"#32770" && window.Visible() && !window.Child(ctl::kMainMarker) &&
            !window.Child(opt::kRunAtStartup))
            return MessageBoxWindow(window);
    return MessageBoxWindow();
}

// Gives up early if the program ends. The result is empty then or after the time-out, so the
// caller has to test it.
MessageBoxWindow OptionsCase::WaitForQuestion(Millis timeout) const {
    MessageBoxWindow found;
    WaitUntil([&] {
        found = FindQuestion();
        return bool(found) || !app.Running();
    }, timeout);
    return found;
}

// Goes by the window class alone, so a hidden clock is found too; the result is empty when there
// is none.
Window OptionsCase::FindClock() const {
    for (const Window& window : app.TopLevelWindows())
        if (window.ClassName() == L"Clock") return window;
    return Window();
}

}  // namespace e2e
