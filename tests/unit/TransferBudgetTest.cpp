// The time budget of transfers from the update server: the cap on the whole and the progress rule.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "updater/TransferBudget.h"

namespace {

using updater::TransferBudget;

struct Reading {
    uint64_t ms;
    uint64_t bytes;
    bool allowed;
};

void Expect(const updater::TransferLimits& limits, const std::vector<Reading>& readings, const char* name)
{
    TransferBudget budget(limits);
    for (const Reading& r : readings)
        EXPECT_EQ(budget.Allows(r.ms, r.bytes), r.allowed) << name << " at " << r.ms << " ms, " << r.bytes << " bytes";
}

TEST(TransferBudget, Cases)
{
    // A body of one byte per second: its first 30 s bring 30 bytes, the package's budget ends.
    std::vector<Reading> trickle;
    for (uint64_t s = 1; s < 30; ++s)
        trickle.push_back({s * 1000, s, true});
    trickle.push_back({30000, 30, false});
    trickle.push_back({31000, 1u << 20, false});  // spent stays spent
    Expect(updater::kPackageLimits, trickle, "trickle");

    // A slow but working line: 8 KB per window, for nine minutes.
    std::vector<Reading> slow;
    for (uint64_t s = 10; s < 590; s += 10)
        slow.push_back({s * 1000, s * 820, true});
    Expect(updater::kPackageLimits, slow, "slow line");

    // However fast, never past the cap on the whole.
    std::vector<Reading> fast;
    for (uint64_t s = 10; s < 600; s += 10)
        fast.push_back({s * 1000, s << 20, true});
    fast.push_back({599999, 600u << 20, true});
    fast.push_back({600000, 601u << 20, false});
    Expect(updater::kPackageLimits, fast, "total cap");
    Expect({30000, 0, 0}, {{0, 0, true}, {29999, 0, true}, {30000, 10, false}}, "no progress rule");

    // A read that blocked over two windows and then brought a lot passes the first window only.
    Expect(updater::kPackageLimits, {{1000, 0, true}, {61000, 100000, false}}, "two windows at once");
    Expect(updater::kPackageLimits, {{1000, 0, true}, {59000, 5000, true}, {61000, 9200, true}}, "one window each");
}

} // namespace
