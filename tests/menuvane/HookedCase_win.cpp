// The frame of the cases that install the hooks from the test process.
#include "HookedCase.h"

namespace mvtest {

void HookedCase::SetUp()
{
    ASSERT_TRUE(ClearSettings());
    ASSERT_TRUE(SeedMenuSettings(Defaults()));
    ASSERT_TRUE(library.Load());
    ASSERT_TRUE(owner.Get() != nullptr);
    // Only 1 counts as taking the hooks; 0 means that an owner already holds them.
    ASSERT_EQ(library.SetHook(owner.Get()), 1) << "another owner holds the hooks";
    // Set last, because a failed ASSERT leaves SetUp early and TearDown still runs: it must then
    // not clear hooks that were never taken.
    hooked = true;
}

void HookedCase::TearDown()
{
    host.Stop();
    // A case that calls ClearHook itself resets this flag, since a second ClearHook answers 0 and
    // would fail here.
    if (hooked) {
        EXPECT_NE(library.ClearHook(owner.Get()), 0);
    }
    EXPECT_TRUE(ClearSettings());
}

testing::AssertionResult HookedCase::StartOne(const HostWindow& window, const std::vector<std::wstring>& extra)
{
    auto started = host.Start({window}, extra);
    if (!started)
        return started;
    // The menu as the window has it of itself, before any opening.
    ownCount = host.Now(0).size();
    if (ownCount == 0)
        return testing::AssertionFailure() << "the host window has no system menu";
    // On success the menu stays open, so a case calls EndMenu before opening it again.
    return host.OpenSystemMenu(0);
}

testing::AssertionResult HookedCase::OpenAndClose(int index)
{
    auto opened = host.OpenSystemMenu(index);
    if (!opened)
        return opened;
    return host.EndMenu(index);
}

MenuItem TopmostItem(bool checked) { return {RegisteredCommands().topmost, checked, false, "Always on top"}; }
MenuItem TrayItem() { return {RegisteredCommands().tray, false, false, "Tray me"}; }
MenuItem MonitorItem(int number, const char* text) { return {RegisteredCommands().Monitor(number), false, false, text}; }

} // namespace mvtest
