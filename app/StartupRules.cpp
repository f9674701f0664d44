// Start-up rules that need no platform: the command-line switch and centring.
#include "app/StartupRules.h"

namespace app {
namespace {

char16_t LowerAscii(char16_t c) { return (c >= u'A' && c <= u'Z') ? static_cast<char16_t>(c + 32) : c; }

// `kSwitch` is lower case.
bool IsWholeSwitch(std::u16string_view commandLine, std::u16string_view kSwitch)
{
    if (commandLine.size() != kSwitch.size())
        return false;
    for (size_t i = 0; i < kSwitch.size(); ++i) {
        if (LowerAscii(commandLine[i]) != kSwitch[i])
            return false;
    }
    return true;
}

} // namespace

bool IsNoExitSwitch(std::u16string_view commandLine) { return IsWholeSwitch(commandLine, u"-noexit"); }

std::optional<RemoteCommand> ParseRemoteCommand(std::u16string_view commandLine)
{
    if (IsWholeSwitch(commandLine, u"-next"))
        return RemoteCommand::Next;
    if (IsWholeSwitch(commandLine, u"-previous"))
        return RemoteCommand::Previous;
    if (IsWholeSwitch(commandLine, u"-show"))
        return RemoteCommand::Show;
    return std::nullopt;
}

Point CentredOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight)
{
    // C++ division truncates toward zero, as the placement rule asks. A window larger than the
    // screen (the dialog at 144 DPI on a 1080-line screen) keeps its caption on the screen, where
    // the user can still take hold of it.
    const int left = screenWidth / 2 - windowWidth / 2;
    const int top = screenHeight / 2 - windowHeight / 2;
    return Point{left < 0 ? 0 : left, top < 0 ? 0 : top};
}

} // namespace app
