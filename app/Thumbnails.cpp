// The kept thumbnails and the worker thread that makes them.
#include "app/Thumbnails.h"

#include <algorithm>

namespace app {

ThumbnailPixels ThumbnailCache::Find(const ThumbnailKey& key)
{
    const auto found = std::find_if(m_entries.begin(), m_entries.end(), [&](const auto& entry) { return entry.first == key; });
    if (found == m_entries.end())
        return nullptr;
    m_entries.splice(m_entries.begin(), m_entries, found);
    return m_entries.front().second;
}

void ThumbnailCache::Keep(const ThumbnailKey& key, ThumbnailPixels pixels)
{
    if (!pixels)
        return;
    m_entries.remove_if([&](const auto& entry) { return entry.first == key; });
    m_entries.emplace_front(key, std::move(pixels));
    if (m_entries.size() > kEntries)
        m_entries.pop_back();
}

ThumbnailWorker::ThumbnailWorker(std::function<void(uint32_t ticket)> finished,
                                 std::function<std::shared_ptr<void>()> threadScope)
    : m_finishedCall(std::move(finished)), m_threadScope(std::move(threadScope))
{
}

ThumbnailWorker::~ThumbnailWorker()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stopping = true;
        m_waiting.reset();
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void ThumbnailWorker::Request(uint32_t ticket, ThumbnailKey key, Make make)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_waiting = Job{ticket, std::move(key), std::move(make)};
    }
    if (!m_thread.joinable())
        m_thread = std::thread([this] { Run(); });
    m_changed.notify_all();
}

std::optional<ThumbnailWorker::Finished> ThumbnailWorker::WaitFor(uint32_t ticket, std::chrono::milliseconds patience)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    const auto mine = [&] {
        return std::find_if(m_finished.begin(), m_finished.end(), [&](const Finished& f) { return f.ticket == ticket; });
    };
    // The caller is the only one to request, and waits right after its request: the request
    // cannot be dropped for a newer one meanwhile.
    const bool made = m_changed.wait_for(lock, patience, [&] { return mine() != m_finished.end(); });
    if (!made)
        return std::nullopt;
    const auto found = mine();
    if (found == m_finished.end())
        return std::nullopt;
    Finished result = std::move(*found);
    m_finished.erase(found);
    return result;
}

std::vector<ThumbnailWorker::Finished> ThumbnailWorker::Take()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    std::vector<Finished> taken;
    taken.swap(m_finished);
    return taken;
}

void ThumbnailWorker::Run()
{
    const std::shared_ptr<void> scope = m_threadScope ? m_threadScope() : nullptr;
    for (;;) {
        std::optional<Job> job;
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_changed.wait(lock, [&] { return m_stopping || m_waiting; });
            if (m_stopping)
                return;
            job.swap(m_waiting);
        }
        ThumbnailPixels pixels;
        try {
            pixels = job->make();
        } catch (...) {
            // Out of memory for this picture: it shows no thumbnail, and the next is tried.
            pixels = std::make_shared<const picture::Pixels>();
        }
        if (!pixels)
            pixels = std::make_shared<const picture::Pixels>();
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_finished.push_back(Finished{job->ticket, std::move(job->key), std::move(pixels)});
        }
        m_changed.notify_all();
        if (m_finishedCall)
            m_finishedCall(job->ticket);
    }
}

} // namespace app
