// How a start looks from outside: where the dialog appears, which command lines keep it, Escape.
#include "Case.h"

namespace e2e {
namespace {

// Where a window of this size sits when centred on the primary screen, in integer halves.
Box CentredOn(const Screen& screen, const Box& box) {
    return Box{screen.width / 2 - box.width / 2, screen.height / 2 - box.height / 2, box.width,
               box.height};
}

TEST_F(QuillonCase, FirstStartShowsTheDialogCentred) {
    ASSERT_TRUE(Launch(L""));
    EXPECT_TRUE(HoldsFor([&] { return !Parked(); }))
        << "a first start parked the dialog: " << dlg.Bounds();
    const Box box = dlg.Bounds();
    EXPECT_EQ(box, CentredOn(PrimaryScreen(), box));
}

struct CommandLineCase {
    const char* name;
    const wchar_t* arguments;
    bool keepsDialog;
};
void PrintTo(const CommandLineCase& c, std::ostream* out) { *out << c.name; }

const CommandLineCase kCommandLines[] = {
    {"noexit", L"-noexit", true},
    {"NoExit", L"-NoExit", true},
    {"NOEXIT", L"-NOEXIT", true},
    {"noexit_and_more", L"-noexit x", false},
    {"nothing", L"", false},
    {"restart", L"-restart", false},
};

class CommandLine : public QuillonCase, public testing::WithParamInterface<CommandLineCase> {};

TEST_P(CommandLine, KeepsOrParksTheDialog) {
    const CommandLineCase& c = GetParam();
    SCOPED_TRACE(std::string("command line \"") + Utf8(c.arguments) + "\"");
    ASSERT_TRUE(Launch(c.arguments, kReturningUser));
    if (c.keepsDialog) {
        EXPECT_TRUE(HoldsFor([&] { return !Parked(); })) << "parked: " << dlg.Bounds();
        const Box box = dlg.Bounds();
        EXPECT_FALSE(box.Empty()) << box;
        EXPECT_EQ(box, CentredOn(PrimaryScreen(), box));
    } else {
        EXPECT_TRUE(WaitParked());
        // Parking moves the dialog; it neither hides it nor disables it.
        EXPECT_TRUE(dlg.Visible());
        EXPECT_TRUE(dlg.Enabled());
    }
}

INSTANTIATE_TEST_SUITE_P(Table, CommandLine, testing::ValuesIn(kCommandLines), CaseName());

class NoExitSpelling : public QuillonCase, public testing::WithParamInterface<const wchar_t*> {};

// A run that was told not to exit must not store "exit after" for the next one.
TEST_P(NoExitSpelling, ApplyStoresExitAfterOff) {
    ASSERT_TRUE(Launch(GetParam(), {{L"RunAtStartup", Dword(1)}, {L"ExitAfter", Dword(1)}}));
    ASSERT_TRUE(dlg.Click(ctl::kRandomize));
    ASSERT_TRUE(WaitUntil([&] { return dlg.Enabled(ctl::kApply); })) << "Apply stayed disabled";
    // The run clears the field at once, but only the save may store it.
    EXPECT_EQ(profile::Read(L"ExitAfter"), Dword(1)) << "changed before Apply";
    ASSERT_TRUE(dlg.Click(ctl::kApply));
    EXPECT_EQ(profile::WaitFor(L"ExitAfter", Dword(0)), Dword(0));
}

INSTANTIATE_TEST_SUITE_P(Table, NoExitSpelling, testing::Values(L"-noexit", L"-NoExit", L"-NOEXIT"),
                         [](const auto& row) { return Utf8(row.param + 1); });

TEST_F(QuillonCase, EscapeEndsTheProgram) {
    ASSERT_TRUE(LaunchShown());
    ASSERT_TRUE(dlg.PressKey(VK_ESCAPE));
    EXPECT_TRUE(app.WaitForExit(kExitWait)) << "still running " << kExitWait.count()
                                            << " ms after Escape; dialog at " << dlg.Bounds();
}

}  // namespace
}  // namespace e2e
