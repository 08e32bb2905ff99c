// The system version that the desktop reports.
#include "platform/linux/services/SystemVersion.h"

#include "platform/SystemServices.h"

#include <gtest/gtest.h>

using namespace platform::linux_services;

TEST(SystemVersion, ParsesMajorDotMinorOnly)
{
    struct Case {
        const char* text;
        std::optional<SystemVersion> version;
    };
    // The text has to match from its first to its last character: a third number, a leading space,
    // a sign or a missing half gives no version, not a partly read one such as 10.8 from 10.8.5.
    // The null row stands for a variable that is not set.
    const Case cases[] = {
        {"10.6", SystemVersion {10, 6}},
        {"10.15", SystemVersion {10, 15}},
        {"11.0", SystemVersion {11, 0}},
        {"10", std::nullopt},
        {"10.8.5", std::nullopt},
        {"10.", std::nullopt},
        {".7", std::nullopt},
        {"ten.six", std::nullopt},
        {" 10.6", std::nullopt},
        {"-10.6", std::nullopt},
        {"", std::nullopt},
        {nullptr, std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(parseSystemVersion(c.text), c.version) << (c.text ? c.text : "(unset)");
}

TEST(SystemVersion, DefaultsToALaterSystemUnlessTheVariableNamesOne)
{
    // Text that cannot be parsed gets the same 10.15 as no text, so a mistyped value counts as no
    // choice.
    EXPECT_EQ(reportedSystemVersion(nullptr), (SystemVersion {10, 15}));
    EXPECT_EQ(reportedSystemVersion("garbage"), (SystemVersion {10, 15}));
    EXPECT_EQ(reportedSystemVersion("10.6"), (SystemVersion {10, 6}));
}

TEST(SystemVersion, GestaltAnswersBothVersionSelectors)
{
    std::int32_t major = 0;
    std::int32_t minor = 0;
    EXPECT_EQ(gestaltForVersion({10, 7}, platform::gestaltSystemVersionMajor, &major), 0);
    EXPECT_EQ(gestaltForVersion({10, 7}, platform::gestaltSystemVersionMinor, &minor), 0);
    EXPECT_EQ(major, 10);
    EXPECT_EQ(minor, 7);

    // The 42 is a marker: a selector that is neither of the two must return an error and leave the
    // caller's value alone.
    std::int32_t untouched = 42;
    EXPECT_NE(gestaltForVersion({10, 7}, platform::fourCharCode("sysv"), &untouched), 0);
    EXPECT_EQ(untouched, 42);
    EXPECT_NE(gestaltForVersion({10, 7}, platform::gestaltSystemVersionMajor, nullptr), 0);
}
