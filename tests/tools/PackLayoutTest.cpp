/*
 * Checks the planning of the container's index on small hand-made input, with no files or
 * encryption. A lookup takes the first place where a CRC's four bytes occur, at whatever byte, so
 * unreachableEntries reports the entries hidden that way. planIndexLayout must return an index for
 * which that report is empty.
 */
#include "tools/IndexLayout.h"
#include "tools/IndexReachability.h"

#include <gtest/gtest.h>

namespace {

// The CRC is handed in rather than computed from the name, so a case can pick one that equals an
// offset field.
pack::SourceFile file(const std::string& name, std::uint32_t crc, std::uint64_t size)
{
    pack::SourceFile f;
    f.relativePath = name;
    f.key = name;
    f.crc = crc;
    f.size = size;
    return f;
}

TEST(IndexReachability, AnEarlierOccurrenceBlocksAnEntry)
{
    const std::uint8_t index[] = {
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x05, // crc 1, 0, 5
        0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, 0x09, // crc 5: found at 8, inside entry 0
        0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x09, // crc 7: reachable
        0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, 0x09, 0x00, 0x00, 0x00, 0x09, // duplicate of entry 0
    };
    EXPECT_EQ(pack::unreachableEntries(index, sizeof index), (std::vector<std::size_t> {1, 3}));
}

// In the first case a's entry would be 11111111 00000000 00000000, so b's zero CRC would already
// be found at byte 4.
TEST(IndexLayout, ReordersOrShiftsUntilEveryEntryIsReachable)
{
    // In the files' own order every one of these is blocked by the zero
    // bytes or small numbers of the offset fields before it.
    const std::vector<std::vector<pack::SourceFile>> cases = {
        {file("a", 0x11111111, 0), file("b", 0x00000000, 4)},
        {file("a", 0x22222222, 5), file("b", 0x00000005, 4), file("c", 0x00000009, 1)},
        {file("a", 0x33333333, 0), file("b", 0x00000000, 0), file("c", 0x00000001, 1), file("d", 0x00000100, 2)},
    };
    for (const auto& files : cases) {
        pack::LayoutResult result = pack::planIndexLayout(files);
        ASSERT_EQ(result.error, "");
        const pack::IndexLayout& layout = result.layout;
        EXPECT_TRUE(pack::unreachableEntries(layout.plainIndex.data(), layout.plainIndex.size()).empty());
        ASSERT_EQ(layout.entries.size(), files.size());
        for (const pack::PlannedEntry& entry : layout.entries) {
            // The planner may change the order, so entry.file leads back to the input.
            EXPECT_EQ(entry.crc, files[entry.file].crc);
            EXPECT_EQ(std::uint64_t(entry.end - entry.start), files[entry.file].size);
            EXPECT_LE(std::uint64_t(entry.end), layout.movieAreaLength);
        }
    }
}

} // namespace
