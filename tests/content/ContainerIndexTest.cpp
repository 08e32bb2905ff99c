/*
 * Checks how the delegate loads a container's index and how the CRC lookup searches it. Each test
 * lays out a ContainerImage, writes its bytes into the temporary bundle and calls open(), which
 * leaves the decrypted index in headerData and its length in headerSz. lookUp() searches those
 * bytes and puts the range it finds into startOffset and endOffset. The container must be written
 * before open(), because the index is loaded there.
 */
#include "content/ContainerIndex.h"
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "tests/content/ContainerFixture.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempBundle.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

namespace {

using content_test::Bytes;
using content_test::ContainerImage;

class ContainerIndexTest : public ::testing::Test {
protected:
    // Opens the container written into the bundle with a fresh delegate.
    GlyphGrove_Tuneup_SoundsAppDelegate& open()
    {
        // A new delegate for each call, so that no index or range is left over from the case
        // before. The old one is destroyed, so a reference returned by an earlier call must not be
        // used any more.
        delegate = std::make_unique<GlyphGrove_Tuneup_SoundsAppDelegate>();
        // Key and IV have to be in place before initMainApp(), which decrypts the index with them.
        std::memcpy(delegate->key1, content_test::kTestKey.bytes, 16);
        std::memcpy(delegate->iv1, content_test::kTestIV.bytes, 16);
        delegate->initMainApp();
        return *delegate;
    }

    bool lookUp(std::uint32_t crc)
    {
        return content::lookUpIndexEntry(delegate->headerData, delegate->headerSz, crc, delegate->startOffset,
            delegate->endOffset);
    }

    bool headerDataIsZeroFrom(std::size_t position) const
    {
        return std::all_of(delegate->headerData + position, delegate->headerData + sizeof delegate->headerData,
            [](std::uint8_t b) { return b == 0; });
    }

