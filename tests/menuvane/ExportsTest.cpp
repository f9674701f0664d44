// The library's contract: its image (the shared section, the undecorated exports) and SetHook
// and ClearHook between owners, within the test process and across processes.
#include "HookedCase.h"

#include <fstream>
#include <iterator>
#include <set>

namespace mvtest {
namespace {

std::vector<char> ReadFile(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::vector<char>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

template <class T>
const T* At(const std::vector<char>& image, size_t offset)
{
    return offset + sizeof(T) <= image.size() ? reinterpret_cast<const T*>(image.data() + offset) : nullptr;
}

struct Image {
    const IMAGE_NT_HEADERS32* headers = nullptr;
    std::vector<const IMAGE_SECTION_HEADER*> sections;
};

Image Parse(const std::vector<char>& file)
{
    Image image;
    const auto* dos = At<IMAGE_DOS_HEADER>(file, 0);
    if (!dos || dos->e_magic != IMAGE_DOS_SIGNATURE)
        return image;
    image.headers = At<IMAGE_NT_HEADERS32>(file, static_cast<size_t>(dos->e_lfanew));
    if (!image.headers || image.headers->Signature != IMAGE_NT_SIGNATURE)
        return {};
    const size_t first = static_cast<size_t>(dos->e_lfanew) + offsetof(IMAGE_NT_HEADERS32, OptionalHeader) +
                         image.headers->FileHeader.SizeOfOptionalHeader;
    for (WORD i = 0; i < image.headers->FileHeader.NumberOfSections; ++i) {
        if (const auto* section = At<IMAGE_SECTION_HEADER>(file, first + i * sizeof(IMAGE_SECTION_HEADER)))
            image.sections.push_back(section);
    }
    return image;
}

std::string NameOf(const IMAGE_SECTION_HEADER& section)
{
    return std::string(reinterpret_cast<const char*>(section.Name), strnlen(reinterpret_cast<const char*>(section.Name), 8));
}

TEST(MenuvaneImage, TheSharedRecordIsTwentyBytesInASharedWritableSection)
{
    const std::vector<char> file = ReadFile(TestFolder() + L"\\Menuvane.dll");
    const Image image = Parse(file);
    ASSERT_NE(image.headers, nullptr) << "not a PE image";
    EXPECT_EQ(image.headers->FileHeader.Machine, IMAGE_FILE_MACHINE_I386);
    EXPECT_TRUE(image.headers->FileHeader.Characteristics & IMAGE_FILE_DLL);
    const IMAGE_SECTION_HEADER* shared = nullptr;
    for (const IMAGE_SECTION_HEADER* section : image.sections) {
        if (NameOf(*section) == ".SHARDAT")
            shared = section;
    }
    ASSERT_NE(shared, nullptr) << "no section .SHARDAT";
    EXPECT_EQ(shared->Misc.VirtualSize, 20u);
    const DWORD wanted = IMAGE_SCN_MEM_SHARED | IMAGE_SCN_MEM_READ | IMAGE_SCN_MEM_WRITE | IMAGE_SCN_CNT_INITIALIZED_DATA;
    EXPECT_EQ(shared->Characteristics & wanted, wanted) << "flags 0x" << std::hex << shared->Characteristics;
    EXPECT_EQ(shared->Characteristics & IMAGE_SCN_MEM_EXECUTE, 0u);
    // Only the shared record is shared.
    for (const IMAGE_SECTION_HEADER* section : image.sections) {
        if (section != shared) {
            EXPECT_EQ(section->Characteristics & IMAGE_SCN_MEM_SHARED, 0u) << NameOf(*section);
        }
    }
}

TEST(MenuvaneImage, ExportsExactlySetHookAndClearHookUndecorated)
{
    HMODULE module = LoadLibraryExW((TestFolder() + L"\\Menuvane.dll").c_str(), nullptr, DONT_RESOLVE_DLL_REFERENCES);
    ASSERT_NE(module, nullptr);
    const auto* base = reinterpret_cast<const BYTE*>(module);
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(base);
    const auto* headers = reinterpret_cast<const IMAGE_NT_HEADERS32*>(base + dos->e_lfanew);
    const IMAGE_DATA_DIRECTORY& directory = headers->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_EXPORT];
    ASSERT_NE(directory.VirtualAddress, 0u);
    const auto* exports = reinterpret_cast<const IMAGE_EXPORT_DIRECTORY*>(base + directory.VirtualAddress);
    const auto* names = reinterpret_cast<const DWORD*>(base + exports->AddressOfNames);
    std::set<std::string> found;
    for (DWORD i = 0; i < exports->NumberOfNames; ++i)
        found.insert(reinterpret_cast<const char*>(base + names[i]));
    EXPECT_EQ(found, (std::set<std::string>{"ClearHook", "SetHook"}));
    FreeLibrary(module);
}

using HookOwner = HookedCase;

TEST_F(HookOwner, OnlyTheFirstSetHookSucceeds)
{
    EXPECT_EQ(library.SetHook(owner.Get()), 0) << "the same owner again";
    OwnWindow other(L"Another owner");
    EXPECT_EQ(library.SetHook(other.Get()), 0) << "another owner";
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "the first owner's hooks work once";
}

TEST_F(HookOwner, ClearHookWithAWrongOrNoOwnerFailsAndTheHooksStay)
{
    OwnWindow other(L"Not the owner");
    EXPECT_EQ(library.ClearHook(other.Get()), 0) << "a wrong owner";
    EXPECT_EQ(library.ClearHook(nullptr), 0) << "no owner";
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "the items still appear";
}

TEST_F(HookOwner, AfterClearHookNothingIsAddedAndANewSetHookWorksAgain)
{
    ASSERT_NE(library.ClearHook(owner.Get()), 0);
    hooked = false;
    EXPECT_EQ(library.ClearHook(owner.Get()), 0) << "a second ClearHook";
    EXPECT_EQ(library.ClearHook(nullptr), 0) << "ClearHook(0) while unhooked";
    ASSERT_TRUE(StartOne());
    EXPECT_EQ(Added(), Menu{}) << "after ClearHook: " << host.AtOpen(0);
    ASSERT_TRUE(host.EndMenu(0));

    ASSERT_EQ(library.SetHook(owner.Get()), 1) << "the restart of the owner";
    hooked = true;
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Added(), (Menu{TopmostItem(), TrayItem()})) << "after the new SetHook: " << host.AtOpen(0);
}

// The owner is shared by every process that maps the library.
TEST_F(HookOwner, AnotherProcessCannotTakeTheHooks)
{
    host.Stop();
    ASSERT_TRUE(host.Start({HostWindow{}}, {L"--set-hook"}));
    EXPECT_EQ(host.Record().setHookResult, 0);
}

class UnhookedCase : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(ClearSettings());
        ASSERT_TRUE(SeedMenuSettings(MenuSettings{}));
        ASSERT_TRUE(library.Load());
    }
    void TearDown() override
    {
        host.Stop();
        if (hooked) {
            EXPECT_NE(library.ClearHook(owner.Get()), 0);
        }
        EXPECT_TRUE(ClearSettings());
    }
    HookLibrary library;
    OwnWindow owner;
    Host host;
    bool hooked = false;
};

