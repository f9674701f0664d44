// The registry operations against Wine's real registry, in a scratch key removed after each test.
#include <gtest/gtest.h>

#include <windows.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "platform/Registry.h"
#include "settings/ConfigKeys.h"

namespace {

// The tests check the registry helpers in two ways: by reading back through the helpers
// themselves, and by going around them with direct Windows calls. StoreRaw plants bytes of a
// chosen type and length for the helpers to read, while StoredBytes and ValueExists show what a
// helper left in the key. Nearly everything happens under this one key of the current user, so
// each test relies on SetUp having emptied it, and two runs under the same user would disturb each
// other.
const std::wstring kScratch = L"Software\\QuillonTests\\Registry";

class RegistryTest : public testing::Test {
protected:
    // Clears what an interrupted run may have left. The result is ignored because the key is
    // normally missing here.
    void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, kScratch.c_str()); }
    // Deletes the parent, so that no empty key stays behind. The settings store tests keep their
    // moved-aside configuration under the same parent, so the two must not run at the same time
    // for one user.
    void TearDown() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\QuillonTests"); }

    // Stores raw bytes with any type, as another program might.
    static void StoreRaw(const std::wstring& name, DWORD type, const void* data, DWORD size)
    {
        HKEY key = nullptr;
        // Creating opens the key if it exists, so StoreRaw can also be the first write of a test.
        // A failed ASSERT leaves only this helper, not the calling test.
        ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, kScratch.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &key,
                                  nullptr),
                  ERROR_SUCCESS);
        // The size is in bytes and is passed as given: a string gets a terminator only if the
        // caller counts one in.
        EXPECT_EQ(RegSetValueExW(key, name.c_str(), 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
        RegCloseKey(key);
    }

    // With no buffer and no size asked for, the call only tells whether the value exists, whatever
    // its type. An empty name means the key's default value.
    static bool ValueExists(const std::wstring& subKey, const std::wstring& name)
    {
        return RegGetValueW(HKEY_CURRENT_USER, subKey.c_str(), name.c_str(), RRF_RT_ANY, nullptr, nullptr,
                            nullptr) == ERROR_SUCCESS;
    }

    static std::vector<BYTE> StoredBytes(const std::wstring& name, DWORD& type)
    {
        DWORD size = 0;
        // The first call only asks for the size; RRF_NOEXPAND keeps the text of a REG_EXPAND_SZ as
        // it was stored.
        RegGetValueW(HKEY_CURRENT_USER, kScratch.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type, nullptr,
                     &size);
        std::vector<BYTE> bytes(size);
        RegGetValueW(HKEY_CURRENT_USER, kScratch.c_str(), name.c_str(), RRF_RT_ANY | RRF_NOEXPAND, &type,
                     bytes.data(), &size);
        // The second call sets the size to the bytes it delivered, and the vector is cut to that.
        bytes.resize(size);
        return bytes;
    }
};

TEST_F(RegistryTest, FreshProfileGivesEveryDefault)
{
    // Nothing has been written yet, so even the key is missing: a read must fall back to its
    // default and not fail.
    EXPECT_EQ(ReadRegistryDword(kScratch, L"StartX", 100, HKEY_CURRENT_USER), 100);
    EXPECT_EQ(ReadRegistryDword(kScratch, L"RunAtStartup", 2, HKEY_CURRENT_USER), 2);
    EXPECT_EQ(ReadRegistryString(kScratch, L"Font Name", L"Monotype Corsiva", HKEY_CURRENT_USER),
              L"Monotype Corsiva");
    // The first write creates the key.
    WriteRegistryDword(kScratch + L"\\Deeper", L"StartX", 7, HKEY_CURRENT_USER);
    // The write had to create both the scratch key and the key below it; 100 here would mean that
    // nothing was stored.
    EXPECT_EQ(ReadRegistryDword(kScratch + L"\\Deeper", L"StartX", 100, HKEY_CURRENT_USER), 7);
}

TEST_F(RegistryTest, DwordRoundTripAndStoredForm)
{
    // The extremes and -1 show that the sign survives storage in an unsigned DWORD.
    for (int32_t value : {0, 1, -1, 88, 0x00FF00, INT32_MIN, INT32_MAX}) {
        SCOPED_TRACE(value);
        WriteRegistryDword(kScratch, L"v", value, HKEY_CURRENT_USER);
        // The default 12345 is not among the values, so a read that fell back to it cannot pass.
        EXPECT_EQ(ReadRegistryDword(kScratch, L"v", 12345, HKEY_CURRENT_USER), value);
        DWORD type = 0;
        EXPECT_EQ(StoredBytes(L"v", type).size(), 4u);
        EXPECT_EQ(type, static_cast<DWORD>(REG_DWORD));
    }
}

