// The frame every end-to-end case shares: a clean profile, one run of Quillon.exe, its main dialog.
#pragma once

#include "ControlIds.h"
#include "Driver.h"

#include <string>

namespace e2e {

// Control ids of the main dialog.
namespace ctl {
using namespace ids::main_dialog;
inline constexpr int kOk = IDOK;
}  // namespace ctl

// Placement codes of a queue entry.
namespace style {
inline constexpr int kTiled = 0;
inline constexpr int kCenter = 1;
inline constexpr int kStretch = 2;
inline constexpr int kAdjust = 3;
inline constexpr int kFill = 4;
}  // namespace style

inline profile::Value Dword(DWORD v) { return profile::Value::Dword(v); }
inline profile::Value Sz(std::wstring v) { return profile::Value::String(std::move(v)); }
inline profile::Value Absent() { return profile::Value::Absent(); }

// A user who has run the program before: no first-run dialog comes up.
inline const profile::Entries kReturningUser = {{L"RunAtStartup", Dword(1)}};

// Names a table's test after its row: every row type has a `name` fit for a test name.
struct CaseName {
    template <class Row>
    std::string operator()(const testing::TestParamInfo<Row>& row) const {
        return row.param.name;
    }
};

// A new case is a few lines on this fixture, e.g.
//
//   TEST_F(QuillonCase, ApplyKeepsTheRows) {
//       ASSERT_TRUE(LaunchShown({{L"NbRows", Dword(2)}}));
//       ASSERT_TRUE(dlg.SetText(ctl::kRows, L"4"));
//       ASSERT_TRUE(dlg.Click(ctl::kApply));
//       EXPECT_EQ(profile::WaitFor(L"NbRows", Dword(4)), Dword(4));
//   }
//
// or one more row in a table: kCommandLines, kChanges, kRefusedEntries.
class QuillonCase : public testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Writes `seed` over the clean profile, starts Quillon.exe with `arguments` and waits for its
    // main dialog to be there and visible, into `dlg`.
    testing::AssertionResult Launch(const std::wstring& arguments, const profile::Entries& seed = {});
    // A returning user's "-noexit" run, which keeps the dialog on screen: also waits until the
    // dialog has a size. `seed` comes on top of kReturningUser.
    testing::AssertionResult LaunchShown(const profile::Entries& seed = {});

    // Parked: moved to the notification area, a window rectangle of no size.
    bool Parked() const { return dlg.Bounds().Empty(); }
    // Waits for the dialog to park; the failure prints where it still is.
    testing::AssertionResult WaitParked(Millis timeout = kStepWait) const;

    App app;
    Dialog dlg;
};

}  // namespace e2e
