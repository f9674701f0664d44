// Entry point of the shell driver: moves to a desktop with a taskbar, then GoogleTest with a screenshot at each failing case.
#include "Driver.h"
#include "ShellDesktop.h"

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the cases needs no shell; running them does.
    if (!testing::GTEST_FLAG(list_tests) && !shell::CanDriveShellHere())
        return shell::RunOnOwnDesktop();
    e2e::TakeScreenshotsOfFailures("shell", "shell.");
    return RUN_ALL_TESTS();
}
