// The command-line switch and the centring of the main dialog.
#include <gtest/gtest.h>

#include "app/StartupRules.h"

namespace {

// The match ignores letter case but takes the command line as a whole, so a leading or trailing
// space, a further argument or a missing dash makes it fail.
TEST(StartupRules, OnlyTheWholeNoExitSwitchCounts)
{
    struct Case {
        std::u16string commandLine;
        bool isSwitch;
    };
    // The last entry is as long as the switch but ends in U+0130 instead of t, so neither length
    // nor the first six characters may decide the match.
    const Case cases[] = {
        {u"-noexit", true},   {u"-NoExit", true},    {u"-NOEXIT", true},     {u"-nOeXiT", true},
        {u"", false},         {u"-restart", false},  {u"-noexit x", false},  {u" -noexit", false},
        {u"-noexit ", false}, {u"noexit", false},    {u"-noexi", false},     {u"/noexit", false},
        {u"-noexi\u0130", false},
    };
    for (const auto& c : cases) {
        // Narrowing to char is only for the failure label: U+0130 keeps its low byte 0x30 and
        // prints as "-noexi0".
        SCOPED_TRACE(std::string(c.commandLine.begin(), c.commandLine.end()));
        EXPECT_EQ(app::IsNoExitSwitch(c.commandLine), c.isSwitch);
    }
}

TEST(StartupRules, CommandsToTheRunningCopyAreWholeSwitchesInAnyCase)
{
    using app::RemoteCommand;
    struct Case {
        std::u16string commandLine;
        // Empty when the text is no command, which includes -noexit and shortened forms such as
        // -prev.
        std::optional<RemoteCommand> command;
    };
    const Case cases[] = {
        {u"-next", RemoteCommand::Next},         {u"-NEXT", RemoteCommand::Next},
        {u"-Previous", RemoteCommand::Previous}, {u"-previous", RemoteCommand::Previous},
        {u"-show", RemoteCommand::Show},         {u"-sHoW", RemoteCommand::Show},
        {u"", std::nullopt},                     {u"-noexit", std::nullopt},
        {u"-next x", std::nullopt},              {u" -next", std::nullopt},
        {u"next", std::nullopt},                 {u"/show", std::nullopt},
        {u"-prev", std::nullopt},                {u"-restart", std::nullopt},
        {u"-nex\u0130", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.commandLine.begin(), c.commandLine.end()));
        EXPECT_EQ(app::ParseRemoteCommand(c.commandLine), c.command);
        // A command is never taken for the other switch, nor the other way round.
        if (c.command)
            EXPECT_FALSE(app::IsNoExitSwitch(c.commandLine));
    }
}

// Each coordinate is half the screen minus half the window, never below 0.
TEST(StartupRules, CentringTruncatesEachHalf)
{
    struct Case {
        int screenW, screenH, windowW, windowH, x, y;
    };
    // The axes are held at 0 independently: for 1278x1280 on 1920x1080, x is 960 - 639 = 321,
    // while y would be 540 - 640 = -100 and becomes 0. A window of no size lands on the screen's
    // centre.
    const Case cases[] = {
        {1280, 1024, 858, 872, 211, 76},
        {1281, 1025, 859, 873, 211, 76}, // 640 - 429, 512 - 436
        {800, 600, 1000, 900, 0, 0},   // larger than the screen: the caption stays reachable
        {1920, 1080, 1278, 1280, 321, 0},
        {1024, 768, 0, 0, 512, 384},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.screenW << "x" << c.screenH << " " << c.windowW << "x" << c.windowH);
        const app::Point p = app::CentredOrigin(c.screenW, c.screenH, c.windowW, c.windowH);
        EXPECT_EQ(p.x, c.x);
        EXPECT_EQ(p.y, c.y);
    }
}

} // namespace
