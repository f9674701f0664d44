// Start-up rules that need no platform: the command-line switch and centring.
#include "app/StartupRules.h"

namespace app {
namespace {

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

} // namespace

bool IsNoExitSwitch(std::u16string_view commandLine)
{
    constexpr std::u16string_view kSwitch = u"-noexit";
    if (commandLine.size() != kSwitch.size())
        return false;
    for (size_t i = 0; i < kSwitch.size(); ++i) {
        if (LowerAscii(commandLine[i]) != kSwitch[i])
            return false;
    }
    return true;
}

Point CentredOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // C++ division truncates toward zero, as the placement rule asks.
    return Point{screenWidth / 2 - windowWidth / 2, screenHeight / 2 - windowHeight / 2};
}

} // namespace app
