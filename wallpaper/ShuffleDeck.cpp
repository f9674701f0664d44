// The deck of the random picks without repeats, and its stored text.
#include "wallpaper/ShuffleDeck.h"

#include <algorithm>
#include <map>
#include <set>

namespace wallpaper {
namespace {

// The generator gives 15 bits a call; two calls cover any queue the program can hold.
size_t RandomBelow(size_t bound, RandomSource& random)
{
    const uint32_t high = static_cast<uint32_t>(random.Next()) & 0x7FFF;
    const uint32_t low = static_cast<uint32_t>(random.Next()) & 0x7FFF;
    return static_cast<size_t>(((high << 15) | low) % bound);
}

void Shuffle(std::vector<uint64_t>& keys, RandomSource& random)
{
    for (size_t i = keys.size(); i > 1; --i)
        std::swap(keys[i - 1], keys[RandomBelow(i, random)]);
}

// Removes one `key` from the back of `keys`; false when there is none.
bool RemoveOneFromBack(std::vector<uint64_t>& keys, uint64_t key)
{
    const auto found = std::find(keys.rbegin(), keys.rend(), key);
    if (found == keys.rend())
        return false;
    keys.erase(std::next(found).base());
    return true;
}

std::u16string Hex(uint64_t key)
{
    static constexpr char16_t kDigits[] = u"0123456789abcdef";
    std::u16string text(16, u'0');
    for (int i = 15; i >= 0; --i, key >>= 4)
        text[static_cast<size_t>(i)] = kDigits[key & 0xF];
    return text;
}

bool ReadKeys(std::u16string_view line, std::vector<uint64_t>& keys)
{
    size_t at = 0;
    while (at < line.size()) {
        if (line[at] == u' ') {
            ++at;
            continue;
        }
        if (line.size() - at < 16 || keys.size() >= ShuffleDeck::kMaxKeys)
            return false;
        uint64_t key = 0;
        for (size_t i = 0; i < 16; ++i) {
            const char16_t c = line[at + i];
            const int digit = (c >= u'0' && c <= u'9') ? c - u'0' : (c >= u'a' && c <= u'f') ? c - u'a' + 10 : -1;
            if (digit < 0)
                return false;
            key = (key << 4) | static_cast<uint64_t>(digit);
        }
        at += 16;
        if (at < line.size() && line[at] != u' ')
            return false;
        keys.push_back(key);
    }
    return true;
}

} // namespace

uint64_t DeckKey(std::u16string_view path)
{
    // FNV-1a over the UTF-16 code units.
    uint64_t hash = 14695981039346656037ull;
    for (char16_t c : path) {
        hash ^= static_cast<uint64_t>(c);
        hash *= 1099511628211ull;
    }
    return hash;
}

void ShuffleDeck::NewDeck(const std::vector<uint64_t>& queueKeys, RandomSource& random)
{
    m_left = queueKeys;
    Shuffle(m_left, random);
    m_shown.clear();
}

void ShuffleDeck::Follow(const std::vector<uint64_t>& queueKeys, RandomSource& random)
{
    std::map<uint64_t, long> queued;
    for (uint64_t key : queueKeys)
        ++queued[key];
    std::map<uint64_t, long> dealt;
    for (uint64_t key : m_left)
        ++dealt[key];
    for (uint64_t key : m_shown)
        ++dealt[key];
    // Taken out: what is still to come goes first, so that a picture queued twice and taken out
    // once is not shown twice more.
    for (const auto& [key, count] : dealt) {
        const auto inQueue = queued.find(key);
        for (long excess = count - (inQueue == queued.end() ? 0 : inQueue->second); excess > 0; --excess) {
            if (!RemoveOneFromBack(m_left, key))
                RemoveOneFromBack(m_shown, key);
        }
    }
    // Queued since: each joins the pictures to come at a random place.
    for (const auto& [key, count] : queued) {
        const auto inDeck = dealt.find(key);
        for (long missing = count - (inDeck == dealt.end() ? 0 : inDeck->second); missing > 0; --missing)
            m_left.insert(m_left.begin() + static_cast<std::ptrdiff_t>(RandomBelow(m_left.size() + 1, random)), key);
    }
}

std::vector<int> ShuffleDeck::Draw(const std::vector<settings::QueueEntry>& queue, int cells, RandomSource& random,
                                   const Readable& readable)
{
    std::vector<uint64_t> queueKeys;
    std::map<uint64_t, std::vector<int>> indexesOf;
    std::set<uint64_t> showable;
    for (size_t i = 0; i < queue.size(); ++i) {
        const uint64_t key = DeckKey(queue[i].path);
        queueKeys.push_back(key);
        indexesOf[key].push_back(static_cast<int>(i));
        if (!readable || readable(static_cast<int>(i)))
            showable.insert(key);
    }
    Follow(queueKeys, random);

    std::vector<int> picks;
    if (showable.empty() || cells <= 0)
        return picks;
    std::set<uint64_t> inThisWallpaper;
    std::map<uint64_t, size_t> takenOf; // how many entries of a picture this wallpaper took
    const auto findNext = [&](bool allowRepeat) {
        return std::find_if(m_left.begin(), m_left.end(), [&](uint64_t key) {
            return showable.count(key) != 0 && (allowRepeat || inThisWallpaper.count(key) == 0);
        });
    };
    for (int cell = 0; cell < cells; ++cell) {
        auto next = findNext(false);
        if (next == m_left.end() && findNext(true) == m_left.end()) {
            // Every picture that can be shown was shown in this deck.
            NewDeck(queueKeys, random);
            next = findNext(false);
        }
        if (next == m_left.end())
            next = findNext(true); // fewer pictures than cells
        const uint64_t key = *next;
        m_left.erase(next);
        m_shown.push_back(key);
        inThisWallpaper.insert(key);
        // A picture queued more than once: its entries in turn, so each placement is seen.
        const std::vector<int>& indexes = indexesOf[key];
        picks.push_back(indexes[takenOf[key]++ % indexes.size()]);
    }
    return picks;
}

std::u16string ShuffleDeck::Format() const
{
    std::u16string text = u"1\n";
    for (size_t i = 0; i < m_left.size(); ++i)
        text += (i ? u" " : u"") + Hex(m_left[i]);
    text += u"\n";
    for (size_t i = 0; i < m_shown.size(); ++i)
        text += (i ? u" " : u"") + Hex(m_shown[i]);
    return text;
}

ShuffleDeck ShuffleDeck::Parse(std::u16string_view text)
{
    ShuffleDeck deck;
    const size_t first = text.find(u'\n');
    if (first == std::u16string_view::npos || text.substr(0, first) != u"1")
        return deck;
    const std::u16string_view rest = text.substr(first + 1);
    const size_t second = rest.find(u'\n');
    if (second == std::u16string_view::npos)
        return deck;
    if (!ReadKeys(rest.substr(0, second), deck.m_left) || !ReadKeys(rest.substr(second + 1), deck.m_shown))
        return ShuffleDeck{};
    return deck;
}

} // namespace wallpaper
