// The previews' kept thumbnails and their worker thread: what is kept and for which file, and
// which requests are made when selections come faster than thumbnails.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "app/Thumbnails.h"

using namespace app;
using namespace std::chrono_literals;

namespace {

// Tests a small cache that finds a thumbnail only under the same path, length, write time and
// width, and a worker that runs make functions on its own thread with at most one request waiting.
// The worker tests control timing with a gate: a make blocks in it until the test opens it, so
// requests can pile up while one is known to be under way. Results come back by ticket through
// WaitFor or together through Take, and the value of their single pixel tells which make they came
// from.
ThumbnailKey Key(const char16_t* path, int width = 100, uint64_t lastWrite = 1)
{
    return ThumbnailKey{path, 5000, lastWrite, width, 75};
}

ThumbnailPixels PixelsOf(uint32_t colour)
{
    auto p = std::make_shared<picture::Pixels>();
    p->size = {1, 1};
    p->data = {colour};
    return p;
}

TEST(ThumbnailCache, KeepsAFewForTheFileAsItWasAndTheSizeAsked)
{
    ThumbnailCache cache;
    cache.Keep(Key(u"a.jpg"), PixelsOf(1));
    // An ASSERT, because the next line dereferences the result and must not run on null.
    ASSERT_NE(cache.Find(Key(u"a.jpg")), nullptr);
    EXPECT_EQ(cache.Find(Key(u"a.jpg"))->data[0], 1u);
    EXPECT_EQ(cache.Find(Key(u"a.jpg", 100, 2)), nullptr) << "the file was written since";
    EXPECT_EQ(cache.Find(Key(u"a.jpg", 90)), nullptr) << "another size";
    // Key() fixes the length at 5000, so a different one is set by hand; this one differing field
    // is enough for a miss.
    ThumbnailKey otherSize = Key(u"a.jpg");
    otherSize.fileSize = 4999;
    EXPECT_EQ(cache.Find(otherSize), nullptr) << "another file length";
    EXPECT_EQ(cache.Find(Key(u"b.jpg")), nullptr);

    // The same key again replaces its thumbnail.
    cache.Keep(Key(u"a.jpg"), PixelsOf(2));
    EXPECT_EQ(cache.Count(), 1u);
    EXPECT_EQ(cache.Find(Key(u"a.jpg"))->data[0], 2u);
}

TEST(ThumbnailCache, TheOneUsedLeastLatelyGoesFirst)
{
    ThumbnailCache cache;
    // The key that overflows the cache is names[kEntries], so with these ten names kEntries can be
    // 9 at most.
    const std::u16string names[] = {u"0", u"1", u"2", u"3", u"4", u"5", u"6", u"7", u"8", u"9"};
    for (size_t i = 0; i < ThumbnailCache::kEntries; ++i)
        cache.Keep(Key(names[i].c_str()), PixelsOf(static_cast<uint32_t>(i)));
    // The lookup itself counts as a use: the least lately used entry is now 1, so the Keep below
    // drops 1 and not 0, although 0 was stored first.
    ASSERT_NE(cache.Find(Key(u"0")), nullptr); // now the one used last
    cache.Keep(Key(names[ThumbnailCache::kEntries].c_str()), PixelsOf(99));
    EXPECT_EQ(cache.Count(), ThumbnailCache::kEntries);
    EXPECT_NE(cache.Find(Key(u"0")), nullptr) << "used lately, kept";
    EXPECT_EQ(cache.Find(Key(u"1")), nullptr) << "used least lately, gone";
    EXPECT_NE(cache.Find(Key(u"2")), nullptr);
}

// A make that blocks until the test lets it go, and notes which tickets were made.
class Gate {
public:
    // The returned function holds a pointer to this gate, so the gate must outlive the worker that
    // runs it. The colour is noted before the block, so Started() lists makes that began, in their
    // order, not makes that finished.
    ThumbnailWorker::Make MakeFor(uint32_t colour)
    {
        return [this, colour] {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_started.push_back(colour);
            m_changed.notify_all();
            // Waiting releases the mutex, which lets Open() and WaitStarted() in. A make that
            // begins after Open() finds m_open set and goes straight through.
            m_changed.wait(lock, [&] { return m_open; });
            return PixelsOf(colour);
        };
    }
    void Open()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_open = true;
        m_changed.notify_all();
    }
    bool WaitStarted(size_t count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, 10s, [&] { return m_started.size() >= count; });
    }
    std::vector<uint32_t> Started()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_started;
    }

private:
    std::mutex m_mutex;
    // Shared by makes waiting for m_open and tests waiting for m_started, hence notify_all: waking
    // a single waiter could pick the one whose condition has not changed.
    std::condition_variable m_changed;
    bool m_open = false;
    std::vector<uint32_t> m_started;
};

