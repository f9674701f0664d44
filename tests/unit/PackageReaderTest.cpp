// The package container natively: directory, positions, inflating with its cap, damage.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "tests/ZipBuilder.h"
#include "updater/PackageReader.h"

namespace {

using namespace zipbuilder;
using updater::InflateResult;
using updater::PackageReader;

// Keeps the bytes alive as long as the reader that reads them.
struct OpenPackage {
    Bytes bytes;
    // Declared after the bytes and so destroyed before them: the source this reader was opened on
    // holds a pointer into that buffer.
    std::unique_ptr<PackageReader> reader;
};

// The source points into p.bytes, so the package may leave here only by move or in place, both of
// which keep the vector's heap buffer where it is; the unique_ptr member rules out a copy. The
// reader is null when the package is refused, hence each test asserts it before use.
OpenPackage Open(const std::vector<Entry>& entries)
{
    OpenPackage p;
    p.bytes = MakeZip(entries);
    p.reader = PackageReader::Open(std::make_unique<updater::MemorySource>(p.bytes.data(), p.bytes.size()));
    return p;
}

// Gathers the sink's blocks into one buffer, emptied first so that a test can pass the same one
// again. The sink accepts every block, so a failure seen through this helper comes from the entry,
// its index or the cap, not from the sink.
InflateResult InflateAll(PackageReader& reader, size_t index, Bytes& out, uint64_t cap = updater::kMaxItemBytes)
{
    out.clear();
    return reader.Inflate(index, [&](const uint8_t* data, size_t size) {
        out.insert(out.end(), data, data + size);
        return true;
    }, cap);
}

TEST(PackageReader, NotAPackage)
{
    // Three ways to have no package: bytes that are no container, a source without bytes, and no
    // source at all. Each must give null rather than a reader without items.
    const Bytes page = Text("<html><body>404 Not Found</body></html>");
    EXPECT_EQ(PackageReader::Open(std::make_unique<updater::MemorySource>(page.data(), page.size())), nullptr);
    EXPECT_EQ(PackageReader::Open(std::make_unique<updater::MemorySource>(nullptr, 0)), nullptr);
    EXPECT_EQ(PackageReader::Open(nullptr), nullptr);
}

TEST(PackageReader, DirectoryPositionsAndContent)
{
    Entry program = Item("Quillon.exe", Pattern(70000, 1));
    Entry language = Item("Quillon_fr.ini", Text("[Texts]\r\n"), 0);
    Entry folder = Item("lang/", {}, 0);
    OpenPackage p = Open({program, language, folder});
    ASSERT_NE(p.reader, nullptr);
    const auto& items = p.reader->Items();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0].entry.name, u"Quillon.exe");
    EXPECT_EQ(items[0].entry.uncompressedSize, 70000u);
    EXPECT_FALSE(items[0].entry.folder);
    EXPECT_TRUE(items[2].entry.folder);
    // Each entry's bytes follow its local header: 30 bytes and its name.
    ASSERT_TRUE(items[0].entry.dataOffset);
    EXPECT_EQ(*items[0].entry.dataOffset, 30u + 11u);
    ASSERT_TRUE(items[1].entry.dataOffset);
    // The second entry starts where the first one's compressed bytes end, so the sum passes over
    // header, name and data of the first, then the second's own 30 bytes and 14-character name. It
    // holds only while nothing else, such as an extra field, stands between them.
    EXPECT_EQ(*items[1].entry.dataOffset, 30u + 11u + items[0].entry.compressedSize + 30u + 14u);
    EXPECT_EQ(updater::CheckPackage(p.reader->Entries(), u"Quillon.exe").verdict, updater::PackageVerdict::kAccepted);

    Bytes out;
    EXPECT_EQ(InflateAll(*p.reader, 0, out), InflateResult::kOk);
    EXPECT_EQ(out, program.data);
    EXPECT_EQ(InflateAll(*p.reader, 1, out), InflateResult::kOk);
    EXPECT_EQ(out, language.data);
    // Backwards too: entries are reached by their position.
    EXPECT_EQ(InflateAll(*p.reader, 0, out), InflateResult::kOk);
    EXPECT_EQ(out, program.data);
    // Three entries have the indexes 0 to 2, so 3 is the first one past the end.
    EXPECT_EQ(InflateAll(*p.reader, 3, out), InflateResult::kBadItem);
}

