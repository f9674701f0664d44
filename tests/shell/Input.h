// The user's mouse and keyboard, through the platform's input path.
#pragma once

#include "Driver.h"

namespace shell {

enum class Button { kLeft, kRight };

// The point in the middle of a box.
POINT Centre(const e2e::Box& box);

// Puts the cursor on `at` and waits until it stays there. Every window of the session that
// appears, moves or goes under the X server's pointer reports the pointer's place as a mouse
// move, some time later and from its own process; a case that rests the pointer where its windows
// never come, before it makes any, keeps those reports from moving the cursor off its clicks.
testing::AssertionResult RestCursorAt(POINT at);

// Puts the cursor on `at` and presses and releases the button `clicks` times there.
testing::AssertionResult ClickAt(POINT at, Button button, int clicks = 1);

// Presses and releases a key for the thread that has the keyboard now.
testing::AssertionResult TypeKey(WORD virtualKey);

}  // namespace shell
