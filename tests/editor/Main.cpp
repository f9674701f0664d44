// Entry point of the queue editor's end-to-end driver: GoogleTest, plus a screenshot of the desktop at each failing case.
#include "Driver.h"

#include <cstdio>
#include <string>

namespace {

// Taken at the first failure of a case, while the program's windows still show what failed.
class ScreenshotOnFailure : public testing::EmptyTestEventListener {
public:
    void OnTestStart(const testing::TestInfo&) override { taken_ = false; }

    void OnTestPartResult(const testing::TestPartResult& result) override {
        if (!result.failed() || taken_) return;
        taken_ = true;
        const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
        if (!info) return;
        const std::string name = std::string(info->test_suite_name()) + "." + info->name();
        const std::wstring path = e2e::SaveScreenshot(name);
        if (path.empty())
            std::printf("[ editor   ] no screenshot could be taken for %s\n", name.c_str());
        else
            std::printf("[ editor   ] screenshot: %s\n", e2e::Utf8(path).c_str());
        std::fflush(stdout);
    }

private:
    bool taken_ = false;
};

}  // namespace

int main(int argc, char** argv) {
    testing::InitGoogleTest(&argc, argv);
    testing::UnitTest::GetInstance()->listeners().Append(new ScreenshotOnFailure);
    return RUN_ALL_TESTS();
}
