#include "platform/linux/flashview/Multisampling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::linux_flashview::multisampleLimitFor;

// The player's own samples (what a movie's bitmaps are drawn with, and read
// back) unless the user asks for one.
TEST(Multisampling, ThePlayersOwnSamplesUnlessTheUserAsksForOne)
{
    struct Case {
        const char* variable;
        std::optional<int> limit;
    };
    const Case cases[] = {
        {nullptr, std::nullopt},
        {"on", std::nullopt},
        {"off", 1},
        {"", std::nullopt},
        {"OFF", std::nullopt},
        {"1", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(multisampleLimitFor(c.variable), c.limit) << (c.variable ? c.variable : "unset");
}
