// The program's one source of the local date and time, so that tests can give any moment.
#pragma once

namespace platform {

struct LocalDateTime {
    int year = 1970;
    int month = 1; // 1..12
    int day = 1;   // 1..31
    int hour = 0;
    int minute = 0;
    int second = 0;
};

LocalDateTime CurrentLocalTime();

// Replaces the clock; null puts the platform's clock back.
using LocalTimeSource = LocalDateTime (*)();
void SetLocalTimeSource(LocalTimeSource source);

} // namespace platform
