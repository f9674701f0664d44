// The user's mouse and keyboard, through the platform's input path.
#include "Input.h"

#include <vector>

namespace shell {

POINT Centre(const e2e::Box& box) { return POINT{box.left + box.width / 2, box.top + box.height / 2}; }

// Input coordinates count the primary screen in 65536ths; this is the smallest that lands on
// the pixel `at` under the platform's rounding down.
LONG Normalised(int at, int size) { return static_cast<LONG>((static_cast<long long>(at) * 65536 + size - 1) / size); }

testing::AssertionResult RestCursorAt(POINT at) {
    POINT now{};
    const auto there = [&] { return GetCursorPos(&now) && now.x == at.x && now.y == at.y; };
    // Wine answers GetCursorPos from the X server's pointer once the last move is 100 ms old, so
    // holding for longer than that shows both the desktop's cursor and the X pointer there.
    const bool rested = e2e::WaitUntil([&] {
        if (there()) return e2e::HoldsFor(there, e2e::Millis(500));
        SetCursorPos(at.x, at.y);
        return false;
    });
    if (rested) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "the cursor does not stay at (" << at.x << ", " << at.y << "): it is at ("
                                       << now.x << ", " << now.y << ")";
}

testing::AssertionResult ClickAt(POINT at, Button button, int clicks) {
    // The move and the clicks go in one batch: a pause between them could let a tooltip come
    // up under the cursor and take a click.
    std::vector<INPUT> events;
    INPUT move{};
    move.type = INPUT_MOUSE;
    move.mi.dx = Normalised(at.x, GetSystemMetrics(SM_CXSCREEN));
    move.mi.dy = Normalised(at.y, GetSystemMetrics(SM_CYSCREEN));
    move.mi.dwFlags = MOUSEEVENTF_MOVE | MOUSEEVENTF_ABSOLUTE;
    events.push_back(move);
    const DWORD down = button == Button::kLeft ? MOUSEEVENTF_LEFTDOWN : MOUSEEVENTF_RIGHTDOWN;
    const DWORD up = button == Button::kLeft ? MOUSEEVENTF_LEFTUP : MOUSEEVENTF_RIGHTUP;
    for (int i = 0; i < clicks; ++i)
        for (DWORD flag : {down, up}) {
            INPUT event{};
            event.type = INPUT_MOUSE;
            event.mi.dwFlags = flag;
            events.push_back(event);
        }
    const UINT sent = SendInput(static_cast<UINT>(events.size()), events.data(), sizeof(INPUT));
    if (sent != events.size())
        return testing::AssertionFailure() << "SendInput took " << sent << " of " << events.size()
                                           << " mouse events, error " << GetLastError();
    POINT now{};
    if (!GetCursorPos(&now) || now.x != at.x || now.y != at.y)
        return testing::AssertionFailure() << "the clicks went to (" << now.x << ", " << now.y << "), not ("
                                           << at.x << ", " << at.y << ") on a screen of "
                                           << GetSystemMetrics(SM_CXSCREEN) << "x" << GetSystemMetrics(SM_CYSCREEN);
    return testing::AssertionSuccess();
}

testing::AssertionResult TypeKey(WORD virtualKey) {
    INPUT keys[2] = {};
    keys[0].type = keys[1].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = keys[1].ki.wVk = virtualKey;
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    if (SendInput(2, keys, sizeof(INPUT)) != 2)
        return testing::AssertionFailure() << "SendInput of key " << virtualKey << " failed, error "
                                           << GetLastError();
    return testing::AssertionSuccess();
}

}  // namespace shell
