// Entry point of the shell driver: moves to a desktop with a taskbar, then GoogleTest with a screenshot at each failing case.
#include "Driver.h"
#include "ShellDesktop.h"

#include <cstdio>
#include <string>

namespace {

// The picture is taken at the first failure of a case, while the windows are still in the
// state that failed.
class ScreenshotOnFailure : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { taken_ = false; }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || taken_) return;
        taken_ = true;
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        if (!info) return;
        const std::string name = std::string("shell.") + info->test_suite_name() + "." + info->name();
        const std::wstring path = e2e::SaveScreenshot(name);
        if (path.empty())
            std::printf("[ shell    ] no screenshot could be taken for %s\n", name.c_str());
        else
            std::printf("[ shell    ] screenshot: %s\n", e2e::Utf8(path).c_str());
        std::fflush(stdout);
    }

private:
    bool taken_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    // Listing the cases needs no shell; running them does.
    if (!testing::GTEST_FLAG(list_tests) && !shell::CanDriveShellHere())
        return shell::RunOnOwnDesktop();
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
    return RUN_ALL_TESTS();
}
