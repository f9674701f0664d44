// The frame of the cases that install the hooks from the test process: the settings seeded,
// Menuvane loaded and hooked with an owner window of the test's thread, one window host.
#pragma once

#include "MenuvaneHarness.h"

namespace mvtest {

class HookedCase : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The settings of every case unless it seeds others: all items, English texts.
    static MenuSettings Defaults() { return MenuSettings{}; }
    // Starts the host with one window and opens its system menu; `ownCount` gets the number of
    // items the menu had before the hooks added theirs.
    testing::AssertionResult StartOne(const HostWindow& window = {}, const std::vector<std::wstring>& extra = {});
    // The items that the hooks added at the last opening of window `index`.
    Menu Added(int index = 0) const { return Tail(host.AtOpen(index), ownCount); }
    // Opens, checks nothing, closes: for a case that only needs the slot made.
    testing::AssertionResult OpenAndClose(int index = 0);

    HookLibrary library;
    OwnWindow owner;
    Host host;
    Commands commands = RegisteredCommands();
    size_t ownCount = 0;
    bool hooked = false;
};

// The items as the hooks add them with the default texts.
MenuItem TopmostItem(bool checked = false);
MenuItem TrayItem();
MenuItem MonitorItem(int number, const char* text);

} // namespace mvtest
