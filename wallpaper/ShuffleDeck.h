// ShuffleDeck: the random picks without repeats. The queue's pictures are dealt from a shuffled
// deck; each one is shown once before any is shown again, and a new deck is shuffled only when
// every picture of the old one was shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/QueueEntry.h"
#include "wallpaper/QueuePicking.h"

namespace wallpaper {

// A picture is known to the deck by a hash of its path, so that the stored deck of a long queue
// stays small, and so that moving an entry or changing its placement leaves its place in the deck.
uint64_t DeckKey(std::u16string_view path);

class ShuffleDeck {
public:
    // The queue indexes of one wallpaper of `cells` cells. The deck first follows the queue:
    // pictures queued since the last draw join the deck at random places, pictures taken out
    // leave it (a picture queued twice counts twice). Then every cell takes the next picture of
    // the deck that this wallpaper does not show yet; when the deck runs out, a new one is
    // shuffled from the whole queue. Only when the queue has fewer shown pictures than cells
    // does a picture come twice. An entry that cannot be shown is passed over and stays in the
    // deck. Empty for an empty queue, or one of only entries that cannot be shown.
    std::vector<int> Draw(const std::vector<settings::QueueEntry>& queue, int cells, RandomSource& random,
                          const Readable& readable = {});

    // The pictures still to come, in the order they come, and those shown in this deck.
    const std::vector<uint64_t>& Left() const { return m_left; }
    const std::vector<uint64_t>& Shown() const { return m_shown; }

    // The stored text: "1", then a line of the keys left and a line of the keys shown, each key
    // in 16 hexadecimal digits, separated by blanks.
    std::u16string Format() const;
    // Reads what Format wrote; anything it cannot read is an empty deck, which the next draw
    // shuffles anew. At most kMaxKeys keys a line are read.
    static ShuffleDeck Parse(std::u16string_view text);
    static constexpr size_t kMaxKeys = 100000;

private:
    void Follow(const std::vector<uint64_t>& queueKeys, RandomSource& random);
    void NewDeck(const std::vector<uint64_t>& queueKeys, RandomSource& random);

    std::vector<uint64_t> m_left;
    std::vector<uint64_t> m_shown;
};

} // namespace wallpaper
