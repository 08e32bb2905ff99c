/*
 * Checks how lip-sync codes written as text are parsed or refused, how a list of codes becomes the
 * bytes of a file, and how it becomes a text with one character per code.
 */
#include <gtest/gtest.h>

#include "LipSyncFile.h"

namespace {

using demo::lipSyncFileBytes;
using demo::lipSyncText;
using demo::parseLipSyncCodes;

TEST(LipSyncCodes, ParsesCodesCommentsAndRefusesWhatIsNoCode)
{
    // The cases fix the limits of a code: 79 passes, 80 fails, and one bad word refuses the whole
    // text. A comment runs from # to the line's end, even right after a digit.
    struct Case {
        const char* text;
        std::vector<std::uint8_t> codes;
        bool ok;
    };
    const Case cases[] = {
        {"", {}, true},
        {"0 1 9 10", {0, 1, 9, 10}, true},
        {"# a comment 5 6\n 79\t3\r\n# end", {79, 3}, true},
        {"1 2# trailing comment", {1, 2}, true},
        {"007", {7}, true},
        {"80", {}, false},
        {"1000", {}, false},
        {"1 x 2", {}, false},
        {"12a", {}, false},
        {"-1", {}, false},
    };
    for (const Case& c : cases) {
        const auto parsed = parseLipSyncCodes(c.text);
        EXPECT_EQ(parsed.has_value(), c.ok) << c.text;
        // A refused text falls back to an empty list, so one comparison serves both outcomes.
        EXPECT_EQ(parsed.value_or(std::vector<std::uint8_t> {}), c.codes) << c.text;
    }
}

TEST(LipSyncCodes, ErrorNamesTheLine)
{
    const auto parsed = parseLipSyncCodes("1\n2\n99\n");
    ASSERT_FALSE(parsed);
    EXPECT_NE(parsed.failure().reason.find("line 3"), std::string::npos) << parsed.failure().reason;
}

TEST(LipSyncCodes, RefusesMoreCodesThanTheReaderHolds)
{
    std::string many;
    // The trailing space matters: the "1" added below then becomes one code too many, not a second
    // digit of the last one.
    for (std::size_t i = 0; i < demo::kMostLipSyncCodes; ++i)
        many += "1 ";
    EXPECT_TRUE(parseLipSyncCodes(many));
    EXPECT_FALSE(parseLipSyncCodes(many + "1"));
}

TEST(LipSyncFile, LayoutIsHeaderCountSpareBytesThenCodes)
{
    // 300 codes need two bytes of the count, and distinct end values show where the codes start
    // and stop.
    std::vector<std::uint8_t> codes(300, 5);
    codes.front() = 0;
    codes.back() = 79;
    const auto file = lipSyncFileBytes(codes);
    ASSERT_EQ(file.size(), 20U + 300U);
    EXPECT_EQ(file[16], 44); // 300 = 0x012C, low byte first
    EXPECT_EQ(file[17], 1);
    EXPECT_EQ(file[18], 0);
    EXPECT_EQ(file[19], 0);
    EXPECT_EQ(file[20], 0);
    EXPECT_EQ(file.back(), 79);
    EXPECT_EQ(lipSyncFileBytes({}).size(), 20U);
}

// 17 + 48 = 65 is 'A', and 79 + 48 = 127 is the last 7-bit character.
TEST(LipSyncFile, TextIsEachCodePlus48) { EXPECT_EQ(lipSyncText({0, 1, 9, 10, 17, 79}), std::string("019:A\x7f")); }

} // namespace