TEST(PackageReader, EntriesSharingBytesAreSeenAsOverlapping)
{
    // Names as long as the first one's pass minizip's look at the shared local header, which
    // compares the name's length only: each would inflate the same bytes again.
    std::vector<Entry> entries{Item("Quillon.exe", Pattern(20000, 2))};
    for (int i = 0; i < 5; ++i) {
        // "copy0/x.exe" has 11 characters, as "Quillon.exe" has. The loop must stay below ten
        // copies, since a second digit would make the name longer than the one in the shared
        // header.
        Entry copy = Item("copy" + std::to_string(i) + "/x.exe", Pattern(20000, 2));
        copy.sharesBytesOf = 0;
        entries.push_back(copy);
    }
    OpenPackage p = Open(entries);
    ASSERT_NE(p.reader, nullptr);
    ASSERT_EQ(p.reader->Items().size(), 6u);
    for (const auto& item : p.reader->Items()) {
        ASSERT_TRUE(item.entry.dataOffset) << item.storedName;
        EXPECT_EQ(*item.entry.dataOffset, *p.reader->Items()[0].entry.dataOffset) << item.storedName;
    }
    Bytes out;
    // Reading a sharing entry still succeeds and gives the first one's content; it is CheckPackage
    // that refuses the package, from the positions.
    EXPECT_EQ(InflateAll(*p.reader, 3, out), InflateResult::kOk);
    EXPECT_EQ(out, entries[0].data);
    EXPECT_EQ(updater::CheckPackage(p.reader->Entries(), u"Quillon.exe").verdict,
              updater::PackageVerdict::kOverlapping);

    // A name of another length does not match the local header: that entry is unreadable.
    Entry other = Item("another/Quillon.exe", Pattern(20000, 2));
    other.sharesBytesOf = 0;
    OpenPackage q = Open({entries[0], other});
    ASSERT_NE(q.reader, nullptr);
    ASSERT_EQ(q.reader->Items().size(), 2u);
    EXPECT_FALSE(q.reader->Items()[1].entry.dataOffset);
    EXPECT_EQ(updater::CheckPackage(q.reader->Entries(), u"Quillon.exe").verdict,
              updater::PackageVerdict::kUnreadableEntry);
}

TEST(PackageReader, InflatingFailures)
{
    const std::vector<DamagedItem> cases = DamagedItems();
    std::vector<Entry> entries;
    for (const DamagedItem& c : cases)
        entries.push_back(c.entry);
    // All cases go into one package in their own order, so index i names the same item in the
    // cases and in the reader.
    OpenPackage p = Open(entries);
    ASSERT_NE(p.reader, nullptr);
    for (size_t i = 0; i < cases.size(); ++i) {
        Bytes out;
        const InflateResult expected = cases[i].damaged ? InflateResult::kDamaged : InflateResult::kBadItem;
        EXPECT_EQ(InflateAll(*p.reader, i, out), expected) << cases[i].name;
        // Even a failing entry may not hand the sink more than its announced size: the overriding
        // one where the case sets it, else the real length of its data.
        EXPECT_LE(out.size(), cases[i].entry.sizeOverride.value_or(static_cast<uint32_t>(cases[i].entry.data.size())))
            << cases[i].name;
    }
}

TEST(PackageReader, CapAndSink)
{
    OpenPackage p = Open({Item("big.bin", Pattern(100000, 5))});
    ASSERT_NE(p.reader, nullptr);
    Bytes out;
    EXPECT_EQ(InflateAll(*p.reader, 0, out, 99999), InflateResult::kTooLarge);
    EXPECT_TRUE(out.empty()) << "announced over the cap: nothing inflated";
    // The cap is inclusive: 100000 bytes pass a cap of 100000, while 99999 above refused them.
    EXPECT_EQ(InflateAll(*p.reader, 0, out, 100000), InflateResult::kOk);
    size_t blocks = 0;
    // The sink accepts the first block (1 < 2) and refuses the second (2 < 2 is false). A count of
    // exactly 2 shows that inflating stopped there and did not call the sink again.
    EXPECT_EQ(p.reader->Inflate(0, [&](const uint8_t*, size_t) { return ++blocks < 2; }), InflateResult::kSinkFailed);
    EXPECT_EQ(blocks, 2u);
}

} // namespace
