// Entry point of the queue editor's end-to-end driver: GoogleTest, plus a screenshot of the desktop at each failing case.
#include "Driver.h"

#include <cstdio>

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    e2e::TakeScreenshotsOfFailures("editor");
    return RUN_ALL_TESTS();
}
