// The previews' thumbnails: a few kept, each for one file as it was (size and time of its last
// write) at one size, and one worker thread that makes them away from the dialog's thread. A
// thumbnail is made once per selection; every paint draws what is kept.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "wallpaper/picture/Picture.h"

namespace app {

// Which thumbnail: the picture's file as it was when it was read, and the thumbnail's size.
struct ThumbnailKey {
    std::u16string path;
    uint64_t fileSize = 0;
    uint64_t lastWrite = 0; // the file time, 100 ns steps
    int width = 0;
    int height = 0;
    bool operator==(const ThumbnailKey& other) const
    {
        return path == other.path && fileSize == other.fileSize && lastWrite == other.lastWrite &&
               width == other.width && height == other.height;
    }
};

// A thumbnail as made: empty pixels for a picture that did not decode, so that it is not tried
// again at every selection.
using ThumbnailPixels = std::shared_ptr<const picture::Pixels>;

// The thumbnails last made, the one used last first; the oldest goes when a new one comes. Used on
// the dialog's thread only.
class ThumbnailCache {
public:
    // A thumbnail of the queue and one of the folder each go back and forth between a few
    // pictures; a thumbnail is some tens of kilobytes.
    static constexpr size_t kEntries = 8;

    // Nothing when it is not kept; a hit becomes the one used last.
    ThumbnailPixels Find(const ThumbnailKey& key);
    void Keep(const ThumbnailKey& key, ThumbnailPixels pixels);
    size_t Count() const { return m_entries.size(); }

private:
    std::list<std::pair<ThumbnailKey, ThumbnailPixels>> m_entries;
};

// One thread that makes thumbnails one after another. A new request takes the place of the one
// still waiting, which is never made: a newer selection cancels an older one. The request being
// made when a newer one comes is made to its end (a decoder cannot be stopped inside a file; it
// is some hundred milliseconds at most), and its thumbnail is handed back all the same, to be
// kept, though no longer shown.
class ThumbnailWorker {
public:
    using Make = std::function<ThumbnailPixels()>;
    struct Finished {
        uint32_t ticket = 0;
        ThumbnailKey key;
        ThumbnailPixels pixels;
    };

    // `finished` is called on the worker thread after each thumbnail made, with its ticket: it
    // tells the dialog's thread, which takes it with Take. `threadScope` is made on the worker
    // thread before its first thumbnail and released when it ends (the thread's COM session).
    explicit ThumbnailWorker(std::function<void(uint32_t ticket)> finished,
                             std::function<std::shared_ptr<void>()> threadScope = {});
    // Waits for a thumbnail being made; one still waiting is dropped.
    ~ThumbnailWorker();
    ThumbnailWorker(const ThumbnailWorker&) = delete;
    ThumbnailWorker& operator=(const ThumbnailWorker&) = delete;

    void Request(uint32_t ticket, ThumbnailKey key, Make make);
    // The thumbnail of `ticket`, just requested, once it is made, waiting at most `patience`;
    // nothing when it is not made by then. Other thumbnails made stay for Take.
    std::optional<Finished> WaitFor(uint32_t ticket, std::chrono::milliseconds patience);
    // Every thumbnail made and not yet taken, oldest first.
    std::vector<Finished> Take();

private:
    struct Job {
        uint32_t ticket;
        ThumbnailKey key;
        Make make;
    };
    void Run();

    std::function<void(uint32_t)> m_finishedCall;
    std::function<std::shared_ptr<void>()> m_threadScope;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::optional<Job> m_waiting;
    std::vector<Finished> m_finished;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace app
