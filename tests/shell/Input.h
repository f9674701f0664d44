// The user's mouse and keyboard, through the platform's input path.
#pragma once

#include "Driver.h"

namespace shell {

enum class Button { kLeft, kRight };

// The point in the middle of a box.
POINT Centre(const e2e::Box& box);

// Puts the cursor on `at` and presses and releases the button `clicks` times there.
testing::AssertionResult ClickAt(POINT at, Button button, int clicks = 1);

// Presses and releases a key for the thread that has the keyboard now.
testing::AssertionResult TypeKey(WORD virtualKey);

}  // namespace shell
