// The desktop clock. Its window, ticker and face arrive with the clock work; until then there is
// no clock window to create or show.
#include "clock/Clock.h"

CClock::CClock() = default;
CClock::~CClock() = default;

void CClock::CreateClock() {}

void CClock::ShowClock(int) {}
