// Fuzzes the reading of the stored wallpaper history and shuffle deck, which any program can
// write into the registry: what is read formats into a text that reads back the same.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "wallpaper/ShuffleDeck.h"
#include "wallpaper/WallpaperHistory.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::u16string text(size / 2, u'\0');
    if (!text.empty())
        std::memcpy(&text[0], data, text.size() * 2);

    const wallpaper::WallpaperHistory history = wallpaper::WallpaperHistory::Parse(text);
    if (history.Records().size() > wallpaper::WallpaperHistory::kCapacity ||
        (!history.Records().empty() && history.Shown() >= history.Records().size()))
        __builtin_trap();
    const wallpaper::WallpaperHistory historyAgain = wallpaper::WallpaperHistory::Parse(history.Format());
    if (!(historyAgain.Records() == history.Records()) || historyAgain.Shown() != history.Shown())
        __builtin_trap();

    const wallpaper::ShuffleDeck deck = wallpaper::ShuffleDeck::Parse(text);
    const wallpaper::ShuffleDeck deckAgain = wallpaper::ShuffleDeck::Parse(deck.Format());
    if (deckAgain.Left() != deck.Left() || deckAgain.Shown() != deck.Shown())
        __builtin_trap();
    return 0;
}
