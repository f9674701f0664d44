// Entry point of the end-to-end drivers: GoogleTest and GDI+, plus a screenshot of the desktop at each failing case.
#include "Driver.h"
#include "Pictures.h"

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // The PNG pictures the cases hand to the program are encoded by GDI+.
    e2e::GdiPlus gdiplus;
    if (!gdiplus.Running()) {
        std::printf("[ e2e      ] GDI+ did not start\n");
        return 1;
    }
    e2e::TakeScreenshotsOfFailures("e2e");
    return RUN_ALL_TESTS();
}
