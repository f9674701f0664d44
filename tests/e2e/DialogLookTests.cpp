// What the main dialog looks like: its frame, its first state, the display facts it shows.
#include "Case.h"

#include <cstdio>

namespace e2e {
namespace {

TEST_F(QuillonCase, DialogIsACaptionedToolWindowWithoutSystemMenu) {
    ASSERT_TRUE(LaunchShown());
    const LONG style = dlg.Style();
    const LONG exStyle = dlg.ExStyle();
    EXPECT_EQ(style & WS_CAPTION, WS_CAPTION) << "style 0x" << std::hex << style;
    EXPECT_EQ(style & WS_SYSMENU, 0) << "style 0x" << std::hex << style;
    EXPECT_EQ(exStyle & WS_EX_TOOLWINDOW, WS_EX_TOOLWINDOW) << "extended style 0x" << std::hex << exStyle;
    // The untranslated caption.
    EXPECT_EQ(dlg.Text(), L"Brindle");
}

TEST_F(QuillonCase, StartsWithNothingToApplyAndNoPlacement) {
    ASSERT_TRUE(LaunchShown());
    EXPECT_FALSE(dlg.Enabled(ctl::kApply)) << "Apply is enabled right after start";
    // The placement applies to a selected queued image, and none is selected after loading.
    EXPECT_FALSE(dlg.Enabled(ctl::kPlacement)) << "the placement combo is enabled after loading";
}

TEST_F(QuillonCase, ShowsTheDisplayResolutionAndColourDepth) {
    ASSERT_TRUE(LaunchShown());
    const Screen screen = PrimaryScreen();
    wchar_t resolution[64], depth[32];
    swprintf(resolution, 64, L"%d x %d", screen.width, screen.height);
    swprintf(depth, 32, L"%d bit", screen.bitsPerPixel);
    EXPECT_EQ(dlg.Text(ctl::kResolution), resolution);
    EXPECT_EQ(dlg.Text(ctl::kColourDepth), depth);
}

}  // namespace
}  // namespace e2e
