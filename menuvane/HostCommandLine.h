// The command line that Quillon gives Menuvane64Host.exe: the owner window of the hooks, the
// event that asks the host to stop and the event the host sets once its hooks are in, each as
// the 32 significant bits that every handle has in either bitness, in decimal:
// "<owner> <stop event> <ready event>"; and the name of the lock the running host holds.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace menuvane {

struct HostArguments {
    std::uint32_t owner = 0;
    std::uint32_t stopEvent = 0;   // 0: none, the host waits for the owner alone
    std::uint32_t readyEvent = 0;  // 0: none, nobody waits for the hooks
};

std::string FormatHostArguments(const HostArguments& arguments);
// The three numbers, separated and surrounded by any spaces or tabs; nothing else is accepted,
// and the owner cannot be 0.
std::optional<HostArguments> ParseHostArguments(std::string_view text);

} // namespace menuvane

namespace menuvane {

// The name of the lock that one running Menuvane64Host.exe holds: in the session's own namespace,
// and naming the session and the user (a SID as text), so that it is one lock per user and
// session: "Local\Menuvane64Host-<session>-<SID>".
std::string HostMutexName(std::uint32_t session, std::string_view userSid);

} // namespace menuvane
