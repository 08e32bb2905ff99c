// The backends' result: a value or the reason there is none.
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using platform::Failure;
using platform::Result;

namespace {

Result<int> half(int number)
{
    if (number % 2 != 0)
        return Failure {std::to_string(number) + " is odd"};
    return number / 2;
}

Result<void> check(bool fine)
{
    if (!fine)
        return Failure {"not fine"};
    return {};
}

} // namespace

TEST(Result, CarriesAValueOrTheReasonForNone)
{
    const Result<int> value = half(8);
    ASSERT_TRUE(value);
    EXPECT_EQ(*value, 4);
    EXPECT_EQ(value.value_or(-1), 4);

    const Result<int> none = half(7);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().reason, "7 is odd");
    EXPECT_EQ(none.value_or(-1), -1);
}

TEST(Result, TakesWhatItsValueIsMadeFrom)
{
    const Result<std::string> text = "made from a literal";
    ASSERT_TRUE(text);
    EXPECT_EQ(*text, "made from a literal");
    const Result<std::string> failed = Failure {"no text"};
    EXPECT_FALSE(failed);
}

TEST(Result, MovesAValueThatCannotBeCopied)
{
    Result<std::unique_ptr<std::string>> made = std::make_unique<std::string>("made");
    ASSERT_TRUE(made);
    EXPECT_EQ(made.value()->size(), 4u);
    std::unique_ptr<std::string> taken = std::move(made).value();
    EXPECT_EQ(*taken, "made");
}

TEST(Result, OfNothingSaysOnlyWhetherItFailed)
{
    EXPECT_TRUE(check(true));
    const Result<void> failed = check(false);
    ASSERT_FALSE(failed);
    EXPECT_EQ(failed.failure().reason, "not fine");
}
