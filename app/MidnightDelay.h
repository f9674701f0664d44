// Timer periods: how long until the next local midnight, in the two forms the timers compute
// it, and the rotation period.
#pragma once

#include <cstdint>

namespace app {

// At start-up: a whole day less the time of day.
uint32_t MillisecondsToMidnightAtStart(int hour, int minute, int second);
// At the midnight timer's tick: hours, minutes and seconds left, counted down.
uint32_t MillisecondsToMidnightAtTick(int hour, int minute, int second);

// The rotation timer's period for an interval in minutes, kept within what a window timer takes
// (about 24.8 days) instead of wrapping around.
uint32_t RotationPeriodMilliseconds(int32_t minutes);

} // namespace app
