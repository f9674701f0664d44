// The frame every end-to-end case shares: a clean profile, one run of Quillon.exe, its main dialog.
#include "Case.h"

namespace e2e {

// A fatal failure here makes GoogleTest skip the test body, while TearDown still runs. A derived
// SetUp has to look at HasFatalFailure itself before it goes on.
void QuillonCase::SetUp() { ASSERT_TRUE(profile::Clear()); }

void QuillonCase::TearDown() {
    // The program is stopped before the profile is cleared; while running it could still write
    // values after the clearing.
    app.Stop();
    // What this run wrote must not reach the next case, even if that one forgets to clear.
    EXPECT_TRUE(profile::Clear());
}

// Seeds before starting, so that the values are in place when the program comes up. The first step
// that fails ends the launch and its own message is returned.
testing::AssertionResult QuillonCase::Launch(const std::wstring& arguments,
                                             const profile::Entries& seed) {
    auto seeded = profile::Seed(seed);
    if (!seeded) return seeded;
    auto started = app.Start(arguments);
    if (!started) return started;
    dlg = app.WaitForMainDialog();
    if (!dlg) {
        auto failure = testing::AssertionFailure() << "no main dialog (a \"#32770\" with control "
                                                   << ctl::kMainMarker << ") within "
                                                   << kStartWait.count() << " ms";
        // An exit code tells a program that ended early from one that is merely slow to show its
        // dialog.
        if (auto code = app.ExitCode()) failure << "; the process ended with code " << *code;
        return failure;
    }
    if (!WaitUntil([&] { return dlg.Visible(); }))
        return testing::AssertionFailure() << "the main dialog stayed hidden, at " << dlg.Bounds();
    return testing::AssertionSuccess();
}

testing::AssertionResult QuillonCase::LaunchShown(const profile::Entries& seed) {
    profile::Entries entries = kReturningUser;
    entries.insert(entries.end(), seed.begin(), seed.end());
    auto launched = Launch(L"-noexit", entries);
    if (!launched) return launched;
    // Being visible is not enough: a parked dialog has an empty rectangle, so the run counts as
    // shown only once the bounds have a size.
    const Box box = WaitForValue([&] { return dlg.Bounds(); }, [](const Box& b) { return !b.Empty(); });
    if (box.Empty())
        return testing::AssertionFailure() << "a -noexit run left the dialog without a size: " << box;
    return testing::AssertionSuccess();
}

// Waits for the opposite of what LaunchShown waits for, an empty rectangle, and reports the last
// one read on a time-out.
testing::AssertionResult QuillonCase::WaitParked(Millis timeout) const {
    const Box box = WaitForValue([&] { return dlg.Bounds(); }, [](const Box& b) { return b.Empty(); },
                                 timeout);
    if (!box.Empty())
        return testing::AssertionFailure() << "the dialog did not park within " << timeout.count()
                                           << " ms; its rectangle is " << box;
    return testing::AssertionSuccess();
}

}  // namespace e2e
