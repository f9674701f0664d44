// Portable rules of the start-up: the command-line switch and where the dialog is centred.
#pragma once

#include <string_view>

namespace app {

// Only the whole command line "-noexit", in any mix of case, is the switch; anything else,
// "-restart" and "-noexit x" included, counts as no switch.
bool IsNoExitSwitch(std::u16string_view commandLine);

struct Point {
    int x = 0;
    int y = 0;
};

// Top-left corner that centres a window on the screen; each half is truncated toward zero, and
// neither coordinate goes below 0.
Point CentredOrigin(int screenWidth, int screenHeight, int windowWidth, int windowHeight);

} // namespace app
