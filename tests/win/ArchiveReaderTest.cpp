// The archive reader over real ZIP files written here byte by byte: items, names, times, extraction, damage.
#include <gtest/gtest.h>

#include "TestSupport.h"

#include <windows.h>
#include <zlib.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/ZipBuilder.h"
#include "updater/ArchiveReader.h"

namespace {

using namespace zipbuilder;

// Builds the extra field block that carries the times as Unix seconds in UTC. The size 13 counts
// what follows it: one flags byte and three 4-byte times, 1 + 3 * 4. The flags value 7 sets the
// three low bits, one for each time, and the times must follow in the order modified, accessed,
// created.
Bytes ExtendedTimestamp(int32_t modified, int32_t accessed, int32_t created)
{
    Bytes out;
    Put16(out, 0x5455);
    Put16(out, 13);
    out.push_back(7);
    Put32(out, static_cast<uint32_t>(modified));
    Put32(out, static_cast<uint32_t>(accessed));
    Put32(out, static_cast<uint32_t>(created));
    return out;
}

// Copies each wide character into one char without any conversion, which keeps ASCII names such as
// Quillon.exe intact. The result is only used in failure messages.
std::string Utf8Name(const std::wstring& name) { return std::string(name.begin(), name.end()); }

// Wine's ntdll exports wine_get_version and the one in Windows does not. ntdll is mapped into each
// Windows process, so its handle can be had without loading anything.
bool RunningUnderWine() { return GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version") != nullptr; }

// Joins the two 32-bit halves so that times can be compared as one number. The high half is
// widened before the shift, since shifting a 32-bit value by 32 is undefined.
uint64_t Ticks(const FILETIME& t) { return (static_cast<uint64_t>(t.dwHighDateTime) << 32) | t.dwLowDateTime; }

// Turns Unix seconds into FILETIME ticks of 100 ns counted from 1601. The years 1601 to 1970 make
// up 11644473600 seconds, so second 0 becomes 116444736000000000.
uint64_t UnixTicks(int64_t seconds) { return static_cast<uint64_t>((seconds + 11644473600LL) * 10000000LL); }

// Gives each test a fresh folder and a way to turn a list of entries into an open archive. A test
// builds entries, passes them to Open, then checks what the reader reports or what it extracts
// into m_folder. Handles obtained through Open belong to the fixture, so tests don't close them.
class ArchiveReaderTest : public testing::Test {
protected:
    void SetUp() override
    {
        wchar_t temp[MAX_PATH + 1];
        ASSERT_GT(GetTempPathW(MAX_PATH + 1, temp), 0u);
        // GetTempPathW returns a path that ends in a backslash, and the process id keeps test runs
        // in parallel apart. The backslash added at the end lets tests append a file name
        // directly.
        m_folder = std::wstring(temp) + L"quillon-archive-" + std::to_wstring(GetCurrentProcessId()) + L"\\";
        // CreateDirectoryW fails on a folder that already exists, so the remains of an interrupted
        // run with the same process id have to go first.
        RemoveTree(m_folder);
        ASSERT_TRUE(CreateDirectoryW(m_folder.c_str(), nullptr)) << GetLastError();
    }
    void TearDown() override
    {
        // Archives are closed before the folder is removed, because Windows doesn't delete a file
        // that is still open without delete sharing.
        for (ArchiveHandle a : m_open)
            CloseArchive(a);
        RemoveTree(m_folder);
    }

    static void RemoveTree(const std::wstring& folder) { testsupport::RemoveTree(folder); }

    // Writes the bytes as a file in the test folder, replacing one of the same name, and returns
    // its full path. The handle is closed before returning, as it shares with nobody and would
    // block the reader. An empty list gives a file of zero length.
    std::wstring Write(const std::wstring& name, const Bytes& bytes)
    {
        const std::wstring path = m_folder + name;
        HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE);
        DWORD written = 0;
        WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
        CloseHandle(file);
        return path;
    }

    // Returns no value when the file can't be opened and an empty list when it is there but empty.
    // Comparing the result with Bytes() therefore also proves that the file exists.
    static std::optional<Bytes> Read(const std::wstring& path)
    {
        HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return std::nullopt;
        Bytes out(GetFileSize(file, nullptr));
        DWORD read = 0;
        if (!out.empty())
            ReadFile(file, out.data(), static_cast<DWORD>(out.size()), &read, nullptr);
        CloseHandle(file);
        return out;
    }

    // True for folders as well as files, since both have attributes.
    static bool Exists(const std::wstring& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

    // Writes the entries to package.zip and opens it. The file name is fixed, so a test should
    // call this once. A null result is passed on and not recorded, which is why callers assert on
    // it before going further.
    ArchiveHandle Open(const std::vector<Entry>& entries)
    {
        ArchiveHandle archive = OpenArchive(Write(L"package.zip", MakeZip(entries)));
        if (archive)
            m_open.push_back(archive);
        return archive;
    }

    std::wstring m_folder;
    std::vector<ArchiveHandle> m_open;
};

TEST_F(ArchiveReaderTest, SomethingElseIsNoArchive)
{
    const std::wstring page = Write(L"page.zip", Text("<html><body>404 Not Found</body></html>"));
    EXPECT_EQ(OpenArchive(page), nullptr);
    EXPECT_EQ(OpenArchive(m_folder + L"missing.zip"), nullptr);
    EXPECT_EQ(OpenArchive(Write(L"empty.zip", {})), nullptr);

    // The item starts with leftovers so that the checks below can tell a reset item from one the
    // failed call never touched.
    ArchiveItem item;
    item.index = 17;
    item.name = L"left over";
    EXPECT_NE(GetArchiveItem(nullptr, -1, item), kArchiveOk);
    EXPECT_EQ(item.index, 0);
    EXPECT_EQ(item.name, L"");
    EXPECT_NE(ExtractArchiveItem(nullptr, 0, m_folder + L"x"), kArchiveOk);
    EXPECT_FALSE(Exists(m_folder + L"x"));
    EXPECT_NE(CloseArchive(nullptr), kArchiveOk);
}

TEST_F(ArchiveReaderTest, CountAndItems)
{
    Entry program = Item("Quillon.exe", Pattern(50000, 1));
    Entry language = Item("Quillon_fr.ini", Text("[Texts]\r\n107=Une mise \xC3\xA0 jour\r\n"), 0);
    // The top bit lies outside the Windows attributes asked for here. The check further down
    // expects exactly read-only and archive, so the reader has to drop it.
    language.externalAttributes = FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE | 0x80000000u;
    Entry folder = Item("lang/", {}, 0);
    folder.externalAttributes = FILE_ATTRIBUTE_DIRECTORY;
    ArchiveHandle archive = Open({program, language, folder});
    ASSERT_NE(archive, nullptr);

    ArchiveItem count;
    // Index -1 asks for the number of items, which comes back in the index field while the name
    // stays empty.
    EXPECT_EQ(GetArchiveItem(archive, -1, count), kArchiveOk);
    EXPECT_EQ(count.index, 3);
    EXPECT_EQ(count.name, L"");

    ArchiveItem item;
    ASSERT_EQ(GetArchiveItem(archive, 0, item), kArchiveOk);
    EXPECT_EQ(item.index, 0);
    EXPECT_EQ(item.name, L"Quillon.exe");
    EXPECT_EQ(item.uncompressedSize, 50000u);
    // This entry is deflated, so it must shrink. The language file below is made with 0 as the
    // last argument, is stored as it is, and so has equal sizes.
    EXPECT_LT(item.compressedSize, 50000u);
    EXPECT_EQ(item.attributes, 0u);

    ASSERT_EQ(GetArchiveItem(archive, 1, item), kArchiveOk);
    EXPECT_EQ(item.index, 1);
    EXPECT_EQ(item.name, L"Quillon_fr.ini");
    EXPECT_EQ(item.attributes, DWORD(FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_ARCHIVE));
    EXPECT_EQ(item.compressedSize, item.uncompressedSize);

    ASSERT_EQ(GetArchiveItem(archive, 2, item), kArchiveOk);
    // Slashes become backslashes, and the one at the end is kept, which marks the item as a
    // folder.
    EXPECT_EQ(item.name, L"lang\\");
    EXPECT_EQ(item.attributes, DWORD(FILE_ATTRIBUTE_DIRECTORY));

    // Backwards works too: items are reached by their position, not by stepping.
    ASSERT_EQ(GetArchiveItem(archive, 0, item), kArchiveOk);
    EXPECT_EQ(item.name, L"Quillon.exe");

    item.name = L"stale";
    // With three items the last valid index is 2, so 3 is the first one refused. The failed call
    // must clear the stale name and index. Below -1 there is no special meaning, so -2 fails too.
    EXPECT_NE(GetArchiveItem(archive, 3, item), kArchiveOk);
    EXPECT_EQ(item.index, 0);
    EXPECT_EQ(item.name, L"");
    EXPECT_NE(GetArchiveItem(archive, -2, item), kArchiveOk);
}

TEST_F(ArchiveReaderTest, NamesAreDecodedAndMadeSafe)
{
    struct NameCase {
        const char* name;
        std::string stored;
        uint16_t flags;
        std::wstring expected;
    };
    // The literal with the flag is split after \xA7 because a hex escape takes in each hex digit
    // that follows, and the "a" of "ais" would become part of it. An empty expected name means
    // that the name was refused.
    const NameCase cases[] = {
        {"parent steps", "..\\..\\Windows\\x.dll", 0, L"Windows\\x.dll"},
        {"absolute", "/abs/path/x.dll", 0, L"abs\\path\\x.dll"},
        {"drive", "C:\\x.dll", 0, L"x.dll"},
        {"UTF-8 with its flag", "Quillon_fran\xC3\xA7" "ais.ini", 0x800, L"Quillon_fran\u00E7ais.ini"},
        {"UTF-8 without its flag", "\xC3\xA9t\xC3\xA9.ini", 0, L"\u00E9t\u00E9.ini"},
        {"device name refused", "sub/NUL.txt", 0, L""},
        {"stream refused", "x.exe:payload", 0, L""},
        {"nothing left", "../..", 0, L""},
    };
    std::vector<Entry> entries;
    for (const NameCase& c : cases) {
        Entry e = Item(c.stored, Text("x"));
        e.flags = c.flags;
        entries.push_back(e);
    }
    ArchiveHandle archive = Open(entries);
    ASSERT_NE(archive, nullptr);
    for (size_t i = 0; i < std::size(cases); ++i) {
        ArchiveItem item;
        // A refused name is no error: the call still succeeds and the empty name alone tells the
        // caller. The refused entries also keep their places, so the index in the archive matches
        // the index in the table.
        EXPECT_EQ(GetArchiveItem(archive, static_cast<int>(i), item), kArchiveOk) << cases[i].name;
        EXPECT_EQ(item.name, cases[i].expected) << cases[i].name;
    }
}

TEST_F(ArchiveReaderTest, DosTimeIsLocalTimeTurnedIntoUtc)
{
    Entry plain = Item("plain.txt", Text("plain"));
    ArchiveHandle archive = Open({plain});
    ASSERT_NE(archive, nullptr);
    ArchiveItem item;
    ASSERT_EQ(GetArchiveItem(archive, 0, item), kArchiveOk);
    // Back to local time it reads as the stored date and time, 2021-06-15 12:34:56.
    FILETIME local{};
    // This call applies the machine's current daylight saving offset, not the one valid in June
    // 2021. The stored hour comes back only if the reader converted with the same rule.
    ASSERT_TRUE(FileTimeToLocalFileTime(&item.modificationTime, &local));
    SYSTEMTIME st{};
    ASSERT_TRUE(FileTimeToSystemTime(&local, &st));
    EXPECT_EQ(st.wYear, 2021);
    EXPECT_EQ(st.wMonth, 6);
    EXPECT_EQ(st.wDay, 15);
    EXPECT_EQ(st.wHour, 12);
    EXPECT_EQ(st.wMinute, 34);
    // DOS times count in steps of two seconds, so an even second such as 56 survives exactly.
    EXPECT_EQ(st.wSecond, 56);
    // The DOS field holds only a modification time, and the reader uses it for the other two as
    // well.
    EXPECT_EQ(Ticks(item.accessTime), Ticks(item.modificationTime));
    EXPECT_EQ(Ticks(item.creationTime), Ticks(item.modificationTime));
}

TEST_F(ArchiveReaderTest, ExtendedTimestampOverridesTheDosTime)
{
    Entry stamped = Item("stamped.txt", Text("stamped"));
    // Three different values, so that a mix-up of the fields would show.
    stamped.extra = ExtendedTimestamp(1600000000, 1600000100, 1500000000);
    ArchiveHandle archive = Open({stamped});
    ASSERT_NE(archive, nullptr);
    ArchiveItem item;
    ASSERT_EQ(GetArchiveItem(archive, 0, item), kArchiveOk);
    EXPECT_EQ(Ticks(item.modificationTime), UnixTicks(1600000000));
    EXPECT_EQ(Ticks(item.accessTime), UnixTicks(1600000100));
    EXPECT_EQ(Ticks(item.creationTime), UnixTicks(1500000000));

    // The folder "out" doesn't exist yet, so the extraction has to create it.
    const std::wstring target = m_folder + L"out\\stamped.txt";
    ASSERT_EQ(ExtractArchiveItem(archive, 0, target), kArchiveOk);
    HANDLE file = CreateFileW(target.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    FILETIME created{}, accessed{}, modified{};
    GetFileTime(file, &created, &accessed, &modified);
    CloseHandle(file);
    EXPECT_EQ(Ticks(modified), UnixTicks(1600000000));
    if (RunningUnderWine()) {
        // Wine keeps no creation time of its own on a Unix file system: SetFileTime's creation
        // time is dropped and GetFileTime reports the modification time in its place.
        EXPECT_EQ(Ticks(created), Ticks(modified));
    } else {
        EXPECT_EQ(Ticks(created), UnixTicks(1500000000));
    }
}

TEST_F(ArchiveReaderTest, ExtractsStoredAndDeflatedItemsWithTheirFolders)
{
    Entry big = Item("big.bin", Pattern(100000, 7));  // several 16384-byte blocks, and a partial last one
    Entry stored = Item("stored.bin", Pattern(40000, 9), 0);
    Entry empty = Item("empty.txt", {}, 0);
    Entry hidden = Item("hidden.txt", Text("h"));
    hidden.externalAttributes = FILE_ATTRIBUTE_HIDDEN;
    Entry folder = Item("made/by/item/", {}, 0);
    ArchiveHandle archive = Open({big, stored, empty, hidden, folder});
    ASSERT_NE(archive, nullptr);

    EXPECT_EQ(ExtractArchiveItem(archive, 0, m_folder + L"deep\\er\\big.bin"), kArchiveOk);
    EXPECT_EQ(Read(m_folder + L"deep\\er\\big.bin"), big.data);
    EXPECT_EQ(ExtractArchiveItem(archive, 1, m_folder + L"stored.bin"), kArchiveOk);
    EXPECT_EQ(Read(m_folder + L"stored.bin"), stored.data);
    EXPECT_EQ(ExtractArchiveItem(archive, 2, m_folder + L"empty.txt"), kArchiveOk);
    EXPECT_EQ(Read(m_folder + L"empty.txt"), Bytes());
    EXPECT_EQ(ExtractArchiveItem(archive, 3, m_folder + L"hidden.txt"), kArchiveOk);
    // The attributes stored in the package are reported, never applied: the file comes out plain.
    const DWORD attributes = GetFileAttributesW((m_folder + L"hidden.txt").c_str());
    // A missing file returns a value with all bits set, so it is ruled out before single bits are
    // tested.
    EXPECT_TRUE(attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_HIDDEN)) << attributes;
    EXPECT_EQ(ExtractArchiveItem(archive, 4, m_folder + L"made\\by\\item\\"), kArchiveOk);
    const DWORD folderAttributes = GetFileAttributesW((m_folder + L"made\\by\\item").c_str());
    // Without the first condition a missing folder would pass, since the invalid value also has
    // the directory bit set.
    EXPECT_TRUE(folderAttributes != INVALID_FILE_ATTRIBUTES && (folderAttributes & FILE_ATTRIBUTE_DIRECTORY));

    // A second extraction replaces what the first left, read-only or hidden as it may be.
    EXPECT_EQ(ExtractArchiveItem(archive, 3, m_folder + L"hidden.txt"), kArchiveOk);
    // Windows refuses to open a read-only file for writing, so the extraction must deal with the
    // attribute before it can replace the file.
    SetFileAttributesW((m_folder + L"stored.bin").c_str(), FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ExtractArchiveItem(archive, 1, m_folder + L"stored.bin"), kArchiveOk);
    EXPECT_EQ(Read(m_folder + L"stored.bin"), stored.data);
}

TEST_F(ArchiveReaderTest, StoredAttributesAreNotApplied)
{
    Entry program = Item("Quillon.exe", Pattern(3000, 12));
    program.externalAttributes = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY;
    Entry language = Item("Quillon_fr.ini", Text("[Texts]\r\n"), 0);
    language.externalAttributes = FILE_ATTRIBUTE_READONLY;
    ArchiveHandle archive = Open({program, language});
    ASSERT_NE(archive, nullptr);
    for (int i = 0; i < 2; ++i) {
        ArchiveItem item;
        ASSERT_EQ(GetArchiveItem(archive, i, item), kArchiveOk);
        // Proves that the reader saw the stored attributes, so their absence on the extracted file
        // below is not just a lack of input.
        EXPECT_NE(item.attributes, 0u) << Utf8Name(item.name);
        const std::wstring target = m_folder + item.name;
        ASSERT_EQ(ExtractArchiveItem(archive, i, target), kArchiveOk);
        const DWORD attributes = GetFileAttributesW(target.c_str());
        ASSERT_NE(attributes, INVALID_FILE_ATTRIBUTES);
        // Only these three bits must be clear. Others, such as the archive bit that Windows sets
        // on new files, are allowed.
        EXPECT_EQ(attributes & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_READONLY), 0u)
            << Utf8Name(item.name) << ": " << attributes;
        // And the file can be written again, as a language file must be.
        HANDLE file = CreateFileW(target.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        EXPECT_NE(file, INVALID_HANDLE_VALUE) << Utf8Name(item.name) << ": " << GetLastError();
        if (file != INVALID_HANDLE_VALUE)
            CloseHandle(file);
    }
}

// Puts all the bad entries into one archive that itself opens normally, so each failure belongs to
// a single item. The damaged flag of a case picks the expected code: kArchiveDamaged if set,
// otherwise kArchiveBadItem.
TEST_F(ArchiveReaderTest, DamagedOrUnreadableItemsFailAndLeaveNoFile)
{
    const std::vector<DamagedItem> cases = DamagedItems();
    std::vector<Entry> entries;
    for (const DamagedItem& c : cases)
        entries.push_back(c.entry);
    ArchiveHandle archive = Open(entries);
    ASSERT_NE(archive, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        const std::wstring target = m_folder + L"out-" + std::to_wstring(i);
        // A file of that name from an earlier run must not survive as if it were the item.
        Write(L"out-" + std::to_wstring(i), Text("earlier"));
        EXPECT_EQ(ExtractArchiveItem(archive, static_cast<int>(i), target),
                  cases[i].damaged ? kArchiveDamaged : kArchiveBadItem)
            << cases[i].name;
        // Neither the earlier file nor a partly written one may remain after the failure.
        EXPECT_FALSE(Exists(target)) << cases[i].name;
    }
}

TEST_F(ArchiveReaderTest, TargetThatCannotBeCreatedFails)
{
    Entry file = Item("x.txt", Text("x"));
    ArchiveHandle archive = Open({file});
    ASSERT_NE(archive, nullptr);
    ASSERT_TRUE(CreateDirectoryW((m_folder + L"taken").c_str(), nullptr));
    // A folder already has the target's name, so no file can be created there.
    EXPECT_EQ(ExtractArchiveItem(archive, 0, m_folder + L"taken"), kArchiveCannotCreate);
    // Held open without sharing by someone else.
    const std::wstring busy = m_folder + L"busy.txt";
    // Share mode 0 makes any other attempt to open the file for writing fail while this handle is
    // open, so it is closed only after the extraction was tried.
    HANDLE holder = CreateFileW(busy.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ExtractArchiveItem(archive, 0, busy), kArchiveCannotCreate);
    CloseHandle(holder);
}

} // namespace