TEST_F(RegistryTest, DwordReadTakesRawBytesWhateverTheType)
{
    // REG_SZ "1" is the UTF-16 bytes 31 00 00 00: the DWORD read yields 0x31, not 1.
    const wchar_t one[] = L"1";
    // A wchar_t has two bytes on Windows, so the character and its terminator are exactly the four
    // bytes of a DWORD.
    StoreRaw(L"RunAtStartup", REG_SZ, one, sizeof(one));
    EXPECT_EQ(ReadRegistryDword(kScratch, L"RunAtStartup", 2, HKEY_CURRENT_USER), 0x31);

    // Fewer than 4 bytes replace only the first bytes of the default.
    const BYTE two[] = {0x11, 0x22};
    StoreRaw(L"short", REG_BINARY, two, sizeof(two));
    // The default lies in memory as DD CC BB AA; 11 22 overwrite the first two bytes, giving 11 22
    // BB AA, which is 0xAABB2211.
    EXPECT_EQ(ReadRegistryDword(kScratch, L"short", static_cast<int32_t>(0xAABBCCDD), HKEY_CURRENT_USER),
              static_cast<int32_t>(0xAABB2211));

    // More than 4 bytes leave the default.
    const BYTE eight[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    StoreRaw(L"long", REG_QWORD, eight, sizeof(eight));
    // Data that is too long is not cut to its first four bytes, which would read as 0x04030201.
    EXPECT_EQ(ReadRegistryDword(kScratch, L"long", 77, HKEY_CURRENT_USER), 77);

    EXPECT_EQ(ReadRegistryDword(kScratch, L"missing", 5, HKEY_CURRENT_USER), 5);
}

TEST_F(RegistryTest, StringsRoundTripWithTerminator)
{
    // 3 + 191 + 6 characters make 200.
    const std::wstring entry = L"C:\\" + std::wstring(191, L'p') + L".jpg,2";
    ASSERT_EQ(entry.size(), 200u);
    WriteRegistryString(kScratch, L"0", entry, HKEY_CURRENT_USER);
    EXPECT_EQ(ReadRegistryString(kScratch, L"0", L"", HKEY_CURRENT_USER), entry);

    DWORD type = 0;
    const std::vector<BYTE> bytes = StoredBytes(L"0", type);
    EXPECT_EQ(type, static_cast<DWORD>(REG_SZ));
    // The size counts the terminator: 2 * 201 = 402 bytes.
    ASSERT_EQ(bytes.size(), 2 * (entry.size() + 1));
    EXPECT_EQ(bytes[bytes.size() - 1], 0);
    EXPECT_EQ(bytes[bytes.size() - 2], 0);

    WriteRegistryString(kScratch, L"empty", L"", HKEY_CURRENT_USER);
    // A stored empty string is a value of its own, so the default must not replace it.
    EXPECT_EQ(ReadRegistryString(kScratch, L"empty", L"default", HKEY_CURRENT_USER), L"");
}

TEST_F(RegistryTest, StringWithoutTerminatorReadsTheSame)
{
    const std::wstring text = L"D:\\Photos\\";
    // The size leaves the terminator out: 10 characters, 20 bytes.
    StoreRaw(L"bare", REG_SZ, text.data(), static_cast<DWORD>(text.size() * sizeof(wchar_t)));
    EXPECT_EQ(ReadRegistryString(kScratch, L"bare", L"default", HKEY_CURRENT_USER), text);
    // Data that holds a zero inside ends there.
    const wchar_t inner[] = {L'a', L'b', 0, L'c', L'd'};
    StoreRaw(L"inner", REG_SZ, inner, sizeof(inner));
    EXPECT_EQ(ReadRegistryString(kScratch, L"inner", L"default", HKEY_CURRENT_USER), L"ab");
}

// Strings are read at their stored size: no length reads as the default any more.
TEST_F(RegistryTest, StringsReadWholeAtAnyLength)
{
    struct Case {
        const char* name;
        size_t length;
        bool terminated;
    };
    const Case cases[] = {
        {"260 with terminator", 260, true},
        {"261 with terminator", 261, true},
        {"260 without terminator", 260, false},
        {"262 without terminator", 262, false},
        {"5000 with terminator", 5000, true},
        {"70000 without terminator", 70000, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::wstring text(c.length, L'k');
        // The last character differs from the filling, so the end of the text is recognisable when
        // a case fails.
        text.back() = L'3';
        // c_str() has a terminator behind the text, so counting one more character stores it too:
        // 261 with terminator is 262 characters, or 524 bytes.
        const DWORD chars = static_cast<DWORD>(c.length + (c.terminated ? 1 : 0));
        StoreRaw(L"long", REG_SZ, text.c_str(), chars * sizeof(wchar_t));
        EXPECT_EQ(ReadRegistryString(kScratch, L"long", L"default", HKEY_CURRENT_USER), text);
    }
}

TEST_F(RegistryTest, StringReadKeepsTheByteSemanticsOfShortData)
{
    // An odd last byte is no character; nothing at all is the empty string, not the default.
    const BYTE odd[] = {'a', 0, 'b', 0, 'c'};
    // Five bytes are two whole characters and half of a third, which is dropped.
    StoreRaw(L"odd", REG_BINARY, odd, sizeof(odd));
    EXPECT_EQ(ReadRegistryString(kScratch, L"odd", L"default", HKEY_CURRENT_USER), L"ab");
    // This stores a value that exists but has no data, which differs from a missing value.
    StoreRaw(L"none", REG_SZ, nullptr, 0);
    EXPECT_EQ(ReadRegistryString(kScratch, L"none", L"default", HKEY_CURRENT_USER), L"");
    // The type is not examined: a DWORD 0x00410042 is the characters "BA".
    const DWORD dword = 0x00410042;
    // In memory the number is 42 00 41 00, so the low half comes first, as "B".
    StoreRaw(L"dword", REG_DWORD, &dword, sizeof(dword));
    EXPECT_EQ(ReadRegistryString(kScratch, L"dword", L"default", HKEY_CURRENT_USER), L"BA");
}

TEST_F(RegistryTest, StringIfStoredTellsMissingFromEmpty)
{
    EXPECT_FALSE(ReadRegistryStringIfStored(kScratch, L"any", HKEY_CURRENT_USER)) << "a missing key";
    // This write creates the key, so the next check meets a missing value in an existing key.
    WriteRegistryString(kScratch, L"empty", L"", HKEY_CURRENT_USER);
    EXPECT_FALSE(ReadRegistryStringIfStored(kScratch, L"missing", HKEY_CURRENT_USER)) << "a missing value";
    const std::optional<std::wstring> empty = ReadRegistryStringIfStored(kScratch, L"empty", HKEY_CURRENT_USER);
    // Stops the test here, since reading an empty optional is undefined.
    ASSERT_TRUE(empty);
    EXPECT_EQ(*empty, L"");
}

TEST_F(RegistryTest, ValueNamesAreEveryValueOfTheKey)
{
    EXPECT_TRUE(ListRegistryValueNames(kScratch, HKEY_CURRENT_USER).empty()) << "a missing key";
    // 16383 characters is the longest value name Windows allows, so a smaller name buffer would
    // lose it.
    const std::wstring longName(16383, L'n');
    // The empty name is the key's default value, which must be listed like the others.
    const std::vector<std::wstring> stored = {L"NumImages", L"0", L"12", L"Font Name", L"", longName};
    for (const std::wstring& name : stored)
        WriteRegistryDword(kScratch, name, 1, HKEY_CURRENT_USER);
    WriteRegistryDword(kScratch + L"\\Sub", L"below", 1, HKEY_CURRENT_USER);
    std::vector<std::wstring> listed = ListRegistryValueNames(kScratch, HKEY_CURRENT_USER);
    // The registry promises no order of enumeration, so both lists are sorted. Comparing them
    // whole also catches a name listed twice.
    std::sort(listed.begin(), listed.end());
    std::vector<std::wstring> expected = stored;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "neither a subkey's values nor a value left out";
}

TEST_F(RegistryTest, SubkeyNamesAreEveryKeyDirectlyUnder)
{
    EXPECT_TRUE(ListRegistrySubkeyNames(kScratch, HKEY_CURRENT_USER).empty()) << "a missing key";
    // 255 characters is the longest key name Windows allows.
    const std::wstring longName(255, L'k');
    // Each name gets a key "Deeper" below it that holds the value, so the names listed are keys
    // without values of their own, and "Deeper" must not appear.
    const std::vector<std::wstring> stored = {L"1234.01d9a0b0c0d0e0f0", L"Sub", longName};
    for (const std::wstring& name : stored)
        WriteRegistryDword(kScratch + L"\\" + name + L"\\Deeper", L"x", 1, HKEY_CURRENT_USER);
    WriteRegistryDword(kScratch, L"a value", 1, HKEY_CURRENT_USER);
    std::vector<std::wstring> listed = ListRegistrySubkeyNames(kScratch, HKEY_CURRENT_USER);
    std::sort(listed.begin(), listed.end());
    std::vector<std::wstring> expected = stored;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(listed, expected) << "neither a value, a deeper key nor a key of 255 characters left out";
}

TEST_F(RegistryTest, DeleteValueKeyAndNothing)
{
    WriteRegistryDword(kScratch, L"value", 1, HKEY_CURRENT_USER);
    // Several levels deep, so that deleting "Brindle" later has to remove a whole tree.
    WriteRegistryDword(kScratch + L"\\Brindle\\Deep\\Deeper", L"x", 1, HKEY_CURRENT_USER);

    // Two empty names must not be taken as a request to delete the key itself; the value checked
    // next is still there.
    EXPECT_FALSE(DeleteRegistryEntry(kScratch, L"", L"", HKEY_CURRENT_USER)) << "both names empty";
    EXPECT_TRUE(ValueExists(kScratch, L"value"));

    // With both names given, only the value is deleted.
    EXPECT_TRUE(DeleteRegistryEntry(kScratch, L"value", L"Brindle", HKEY_CURRENT_USER));
    EXPECT_FALSE(ValueExists(kScratch, L"value"));
    EXPECT_TRUE(ValueExists(kScratch + L"\\Brindle\\Deep\\Deeper", L"x")) << "a value name wins over the key name";

    EXPECT_FALSE(DeleteRegistryEntry(kScratch, L"value", L"", HKEY_CURRENT_USER)) << "nothing left to delete";

    // An empty value name selects the key, which goes together with everything below it.
    EXPECT_TRUE(DeleteRegistryEntry(kScratch, L"", L"Brindle", HKEY_CURRENT_USER));
    HKEY gone = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, (kScratch + L"\\Brindle").c_str(), 0, KEY_READ, &gone),
              ERROR_SUCCESS);
    EXPECT_FALSE(DeleteRegistryEntry(kScratch, L"", L"Brindle", HKEY_CURRENT_USER));
    EXPECT_FALSE(DeleteRegistryEntry(kScratch + L"\\Missing", L"value", L"", HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, DwordStoredCountsOnlyTheDwordType)
{
    EXPECT_FALSE(IsRegistryDwordStored(kScratch, L"mark", HKEY_CURRENT_USER)) << "a missing key";
    WriteRegistryDword(kScratch, L"mark", 1, HKEY_CURRENT_USER);
    // Stored under the empty name with the number 0, to show that neither the name nor the number
    // decides, only the type.
    WriteRegistryDword(kScratch, L"", 0, HKEY_CURRENT_USER);
    // These are the same four bytes as a stored DWORD 1. ReadRegistryDword would take them, so
    // only the type can tell them apart here.
    const BYTE four[4] = {1, 0, 0, 0};
    StoreRaw(L"binary", REG_BINARY, four, sizeof(four));
    WriteRegistryString(kScratch, L"text", L"1", HKEY_CURRENT_USER);
    EXPECT_TRUE(IsRegistryDwordStored(kScratch, L"mark", HKEY_CURRENT_USER));
    EXPECT_TRUE(IsRegistryDwordStored(kScratch, L"", HKEY_CURRENT_USER)) << "the default value";
    EXPECT_FALSE(IsRegistryDwordStored(kScratch, L"binary", HKEY_CURRENT_USER)) << "four bytes of REG_BINARY";
    EXPECT_FALSE(IsRegistryDwordStored(kScratch, L"text", HKEY_CURRENT_USER)) << "REG_SZ";
    EXPECT_FALSE(IsRegistryDwordStored(kScratch, L"missing", HKEY_CURRENT_USER));
}

TEST_F(RegistryTest, DeleteValueReachesTheDefaultValue)
{
    // DeleteRegistryEntry takes an empty value name as no value at all; DeleteRegistryValue takes
    // it as the default value.
    WriteRegistryDword(kScratch, L"", 1, HKEY_CURRENT_USER);
    WriteRegistryDword(kScratch, L"other", 1, HKEY_CURRENT_USER);
    EXPECT_TRUE(DeleteRegistryValue(kScratch, L"", HKEY_CURRENT_USER));
    EXPECT_FALSE(ValueExists(kScratch, L"")) << "the default value is still there";
    // Deleting the default value must leave the key and its named values in place.
    EXPECT_TRUE(ValueExists(kScratch, L"other"));
    EXPECT_FALSE(DeleteRegistryValue(kScratch, L"", HKEY_CURRENT_USER)) << "nothing left to delete";
    EXPECT_TRUE(DeleteRegistryValue(kScratch, L"other", HKEY_CURRENT_USER));
    EXPECT_FALSE(ValueExists(kScratch, L"other"));
    EXPECT_FALSE(DeleteRegistryValue(kScratch + L"\\Missing", L"other", HKEY_CURRENT_USER)) << "a missing key";
}

} // namespace
