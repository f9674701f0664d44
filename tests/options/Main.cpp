// Entry point of the options drivers: GoogleTest, plus a screenshot of the desktop at each failing case.
#include "Driver.h"

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::TakeScreenshotsOfFailures("options");
    return RUN_ALL_TESTS();
}
