// The shape of the pipeline's decoding pool, for the benchmarks that stand beside it: `worker`
// run on `threads` threads, this one among them, until each returns.
#pragma once

#include <cstddef>
#include <thread>
#include <vector>

namespace bench {

template <class Worker>
void RunOnThreads(size_t threads, const Worker& worker)
{
    std::vector<std::thread> pool;
    for (size_t t = 1; t < threads; ++t)
        pool.emplace_back(worker);
    worker();
    for (std::thread& thread : pool)
        thread.join();
}

} // namespace bench