using HookOwnerAcrossProcesses = UnhookedCase;

// A program that held the hooks and ended without ClearHook (a crash, an end by force) left its
// owner behind; the system removed its hooks with its thread, so the next owner takes over.
TEST_F(HookOwnerAcrossProcesses, AnOwnerThatEndedWithoutClearHookHoldsNothing)
{
    ASSERT_TRUE(host.Start({HostWindow{}}, {L"--set-hook"}));
    ASSERT_EQ(host.Record().setHookResult, 1) << "the host could not take the hooks";
    EXPECT_EQ(library.SetHook(owner.Get()), 0) << "while the host lives";
    ASSERT_TRUE(TerminateProcess(host.Process(), 9));
    ASSERT_EQ(WaitForSingleObject(host.Process(), 5000), WAIT_OBJECT_0);
    host.Stop();
    ASSERT_EQ(library.SetHook(owner.Get()), 1) << "after the owner ended";
    hooked = true;

    ASSERT_TRUE(host.Start({HostWindow{}}));
    const size_t own = host.Now(0).size();
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Tail(host.AtOpen(0), own), (Menu{TopmostItem(), TrayItem()}));
    ASSERT_TRUE(host.EndMenu(0));
    // One pair of hooks carries out a command once: a second pair would undo the toggle.
    ASSERT_TRUE(host.Choose(0, RegisteredCommands().topmost));
    EXPECT_TRUE(PumpUntil([&] { return IsTopmost(host.Window(0)); })) << "never topmost";
    EXPECT_TRUE(HoldsFor([&] { return IsTopmost(host.Window(0)); })) << "the toggle did not stay";
}


// ---- A shared record written over by another process -------------------------------------------

