// The backends' result: a value or the reason there is none.
#include "platform/Result.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <memory>
#include <string>

using platform::Failure;
using platform::Result;

namespace {

// Fails on odd input with the number in the reason, so a test can tell which call failed.
// Comparing with != 0 also catches negative odd numbers, whose remainder is -1.
Result<int> half(int number)
{
    if (number % 2 != 0)
        return Failure {std::to_string(number) + " is odd"};
    return number / 2;
}

// The counterpart with no value to give: an empty return means success.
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

// Both the value and the failure convert to a Result implicitly, so a function can return either
// one directly.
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
    // The pointer can only be moved, so the result is given up with std::move first and is not
    // read after this.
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

namespace {

// A sum of halves, made of operations that can fail: GG_TRY passes the
// first failure on and runs nothing after it.
struct Halving {
    // Counts the halvings that succeeded, which shows how far a sequence got before it failed.
    int halved = 0;

    Result<int> halfAndCount(int number)
    {
        // The :: is needed: the new variable half is already in scope in its own initialiser and
        // would hide the function. A failure returns from here, so the count below is skipped.
        const int half = GG_TRY(::half(number));
        ++halved;
        return half;
    }
    // The second number is not halved if the first fails: 8 and 5 give a count of 1, 7 and 4 a
    // count of 0.
    Result<int> sumOfHalves(int first, int second)
    {
        const int a = GG_TRY(halfAndCount(first));
        const int b = GG_TRY(halfAndCount(second));
        return a + b;
    }
    // GG_TRY stands here as a statement: the first has no value to give, the second's is dropped.
    Result<void> checkedThenHalved(bool fine, int number)
    {
        GG_TRY(check(fine));
        GG_TRY(halfAndCount(number));
        return {};
    }
};

Result<std::unique_ptr<std::string>> made(bool fine)
{
    if (!fine)
        return Failure {"not made"};
    return std::make_unique<std::string>("made");
}

Result<std::size_t> lengthOfMade(bool fine)
{
    // Moved out of the temporary result: a unique_ptr is never copied.
    const std::unique_ptr<std::string> text = GG_TRY(made(fine));
    return text->size();
}

// The inner result feeds the outer call: 12 gives 6, then 3. With 6 the inner call gives 3, on
// which the outer one fails, so the reason names 3 and not 6.
Result<int> quarter(int number) { return GG_TRY(half(GG_TRY(half(number)))); }

// The named result is const and belongs to the caller, so its string has to be copied; appending
// changes only the copy.
Result<std::string> copiedFromANamedResult(const Result<std::string>& named)
{
    std::string copy = GG_TRY(named);
    copy += " again";
    return copy;
}

} // namespace

TEST(ResultTry, GivesTheValueOrReturnsTheFirstFailure)
{
    struct Case {
        int first;
        int second;
        int sum; // when there is one
        const char* reason; // null: a sum
        int halved;
    };
    // In {3, 5} both numbers are odd and only the first is reported.
    const Case cases[] = {
        {8, 4, 6, nullptr, 2},
        {7, 4, 0, "7 is odd", 0},
        {8, 5, 0, "5 is odd", 1},
        {3, 5, 0, "3 is odd", 0},
    };
    for (const Case& c : cases) {
        // A fresh object for each case, since the count adds up across calls.
        Halving halving;
        const Result<int> sum = halving.sumOfHalves(c.first, c.second);
        EXPECT_EQ(halving.halved, c.halved) << c.first << " " << c.second;
        if (c.reason) {
            ASSERT_FALSE(sum) << c.first << " " << c.second;
            EXPECT_EQ(sum.failure().reason, c.reason);
        } else {
            ASSERT_TRUE(sum) << sum.failure().reason;
            EXPECT_EQ(*sum, c.sum);
        }
    }
}

TEST(ResultTry, PassesOnTheFailureOfAnOperationThatGivesNothing)
{
    Halving halving;
    EXPECT_TRUE(halving.checkedThenHalved(true, 2));
    EXPECT_EQ(halving.halved, 1);

    const Result<void> unchecked = halving.checkedThenHalved(false, 2);
    ASSERT_FALSE(unchecked);
    EXPECT_EQ(unchecked.failure().reason, "not fine");
    // Still 1 from the first call: the failed check returned before the halving.
    EXPECT_EQ(halving.halved, 1);

    const Result<void> odd = halving.checkedThenHalved(true, 3);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.failure().reason, "3 is odd");
}

TEST(ResultTry, MovesATemporarysValueAndCopiesANamedOnes)
{
    const Result<std::size_t> length = lengthOfMade(true);
    ASSERT_TRUE(length);
    EXPECT_EQ(*length, 4u);
    const Result<std::size_t> none = lengthOfMade(false);
    ASSERT_FALSE(none);
    EXPECT_EQ(none.failure().reason, "not made");

    const Result<std::string> named = "kept";
    const Result<std::string> copied = copiedFromANamedResult(named);
    ASSERT_TRUE(copied);
    EXPECT_EQ(*copied, "kept again");
    EXPECT_EQ(*named, "kept");
    const Result<std::string> failed = Failure {"no text"};
    const Result<std::string> notCopied = copiedFromANamedResult(failed);
    ASSERT_FALSE(notCopied);
    EXPECT_EQ(notCopied.failure().reason, "no text");
    EXPECT_EQ(failed.failure().reason, "no text");
}

TEST(ResultTry, Nests)
{
    EXPECT_EQ(quarter(12).value_or(-1), 3);
    EXPECT_EQ(quarter(6).failure().reason, "3 is odd");
    EXPECT_EQ(quarter(5).failure().reason, "5 is odd");
}

TEST(Result, TakesAValueThatCannotBeCopiedOrItsFallback)
{
    EXPECT_EQ(*made(true).value_or(nullptr), "made");
    EXPECT_EQ(made(false).value_or(nullptr), nullptr);
}

TEST(Failure, FromErrnoSaysWhatFailedAndWhy)
{
    for (const int code : {ENOENT, EACCES, EEXIST}) {
        // Set right before the call that reads it, as library calls in between could change errno.
        errno = code;
        const Failure failure = Failure::fromErrno("cannot open /x");
        EXPECT_EQ(failure.reason, std::string("cannot open /x: ") + std::strerror(code));
    }
}
