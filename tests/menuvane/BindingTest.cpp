// Quillon's binding of the library: SetHook and ClearHook on a thread of the binding's own that
// only takes messages, from the binding to the teardown, while the caller's thread is free to be
// busy; and the real library bound that way.
#include "HookedCase.h"

#include "BindingProbe.h"
#include "app/MenuvaneBinding.h"

namespace mvtest {
namespace {

class ProbeRecord {
public:
    ProbeRecord()
    {
        const std::wstring name = probe::kMappingPrefix + std::to_wstring(GetCurrentProcessId());
        // Made here first, so that it outlives the probe's unloading.
        m_mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(probe::Record),
                                       name.c_str());
        if (m_mapping)
            m_record = static_cast<probe::Record*>(MapViewOfFile(m_mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
        if (m_record)
            ZeroMemory(m_record, sizeof(*m_record));
    }
    ~ProbeRecord()
    {
        if (m_record)
            UnmapViewOfFile(m_record);
        if (m_mapping)
            CloseHandle(m_mapping);
    }
    ProbeRecord(const ProbeRecord&) = delete;
    ProbeRecord& operator=(const ProbeRecord&) = delete;
    const probe::Record* operator->() const { return m_record; }
    explicit operator bool() const { return m_record != nullptr; }

private:
    HANDLE m_mapping = nullptr;
    probe::Record* m_record = nullptr;
};

std::wstring ProbePath() { return TestFolder() + L"\\menuvane_binding_probe.dll"; }
DWORD Handle(HWND window) { return static_cast<DWORD>(reinterpret_cast<UINT_PTR>(window)); }

// Waits without taking any message, as a dialog thread that is busy.
bool BusyUntil(const std::function<bool()>& condition, DWORD timeoutMs)
{
    const DWORD start = GetTickCount();
    while (!condition()) {
        if (GetTickCount() - start > timeoutMs)
            return false;
        Sleep(10);
    }
    return true;
}

TEST(MenuvaneBinding, TheExportsRunOnAThreadOfTheirOwnThatEndsWithTheBinding)
{
    ProbeRecord record;
    ASSERT_TRUE(record);
    OwnWindow owner(L"Binding owner");
    MenuvaneBinding binding;
    binding.Bind(owner.Get(), ProbePath().c_str());
    ASSERT_TRUE(binding.IsLoaded());
    // Bind returns once SetHook has run.
    EXPECT_EQ(record->setHookCalls, 1);
    EXPECT_EQ(record->setHookOwner, Handle(owner.Get()));
    EXPECT_NE(record->setHookThread, GetCurrentThreadId());
    EXPECT_EQ(record->setHookThread, binding.HookThreadId());
    HANDLE thread = OpenThread(SYNCHRONIZE, FALSE, binding.HookThreadId());
    ASSERT_NE(thread, nullptr);
    EXPECT_EQ(WaitForSingleObject(thread, 0), static_cast<DWORD>(WAIT_TIMEOUT)) << "the thread must live on";

    binding.Unbind();
    EXPECT_EQ(record->clearHookCalls, 1);
    EXPECT_EQ(record->clearHookThread, record->setHookThread);
    EXPECT_EQ(record->clearHookOwner, Handle(owner.Get()));
    EXPECT_EQ(WaitForSingleObject(thread, 0), WAIT_OBJECT_0) << "the thread outlived the binding";
    CloseHandle(thread);
    EXPECT_FALSE(binding.IsLoaded());
    EXPECT_EQ(GetModuleHandleW(ProbePath().c_str()), nullptr) << "the library is still loaded";
}

// A 32-bit global hook runs for 64-bit programs on the thread that installed it, delivered as
// messages that thread takes; so it must take them while the dialog's thread is busy.
TEST(MenuvaneBinding, TheHookThreadTakesMessagesWhileTheCallerIsBusy)
{
    ProbeRecord record;
    ASSERT_TRUE(record);
    OwnWindow owner(L"Busy owner");
    MenuvaneBinding binding;
    binding.Bind(owner.Get(), ProbePath().c_str());
    ASSERT_TRUE(binding.IsLoaded());
    for (LONG round = 1; round <= 3; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        ASSERT_TRUE(PostThreadMessageW(binding.HookThreadId(), probe::kPumpCheckMessage, 0, 0));
        EXPECT_TRUE(BusyUntil([&] { return record->pumpChecksTaken >= round; }, 5000))
            << "the hook thread did not take its message";
    }
    binding.Unbind();
}

// The real ClearHook has every window show what "Tray me" hid, the caller's windows too, while
// the caller waits for the hook thread: the wait must answer them.
TEST(MenuvaneBinding, UnbindAnswersWhatClearHookSendsToTheCallersWindows)
{
    ProbeRecord record;
    ASSERT_TRUE(record);
    OwnWindow owner(L"Answering owner");
    MenuvaneBinding binding;
    binding.Bind(owner.Get(), ProbePath().c_str());
    ASSERT_TRUE(binding.IsLoaded());
    binding.Unbind();
    ASSERT_EQ(record->clearHookCalls, 1);
    EXPECT_EQ(record->ownerAnswered, 1) << "the owner window never answered";
    EXPECT_LT(record->ownerAnswerMs, 1000u) << "the owner window answered late";
}

TEST(MenuvaneBinding, AMissingLibraryIsSilent)
{
    OwnWindow owner(L"Owner without library");
    MenuvaneBinding binding;
    binding.Bind(owner.Get(), (TestFolder() + L"\\NoSuchMenuvane.dll").c_str());
    EXPECT_FALSE(binding.IsLoaded());
    EXPECT_EQ(binding.HookThreadId(), 0u);
    binding.Unbind();
}

class BoundLibrary : public testing::Test {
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
        binding.Unbind();
        EXPECT_TRUE(ClearSettings());
    }
    HookLibrary library;
    OwnWindow owner{L"Bound owner"};
    MenuvaneBinding binding;
    Host host;
};

TEST_F(BoundLibrary, TheRealLibraryIsHookedFromTheBindingThread)
{
    binding.Bind(owner.Get(), (TestFolder() + L"\\Menuvane.dll").c_str());
    ASSERT_TRUE(binding.IsLoaded());
    OwnWindow other(L"Second owner");
    EXPECT_EQ(library.SetHook(other.Get()), 0) << "the binding does not hold the hooks";
    ASSERT_TRUE(host.Start({HostWindow{}}));
    const size_t own = host.Now(0).size();
    ASSERT_TRUE(host.OpenSystemMenu(0));
    EXPECT_EQ(Tail(host.AtOpen(0), own), (Menu{TopmostItem(), TrayItem()}));
    ASSERT_TRUE(host.EndMenu(0));

    // Hidden now, shown again by the teardown.
    ASSERT_TRUE(host.Choose(0, RegisteredCommands().tray));
    ASSERT_TRUE(PumpUntil([&] { return !IsWindowVisible(host.Window(0)); }));
    binding.Unbind();
    EXPECT_TRUE(PumpUntil([&] { return IsWindowVisible(host.Window(0)) != FALSE; })) << "still hidden";
    ASSERT_EQ(library.SetHook(other.Get()), 1) << "the teardown left the hooks owned";
    EXPECT_NE(library.ClearHook(other.Get()), 0);
}

} // namespace
} // namespace mvtest