// The test writes the record of a copy of the library, as any process that maps it can.
class WrittenOverRecord : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(LoadFreshCopy(library, record));
    }
    void TearDown() override
    {
        host.Stop();
        if (hooked) {
            EXPECT_NE(library.ClearHook(owner.Get()), 0);
        }
        EXPECT_TRUE(ClearSettings());
    }
    // The items a fresh host window gets at its first opening.
    Menu ItemsOfAFreshWindow()
    {
        host.Stop();
        if (!host.Start({HostWindow{}}))
            return {{0, false, false, "(no host)"}};
        const size_t own = host.Now(0).size();
        if (!host.OpenSystemMenu(0))
            return {{0, false, false, "(the menu did not open)"}};
        const Menu added = Tail(host.AtOpen(0), own);
        host.EndMenu(0);
        return added;
    }
    static std::uint32_t Bits(HWND window) { return static_cast<std::uint32_t>(reinterpret_cast<UINT_PTR>(window)); }

    HookLibrary library;
    volatile SharedFields* record = nullptr;
    OwnWindow owner{L"Record owner"};
    Host host;
    bool hooked = false;
};

TEST_F(WrittenOverRecord, SetHookRecordsTheOwnersProcessAndClearHookLeavesNothing)
{
    ASSERT_EQ(library.SetHook(owner.Get()), 1);
    hooked = true;
    EXPECT_EQ(record->owner, Bits(owner.Get()));
    EXPECT_EQ(record->ownerProcess, GetCurrentProcessId()) << "the fourth field";
    EXPECT_NE(record->callWndProcHook, 0u);
    EXPECT_NE(record->getMessageHook, 0u);
    ASSERT_NE(library.ClearHook(owner.Get()), 0);
    hooked = false;
    EXPECT_EQ(record->owner, 0u);
    EXPECT_EQ(record->ownerProcess, 0u);
    EXPECT_EQ(record->callWndProcHook, 0u) << "a handle left for the next owner to remove";
    EXPECT_EQ(record->getMessageHook, 0u);
}

// The fourth field once held the module handle that SetHook installed the hooks with: whatever
// another process writes there, the hooks come from this process's own handle.
TEST_F(WrittenOverRecord, AFourthFieldWrittenOverDoesNotStopSetHook)
{
    record->ownerProcess = 0x10000000u;
    ASSERT_EQ(library.SetHook(owner.Get()), 1);
    hooked = true;
    EXPECT_EQ(ItemsOfAFreshWindow(), (Menu{TopmostItem(), TrayItem()}));
}

// An owner swapped for another live window: the real owner still removes its hooks, and the
// record no longer keeps the next owner out.
TEST_F(WrittenOverRecord, AnOwnerWrittenOverStillEndsItsHooksAndTheNextOneTakesOver)
{
    ASSERT_EQ(library.SetHook(owner.Get()), 1);
    hooked = true;
    ASSERT_TRUE(host.Start({HostWindow{}}));
    record->owner = Bits(host.Window(0));
    EXPECT_NE(library.ClearHook(owner.Get()), 0) << "the real owner was refused";
    hooked = false;
    EXPECT_EQ(ItemsOfAFreshWindow(), Menu{}) << "the hooks outlived their owner";

    ASSERT_EQ(library.SetHook(owner.Get()), 1) << "the next owner was refused";
    hooked = true;
    EXPECT_EQ(ItemsOfAFreshWindow(), (Menu{TopmostItem(), TrayItem()}));
}

// A record naming a live window of one process and the id of another names nobody: the next
// owner takes the hooks over, and only its pair runs (a second pair would undo a toggle).
TEST_F(WrittenOverRecord, ARecordWhoseWindowAndProcessDisagreeKeepsNobodyOut)
{
    OwnWindow stranger(L"Not the owner's process");
    ASSERT_TRUE(host.Start({HostWindow{}}));
    record->owner = Bits(stranger.Get());
    record->ownerProcess = host.Pid();
    ASSERT_EQ(library.SetHook(owner.Get()), 1);
    hooked = true;
    EXPECT_EQ(record->owner, Bits(owner.Get()));

    // A window whose process is the one recorded is a live owner, as a second Quillon meets it.
    ASSERT_NE(library.ClearHook(owner.Get()), 0);
    hooked = false;
    record->owner = Bits(host.Window(0));
    record->ownerProcess = host.Pid();
    EXPECT_EQ(library.SetHook(owner.Get()), 0) << "a live owner was pushed out";
    record->owner = 0;
    record->ownerProcess = 0;
}

} // namespace
} // namespace mvtest
