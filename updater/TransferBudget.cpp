// The time budget of a transfer from the update server.
#include "updater/TransferBudget.h"

namespace updater {

bool TransferBudget::Allows(uint64_t elapsedMs, uint64_t bytesSoFar)
{
    if (m_spent)
        return false;
    if (elapsedMs >= m_limits.totalMs) {
        m_spent = true;
        return false;
    }
    if (m_limits.windowMs == 0)
        return true;
    // Every whole window passed since the last check must have brought its share.
    while (elapsedMs - m_windowStartMs >= m_limits.windowMs) {
        if (bytesSoFar - m_bytesAtWindowStart < m_limits.minBytesPerWindow) {
            m_spent = true;
            return false;
        }
        m_windowStartMs += m_limits.windowMs;
        m_bytesAtWindowStart = bytesSoFar;
    }
    return true;
}

} // namespace updater