TEST(ThumbnailWorker, ANewerRequestTakesThePlaceOfTheOneWaiting)
{
    // The gate and the three locals after it are declared outside the inner block so that they
    // outlive the worker, whose makes and callback refer to them.
    Gate gate;
    std::mutex told;
    std::vector<uint32_t> tickets;
    std::condition_variable toldChanged;
    {
        ThumbnailWorker worker([&](uint32_t ticket) {
            std::lock_guard<std::mutex> lock(told);
            tickets.push_back(ticket);
            toldChanged.notify_all();
        });
        worker.Request(1, Key(u"a"), gate.MakeFor(10));
        // Without this wait, request 1 could still be the waiting one when request 2 arrives, and
        // would be replaced itself.
        ASSERT_TRUE(gate.WaitStarted(1)) << "the first request is being made";
        // Two more selections while the first is made: the second never is.
        worker.Request(2, Key(u"b"), gate.MakeFor(20));
        worker.Request(3, Key(u"c"), gate.MakeFor(30));
        EXPECT_FALSE(worker.WaitFor(3, 50ms)) << "nothing is made while the first blocks";
        gate.Open();
        // The makes run one after another, so once 3 is finished 1 is too. WaitFor hands out
        // ticket 3 alone and leaves 1 for Take.
        std::optional<ThumbnailWorker::Finished> third = worker.WaitFor(3, 10s);
        ASSERT_TRUE(third);
        EXPECT_EQ(third->key, Key(u"c"));
        EXPECT_EQ(third->pixels->data[0], 30u);
        // The first one was made to its end and is handed back, to be kept.
        const std::vector<ThumbnailWorker::Finished> rest = worker.Take();
        ASSERT_EQ(rest.size(), 1u);
        EXPECT_EQ(rest[0].ticket, 1u);
        EXPECT_EQ(rest[0].key, Key(u"a"));
        EXPECT_TRUE(worker.Take().empty()) << "taken once";
        std::unique_lock<std::mutex> lock(told);
        EXPECT_TRUE(toldChanged.wait_for(lock, 10s, [&] { return tickets.size() == 2; }));
    }
    EXPECT_EQ(gate.Started(), (std::vector<uint32_t>{10, 30})) << "the request that was replaced was never made";
    EXPECT_EQ(tickets, (std::vector<uint32_t>{1, 3})) << "each thumbnail made was told, once";
}

TEST(ThumbnailWorker, AQuickThumbnailIsThereWithinTheWaitAndAFailedOneIsEmpty)
{
    std::atomic<int> scopes{0};
    {
        ThumbnailWorker worker([](uint32_t) {}, [&] {
            ++scopes;
            // A shared_ptr that holds null still calls its deleter when the last owner goes, so it
            // works as a scope guard: the count rises here and falls on release.
            return std::shared_ptr<void>(nullptr, [&](void*) { --scopes; });
        });
        worker.Request(7, Key(u"quick"), [] { return PixelsOf(5); });
        const auto quick = worker.WaitFor(7, 10s);
        ASSERT_TRUE(quick);
        EXPECT_EQ(quick->pixels->data[0], 5u);
        // The exception must not leave the worker's thread, as that would end the process. It
        // becomes a result with non-null pixels of empty size.
        worker.Request(8, Key(u"bad"), []() -> ThumbnailPixels { throw std::bad_alloc(); });
        const auto bad = worker.WaitFor(8, 10s);
        ASSERT_TRUE(bad);
        ASSERT_NE(bad->pixels, nullptr);
        EXPECT_TRUE(bad->pixels->size.Empty()) << "a picture that could not be made has an empty thumbnail";
        EXPECT_EQ(scopes.load(), 1) << "one scope for the thread's life";
    }
    EXPECT_EQ(scopes.load(), 0) << "released when the thread ended";
}

// The dialog going away while a thumbnail is made: the worker waits for it, no later.
TEST(ThumbnailWorker, EndingWaitsForTheThumbnailUnderWay)
{
    Gate gate;
    std::atomic<bool> returned{false};
    std::thread opener;
    {
        ThumbnailWorker worker([](uint32_t) {});
        worker.Request(1, Key(u"a"), [&] {
            const ThumbnailPixels made = gate.MakeFor(10)();
            returned = true;
            return made;
        });
        ASSERT_TRUE(gate.WaitStarted(1));
        // The gate opens only after 20 ms, to give the worker's destructor time to begin while the
        // make still blocks. A destructor that did not wait would leave `returned` false at the
        // check below.
        opener = std::thread([&] {
            std::this_thread::sleep_for(20ms);
            gate.Open();
        });
    }
    EXPECT_TRUE(returned) << "the worker ended before the thumbnail under way";
    opener.join();
}

} // namespace
