// The two ways of counting the time left until midnight; they agree for every time of day.
#include "app/MidnightDelay.h"

namespace app {

uint32_t MillisecondsToMidnightAtStart(int hour, int minute, int second)
{
    return static_cast<uint32_t>(86400000 - (hour * 3600 + minute * 60 + second) * 1000);
}

uint32_t MillisecondsToMidnightAtTick(int hour, int minute, int second)
{
    return static_cast<uint32_t>((((24 - hour) * 60 - minute) * 60 - second) * 1000);
}

uint32_t RotationPeriodMilliseconds(int32_t minutes)
{
    constexpr int64_t kLongestTimer = 0x7FFFFFFF;
    const int64_t period = static_cast<int64_t>(minutes) * 60000;
    return static_cast<uint32_t>(period > kLongestTimer ? kLongestTimer : (period < 0 ? 0 : period));
}

} // namespace app
