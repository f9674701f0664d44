// Portable rules of the start-up: the command-line switch and where the dialog is centred.
#pragma once

#include <optional>
#include <string_view>

namespace app {

// Only the whole command line "-noexit", in any mix of case, is the switch; anything else,
// "-restart" and "-noexit x" included, counts as no switch.
bool IsNoExitSwitch(std::u16string_view commandLine);

// What a start asks of the running copy (or of itself, when none runs): the tray's "Next" and
// "Previous", and bringing the main dialog back.
enum class RemoteCommand { Next, Previous, Show };

// "-next", "-previous" and "-show" by the rule of "-noexit": the whole command line, in any mix
// of case; anything else is no command.
std::optional<RemoteCommand> ParseRemoteCommand(std::u16string_view commandLine);

struct Point {
    int x = 0;
    int y = 0;
};

// Top-left corner that centres a window on the screen; each half is truncated toward zero, and
// neither coordinate goes below 0.
Point CentredOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

} // namespace app
