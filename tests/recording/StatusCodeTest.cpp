#include "recording/StatusCode.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

// As the status lines print it.
std::string rendered(platform::OSStatus status)
{
    char line[16];
    std::snprintf(line, sizeof line, "'%-4.4s'", recording::fourCharText(status).text);
    return line;
}

TEST(FourCharText, ReadsAsTheCodeOrAsTheRawBytes)
{
    struct Case {
        platform::OSStatus status;
        const char* text;
    };
    const Case cases[] = {
        {platform::fourCharCode("fmt?"), "'fmt?'"},
        {platform::fourCharCode("dIn "), "'dIn '"},
        {0x41420000, "'AB  '"}, // stops at the first zero byte, padded
        {0x00414243, "'    '"},
        {0, "'    '"},
        {-50, "'\xFF\xFF\xFF\xCE'"}, // most significant byte first
        {1, "'    '"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(rendered(c.status), c.text) << c.status;
}

} // namespace
