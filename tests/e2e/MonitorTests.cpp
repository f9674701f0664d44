// The wallpaper of two monitors side by side: one canvas of the virtual screen, cells per monitor.
#include "WallpaperCase.h"

namespace e2e {
namespace {

// The two-monitor session: the primary 1366 x 768 on the left, 1280 x 1024 to its right.
const std::vector<Box> kTwoMonitors = {{0, 0, 1366, 768}, {1366, 0, 1280, 1024}};

class TwoMonitors : public WallpaperCase {
protected:
    void SetUp() override {
        WallpaperCase::SetUp();
        if (HasFatalFailure()) return;
        ASSERT_TRUE(MonitorsAre(kTwoMonitors));
        ASSERT_EQ(VirtualScreen(), (Box{0, 0, 2646, 1024}));
    }
};

TEST_F(TwoMonitors, EachMonitorShowsTheNextEntry) {
    profile::Entries seed = Grid(1, 1);
    // The next entry after the last, 1, is the first: A on the first monitor, B on the second.
    seed.emplace_back(L"CurrentImage", Dword(1));
    ASSERT_TRUE(AddQueue({Covering(kRed), Covering(kGreen)}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    // Below the shorter primary the canvas has no monitor and keeps the desktop colour.
    EXPECT_TRUE(WallpaperIs(Patches(kDesktop, {{kTwoMonitors[0], kRed}, {kTwoMonitors[1], kGreen}})));
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(0)), Dword(0));
}

TEST_F(TwoMonitors, CellsSplitEachMonitorOnItsOwn) {
    profile::Entries seed = Grid(2, 1);
    seed.emplace_back(L"CurrentImage", Dword(2));
    ASSERT_TRUE(AddQueue({Covering(kRed), Covering(kGreen), Covering(kBlue)}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    // Halves of 1366 and of 1280, the second counted from the second monitor's left edge.
    EXPECT_TRUE(WallpaperIs(Patches(kDesktop, {{{0, 0, 683, 768}, kRed},
                                               {{683, 0, 683, 768}, kGreen},
                                               {{1366, 0, 640, 1024}, kBlue},
                                               {{2006, 0, 640, 1024}, kRed}})));
    EXPECT_EQ(profile::WaitFor(L"CurrentImage", Dword(0)), Dword(0));
}

TEST_F(TwoMonitors, CentredPictureIsCentredOnEachMonitor) {
    profile::Entries seed = Grid(1, 1);
    ASSERT_TRUE(AddQueue({{200, 100, Solid(kYellow), style::kCenter}}, seed));
    ASSERT_TRUE(LaunchShown(seed));
    EXPECT_TRUE(WallpaperIs(Patches(kDesktop, {{{583, 334, 200, 100}, kYellow},
                                               {{1906, 462, 200, 100}, kYellow}})));
}

}  // namespace
}  // namespace e2e
