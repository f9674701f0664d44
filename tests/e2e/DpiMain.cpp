// Entry point of the 144-DPI driver: it measures the screen in physical pixels, as the program does.
#include "Driver.h"
#include "Pictures.h"

#include <cstdio>

int main(int argc, char** argv) {
    // Before any window or metric is asked for. On Windows a process that is not DPI aware sees
    // a 150 % screen in 96-DPI units (1920 x 1080 as 1280 x 720), and so would every rectangle
    // and size these cases compare with the program's; Wine 8 gives every process physical
    // pixels, aware or not.
    if (!SetProcessDPIAware()) {
        std::printf("[ e2e dpi  ] SetProcessDPIAware failed, error %lu\n", GetLastError());
        return 1;
    }
    testing::InitGoogleTest(&argc, argv);
    // The PNG pictures the cases hand to the program are encoded by GDI+.
    e2e::GdiPlus gdiplus;
    if (!gdiplus.Running()) {
        std::printf("[ e2e dpi  ] GDI+ did not start\n");
        return 1;
    }
    e2e::TakeScreenshotsOfFailures("e2e dpi", "dpi-");
    return RUN_ALL_TESTS();
}
