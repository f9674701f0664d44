// Which queue entries one wallpaper shows: the first index by mode, then one index per further
// cell. The platform's generator reaches the rules as a parameter.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace wallpaper {

// How one application picks its first entry (and, for random, every further one).
enum class ApplicationMode {
    Sequential,    // the entry after the one the last application began with
    Random,        // each cell a random entry
    SelectedEntry, // "Set Current": the entry with the focus, then on in order
};

// The platform's standard pseudo-random generator: 15-bit values, seeded on demand.
class RandomSource {
public:
    virtual ~RandomSource() = default;
    virtual void Seed(uint32_t seed) = 0;
    virtual int Next() = 0; // 0 .. 32767
};

// The generator of the Microsoft C runtime, step for step, for tests and for hosts without it.
class MsvcrtRandom : public RandomSource {
public:
    void Seed(uint32_t seed) override { m_state = seed; }
    int Next() override
    {
        m_state = m_state * 214013u + 2531011u;
        return static_cast<int>((m_state >> 16) & 0x7FFF);
    }

private:
    uint32_t m_state = 1;
};

struct PickContext {
    int count = 0;           // entries in the queue
    int32_t current = 0;     // the index the last application began with
    int selected = 0;        // the entry with the focus, for the selected-entry mode
    uint32_t nowSeconds = 0; // seconds since 1970, the seed of a random application
};

// Whether an entry can be shown; an entry whose picture once ended the program cannot. Empty:
// every entry can.
using Readable = std::function<bool(int)>;

// The first index of one application; nothing for an empty queue, which shows no entry. An entry
// that cannot be shown is passed over for the next one in queue order that can; a queue of only
// such entries is treated as an empty one.
std::optional<int> PickFirstIndex(ApplicationMode mode, const PickContext& context, RandomSource& random,
                                  const Readable& readable = {});

// The index of the next cell of the same application, passing over entries that cannot be shown
// the same way (the running index is returned when none can).
int PickNextIndex(ApplicationMode mode, int running, int count, RandomSource& random,
                  const Readable& readable = {});

// The placement code a newly queued picture gets from its size and the screen's: "Stretch" when
// its ratio matches the screen's or is above 1.00, else "Center"; an unreadable picture (0 x 0)
// gets "Center".
int DefaultPlacementFor(uint32_t width, uint32_t height, uint32_t screenWidth, uint32_t screenHeight);

} // namespace wallpaper
