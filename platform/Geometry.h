// Small geometry types of the portable logic, laid out like their Win32 counterparts.
#pragma once

namespace platform {

struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    int Width() const { return right - left; }
    int Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect& other) const
    {
        return left == other.left && top == other.top && right == other.right && bottom == other.bottom;
    }
};

struct Offset {
    int x = 0;
    int y = 0;
    bool operator==(const Offset& other) const { return x == other.x && y == other.y; }
};

} // namespace platform
