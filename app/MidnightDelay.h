// How long until the next local midnight, in the two forms the timers compute it.
#pragma once

#include <cstdint>

namespace app {

// At start-up: a whole day less the time of day.
uint32_t MillisecondsToMidnightAtStart(int hour, int minute, int second);
// At the midnight timer's tick: hours, minutes and seconds left, counted down.
uint32_t MillisecondsToMidnightAtTick(int hour, int minute, int second);

} // namespace app