    // The order matters: platform takes its path from bundle, and delegate, declared last, is
    // destroyed while both still exist.
    test_support::TempBundle bundle;
    test_double::FakePlatform platform {bundle.path()};
    std::unique_ptr<GlyphGrove_Tuneup_SoundsAppDelegate> delegate;
};

TEST_F(ContainerIndexTest, AcceptsIndexLengthsFrom4To4048Only)
{
    struct Case {
        std::uint32_t lengthField;
        bool accepted;
    };
    // 4 and 4048 are the outermost lengths accepted, 3 and 4049 their rejected neighbours.
    // 0x80000004 is negative as a signed 32-bit number and would pass for 4 if its top bit were
    // lost.
    const Case cases[] = {{4, true}, {5, true}, {4048, true}, {0, false}, {3, false}, {4049, false}, {4096, false},
        {0x7FFFFFFF, false}, {0x80000000, false}, {0x80000004, false}, {0xFFFFFFFF, false}};
    for (const Case& c : cases) {
        ContainerImage image;
        // With 5000 bytes in front, an index of 4049 or 4096 bytes would still lie inside the
        // file, so those two are refused for their length alone.
        image.movieArea = content_test::patternBytes(5000, 1);
        // The cap keeps lengths such as 0xFFFFFFFF from asking for gigabytes of pattern; the field
        // set below still claims the full value.
        image.plainIndex = content_test::patternBytes(std::min<std::uint32_t>(c.lengthField, 4048), 2);
        image.lengthField = c.lengthField;
        bundle.writeContainer(image.serialize());
        auto& d = open();
        if (c.accepted) {
            EXPECT_EQ(d.headerSz, std::int32_t(c.lengthField)) << c.lengthField;
            EXPECT_TRUE(std::equal(image.plainIndex.begin(), image.plainIndex.end(), d.headerData)) << c.lengthField;
            EXPECT_TRUE(headerDataIsZeroFrom(c.lengthField)) << c.lengthField;
        } else {
            EXPECT_EQ(d.headerSz, 0) << c.lengthField;
            EXPECT_TRUE(headerDataIsZeroFrom(0)) << c.lengthField;
        }
    }
}

TEST_F(ContainerIndexTest, BrokenContainersLeaveNoIndex)
{
    ContainerImage tooShortForIndex;
    // 24 index bytes and 317 trailer bytes make 341. Without the first byte the index would begin
    // at 340 - 317 - 24 = -1.
    tooShortForIndex.plainIndex = content_test::patternBytes(24, 3);
    Bytes bytes = tooShortForIndex.serialize();
    bytes.erase(bytes.begin(), bytes.begin() + 1); // the index would start one byte before the file
    ContainerImage bare;
    bare.plainIndex = content_test::patternBytes(8, 4);
    Bytes tooShort = bare.serialize();
    tooShort.resize(320);

    const std::vector<std::pair<const char*, std::optional<Bytes>>> cases = {
        {"missing", std::nullopt},
        {"empty", Bytes {}},
        {"shorter than the trailer", Bytes(100, 0)},
        {"320 bytes", tooShort},
        {"index outside the file", bytes},
    };
    for (const auto& [name, content] : cases) {
        if (content)
            bundle.writeContainer(*content);
        else
            bundle.removeContainer();
        auto& d = open();
        EXPECT_EQ(d.headerSz, 0) << name;
        EXPECT_TRUE(headerDataIsZeroFrom(0)) << name;
        // The buffer is all zeros, so CRC 0 would match at once if the search did not heed
        // headerSz.
        EXPECT_FALSE(lookUp(0)) << name;
    }
}

TEST_F(ContainerIndexTest, SmallestContainerHasFourByteIndex)
{
    ContainerImage image;
    content_test::appendBigEndian32(image.plainIndex, 0xDEADBEEF);
    Bytes bytes = image.serialize();
    ASSERT_EQ(bytes.size(), 321u);
    bundle.writeContainer(bytes);
    auto& d = open();
    // Not 0, so that the zeros expected below must come from the lookup, which reads both fields
    // from behind the four-byte index.
    d.startOffset = 7;
    d.endOffset = 9;
    ASSERT_EQ(d.headerSz, 4);
    EXPECT_TRUE(lookUp(0xDEADBEEF));
    EXPECT_EQ(d.startOffset, 0);
    EXPECT_EQ(d.endOffset, 0);
}

TEST_F(ContainerIndexTest, LookupFindsFirstBytePositionWhateverTheEntryBoundaries)
{
    // Plain index (15 bytes, not a multiple of 12):
    //   0..2 filler, 3..6 CRC A, 7..10 start, 11..14 end -> one entry shifted by 3;
    // then a whole entry whose CRC B repeats A's start field, so B is found at 7.
    Bytes index = {0x01, 0x02, 0x03};
    // The values land at these positions: A's CRC at 3, its start at 7 and its end at 11, B's
    // entry at 15, the second A at 27; 39 bytes in all.
    content_test::appendBigEndian32(index, 0xAAAA0001);
    content_test::appendBigEndian32(index, 0x0000BBBB);
    content_test::appendBigEndian32(index, 300);
    content_test::appendBigEndian32(index, 0x0000BBBB); // entry B: CRC 0x0000BBBB
    content_test::appendBigEndian32(index, 1000);
    content_test::appendBigEndian32(index, 2000);
    content_test::appendBigEndian32(index, 0xAAAA0001); // a later duplicate of A
    content_test::appendBigEndian32(index, 5);
    content_test::appendBigEndian32(index, 6);
    ContainerImage image;
    image.plainIndex = index;
    bundle.writeContainer(image.serialize());
    auto& d = open();
    ASSERT_EQ(d.headerSz, std::int32_t(index.size()));

    d.startOffset = d.endOffset = -1;
    EXPECT_TRUE(lookUp(0xAAAA0001));
    EXPECT_EQ(d.startOffset, 0x0000BBBB);
    EXPECT_EQ(d.endOffset, 300);
    // Found at 7, so the start is the 300 at 11 and the end is B's own CRC at 15; the 1000 and
    // 2000 behind it are not reached.
    EXPECT_TRUE(lookUp(0x0000BBBB));
    EXPECT_EQ(d.startOffset, 300);
    EXPECT_EQ(d.endOffset, 0x0000BBBB);
    // Matches at 1 (02 03 AA AA). The start is read at 5 (00 01 00 00) and the end at 9 (BB BB 00
    // 00), negative as a signed number.
    EXPECT_TRUE(lookUp(0x0203AAAA)); // straddles filler and A's CRC
    EXPECT_EQ(d.startOffset, 0x00010000);
    EXPECT_EQ(d.endOffset, std::int32_t(0xBBBB0000));
    d.startOffset = 11;
    d.endOffset = 12;
    EXPECT_FALSE(lookUp(0x12345678));
    EXPECT_EQ(d.startOffset, 11); // a miss keeps the last entry's range
    EXPECT_EQ(d.endOffset, 12);
}

TEST_F(ContainerIndexTest, MatchNearTheEndReadsZerosBeyondTheIndex)
{
    // L = 14: a CRC at 6..9, its start field 10..13 inside, its end field beyond.
    Bytes index(6, 0x11);
    content_test::appendBigEndian32(index, 0xC0C0C0C0);
    content_test::appendBigEndian32(index, 0x01020304);
    ContainerImage image;
    image.plainIndex = index;
    bundle.writeContainer(image.serialize());
    auto& d = open();
    ASSERT_EQ(d.headerSz, 14);
    EXPECT_TRUE(lookUp(0xC0C0C0C0));
    EXPECT_EQ(d.startOffset, 0x01020304);
    EXPECT_EQ(d.endOffset, 0);

    // The last possible position: the CRC is the index's last four bytes.
    ContainerImage full;
    full.plainIndex = Bytes(4044, 0x22);
    content_test::appendBigEndian32(full.plainIndex, 0x0BADF00D);
    bundle.writeContainer(full.serialize());
    auto& e = open();
    ASSERT_EQ(e.headerSz, 4048);
    // The CRC lies at 4044 to 4047, so start and end are read from 4048 to 4055, behind the
    // longest index allowed.
    EXPECT_TRUE(lookUp(0x0BADF00D));
    EXPECT_EQ(e.startOffset, 0);
    EXPECT_EQ(e.endOffset, 0);
}

TEST_F(ContainerIndexTest, TrailerBytesBehindTheLengthChangeNothing)
{
    ContainerImage image;
    image.addMovie("DATA/WRAPPER/SWF/MENU.SWF", content_test::patternBytes(100, 5));
    bundle.writeContainer(image.serialize());
    auto& before = open();
    // A copy, because the second open() destroys the delegate that this reference belongs to.
    const Bytes first(before.headerData, before.headerData + 4096);
    image.trailerRest = content_test::patternBytes(313, 9);
    bundle.writeContainer(image.serialize());
    auto& d = open();
    EXPECT_EQ(Bytes(d.headerData, d.headerData + 4096), first);
    EXPECT_EQ(d.headerSz, 12);
}

} // namespace
