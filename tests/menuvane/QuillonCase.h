// The frame of the cases where the real Quillon.exe owns the hooks: it starts with the menu
// switches seeded, publishes the texts and installs the hooks; a window host shows the items.
#pragma once

#include "HookedCase.h"

#include "Driver.h"

namespace mvtest {

// Text as the ANSI interfaces give it, which is what the menu holds.
std::string Ansi(const std::wstring& text);
// A text value of Quillon's configuration key, empty when it is not there.
std::wstring ReadText(const wchar_t* name);

class QuillonOwner : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // A returning user's "-noexit" run with the three switches at `display` and the language
    // `language` (none: the built-in English). Quillon installs the hooks while its dialog starts
    // and publishes the three texts.
    testing::AssertionResult StartQuillon(DWORD display, const std::wstring& language = L"");
    // Quillon's own way out, answering what its ClearHook sends to this thread's windows.
    bool StopQuillon();
    testing::AssertionResult StartHost(const std::vector<HostWindow>& windows = {HostWindow{}});
    Menu Added(int index = 0) const { return Tail(host.AtOpen(index), ownCount); }

    e2e::App app;
    Host host;
    Commands commands = RegisteredCommands();
    size_t ownCount = 0;
};

} // namespace mvtest
