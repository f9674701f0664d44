// Local time from the platform, unless a test has put its own clock in.
#include "platform/LocalTime.h"

#include <windows.h>

namespace platform {
namespace {
LocalTimeSource g_source = nullptr;
}

LocalDateTime CurrentLocalTime()
{
    if (g_source)
        return g_source();
    SYSTEMTIME now{};
    GetLocalTime(&now);
    return LocalDateTime{now.wYear, now.wMonth, now.wDay, now.wHour, now.wMinute, now.wSecond};
}

void SetLocalTimeSource(LocalTimeSource source) { g_source = source; }

} // namespace platform
