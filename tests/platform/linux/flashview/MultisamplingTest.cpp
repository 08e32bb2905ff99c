#include "platform/linux/flashview/Multisampling.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using platform::linux_flashview::multisampleLimitFor;

TEST(Multisampling, OneSampleWithoutCompositingUnlessTheVariableSaysOtherwise)
{
    struct Case {
        bool compositing;
        const char* variable;
        std::optional<int> limit;
    };
    const Case cases[] = {
        {false, nullptr, 1}, // software GL: every sample is the CPU's
        {true, nullptr, std::nullopt}, // a GPU: the player's own
        {false, "on", std::nullopt},
        {true, "off", 1},
        {true, "on", std::nullopt},
        {false, "off", 1},
        {false, "", 1}, // a value that names nothing leaves it to the path
        {true, "ON", std::nullopt},
        {false, "4", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::string(c.compositing ? "compositing, " : "no compositing, ") + (c.variable ? c.variable : "unset"));
        EXPECT_EQ(multisampleLimitFor(c.compositing, c.variable), c.limit);
    }
}
