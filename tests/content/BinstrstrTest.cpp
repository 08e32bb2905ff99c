/*
 * Checks a search for one byte sequence in another, where both lengths are passed separately and
 * zero bytes do not end anything. A table covers the edges by hand, and a loop of 2,000 generated
 * inputs compares the result with a simple scan. Results are compared as pointers, so the position
 * of the first match counts, not just that there is one.
 */
#include "content/binstrstr.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

// The pointer leads into the string itself and is valid only while that string lives unchanged.
const std::uint8_t* bytesOf(const std::string& text) { return reinterpret_cast<const std::uint8_t*>(text.data()); }

TEST(Binstrstr, FindsFirstOccurrenceOrNothing)
{
    struct Case {
        std::string haystack;
        std::int32_t haystackLength;
        std::string needle;
        std::int32_t needleLength;
        int expected; // position, or -1 for null
    };
    // The lengths are given apart from the texts so that they can disagree: "xxxxab" searched over
    // 5 bytes must not find "ab" at 4, whose last byte lies outside.
    const Case cases[] = {
        {"abcabc", 6, "abc", 3, 0}, {"xxabcabc", 8, "bca", 3, 3}, {"xxxxab", 6, "ab", 2, 4}, // at the very end
        {"xxxxab", 5, "ab", 2, -1}, // just past the searched length
        {"ab", 2, "ab", 2, 0}, // equal lengths
        {"a", 1, "ab", 2, -1}, // haystack shorter
        {"abc", 0, "a", 1, -1}, // empty haystack
        {"abc", 3, "a", 0, -1}, // empty needle
        {"abc", -1, "a", 1, -1}, // negative lengths
        {"abc", 3, "a", -5, -1},
        {std::string("a\0b\0c", 5), 5, std::string("b\0c", 3), 3, 2}, // zero bytes are ordinary bytes
    };
    for (const Case& c : cases) {
        const std::uint8_t* found = binstrstr(bytesOf(c.haystack), c.haystackLength, bytesOf(c.needle), c.needleLength);
        if (c.expected < 0)
            EXPECT_EQ(found, nullptr) << c.haystack << " / " << c.needle;
        else
            EXPECT_EQ(found, bytesOf(c.haystack) + c.expected) << c.haystack << " / " << c.needle;
    }
}

TEST(Binstrstr, NullPointersFindNothing)
{
    const std::uint8_t text[] = {1, 2, 3};
    EXPECT_EQ(binstrstr(nullptr, 3, text, 1), nullptr);
    EXPECT_EQ(binstrstr(text, 3, nullptr, 1), nullptr);
}

TEST(Binstrstr, AgreesWithAPlainScanOnNearMisses)
{
    // A two-letter alphabet makes partial matches common.
    std::uint32_t state = 12345;
    // A fixed start value makes each run produce the same bytes, so a failing round can be
    // repeated. Unsigned overflow wraps by definition, and one high bit of the state becomes the
    // letter 0 or 1.
    auto next = [&] { return std::uint8_t(((state = state * 1664525u + 1013904223u) >> 28) & 1); };
    for (int round = 0; round < 2000; ++round) {
        std::uint8_t haystack[64];
        std::uint8_t needle[6];
        // Lengths run through 1 to 64 and 1 to 6 independently. Some rounds have the longer
        // needle: round 65 gives a haystack of 2 and a needle of 6, the scan below never starts,
        // and null is expected.
        const int haystackLength = 1 + round % 64;
        const int needleLength = 1 + round % 6;
        for (auto& b : haystack)
            b = next();
        for (auto& b : needle)
            b = next();
        const std::uint8_t* expected = nullptr;
        for (int p = 0; p + needleLength <= haystackLength && !expected; ++p) {
            if (std::equal(needle, needle + needleLength, haystack + p))
                expected = haystack + p;
        }
        ASSERT_EQ(binstrstr(haystack, haystackLength, needle, needleLength), expected) << round;
    }
}

} // namespace
