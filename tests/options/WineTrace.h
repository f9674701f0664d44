// Wine's own trace of a program the driver starts: the one place where the period of another process's window timer can be read.
#pragma once

#include "Driver.h"

#include <cstdint>
#include <string>
#include <vector>

namespace e2e {
namespace wine_trace {

// wine-trace.sh runs the driver with its standard error in a file and names that file in
// QUILLON_WINE_TRACE. A program the driver starts writes to the same stream, so the lines Wine
// traces for it land there too. Fails, saying how to run the driver, when the file is not there.
testing::AssertionResult Available();

// Where the file ends now: what a step adds is read from here on.
uint64_t Size();

// One SetTimer call as Wine's "msg" channel records it, after Wine's own bounds on the period.
struct TimerArm {
    uint64_t window = 0;
    uint64_t id = 0;
    long long period = 0;  // milliseconds
};
std::vector<TimerArm> ArmsSince(uint64_t offset);

// WINEDEBUG for the programs started while it lives: the child takes its environment, and Wine
// reads the channels from there.
class Channels {
public:
    explicit Channels(const wchar_t* value);
    ~Channels();
    Channels(const Channels&) = delete;
    Channels& operator=(const Channels&) = delete;

private:
    std::wstring previous_;
    bool hadPrevious_ = false;
};

}  // namespace wine_trace
}  // namespace e2e
