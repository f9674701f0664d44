// How long a transfer from the update server may take: a cap on the whole, and a least amount
// of progress in every window of time, so that a body that trickles in ends long before the cap.
#pragma once

#include <cstdint>

namespace updater {

struct TransferLimits {
    uint64_t totalMs;            // the whole transfer
    uint64_t windowMs;           // 0: no progress rule
    uint64_t minBytesPerWindow;  // what must arrive in every window
};

// The package is a few MB: ten minutes in all, and at least 4 KB in every 30 s (a line slower
// than about 140 bytes/s would take hours), so that a server that sends one byte per second is
// left after 30 s.
inline constexpr TransferLimits kPackageLimits{600000, 30000, 4096};

// Connect, send and receive time-outs of every request (milliseconds): a server that accepts and
// never answers is left after the receive time-out.
inline constexpr uint32_t kConnectTimeoutMs = 15000;
inline constexpr uint32_t kSendTimeoutMs = 20000;
inline constexpr uint32_t kReceiveTimeoutMs = 20000;

// Fed the time since the transfer started and the bytes received so far, after every read.
class TransferBudget {
public:
    explicit TransferBudget(const TransferLimits& limits) : m_limits(limits) {}

    // False once the whole took too long or a window ended with too little progress; stays
    // false from then on.
    bool Allows(uint64_t elapsedMs, uint64_t bytesSoFar);

private:
    TransferLimits m_limits;
    uint64_t m_windowStartMs = 0;
    uint64_t m_bytesAtWindowStart = 0;
    bool m_spent = false;
};

} // namespace updater
