#include "platform/linux/desktop/ParentalGate.h"

#include <array>
#include <charconv>

namespace platform::linux_desktop {

namespace {

std::string_view trimmed(std::string_view text)
{
    constexpr std::string_view kBlanks = " \t\n\r";
    const auto first = text.find_first_not_of(kBlanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(kBlanks) - first + 1);
}

constexpr std::array<std::string_view, 20> kUnits
    = {"zero", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine", "ten", "eleven", "twelve",
        "thirteen", "fourteen", "fifteen", "sixteen", "seventeen", "eighteen", "nineteen"};
constexpr std::array<std::string_view, 10> kTens
    = {"", "", "twenty", "thirty", "forty", "fifty", "sixty", "seventy", "eighty", "ninety"};

} // namespace

std::string numberInWords(int number)
{
    if (number < 0 || number > 99)
        return std::to_string(number);
    if (number < 20)
        return std::string(kUnits[std::size_t(number)]);
    std::string words(kTens[std::size_t(number / 10)]);
    if (number % 10 != 0)
        words += "-" + std::string(kUnits[std::size_t(number % 10)]);
    return words;
}

ParentalGate::ParentalGate(std::uint32_t seed)
{
    // Spread through a seed sequence: near seeds would otherwise start on
    // near numbers and ask the same few questions.
    std::seed_seq sequence {seed};
    std::mt19937 random(sequence);
    // The answer first, evenly, then how it splits: picking the two terms
    // evenly would make the sums in the middle of the range the likeliest.
    const int answer = std::uniform_int_distribution<int>(kSmallestAnswer, kLargestAnswer)(random);
    m_left = std::uniform_int_distribution<int>(kSmallestTerm, answer - kSmallestTerm)(random);
    m_right = answer - m_left;
}

std::string ParentalGate::question() const
{
    return "What is " + numberInWords(m_left) + " plus " + numberInWords(m_right) + "?";
}

ParentalGate::Outcome ParentalGate::answer(std::string_view typed)
{
    if (m_answered)
        return Outcome::Refused;
    m_answered = true;
    const std::string_view digits = trimmed(typed);
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool whole = !digits.empty() && digits.front() != '-' && digits.front() != '+' && error == std::errc {}
        && end == digits.data() + digits.size();
    return whole && value == expectedAnswer() ? Outcome::Passed : Outcome::Refused;
}

} // namespace platform::linux_desktop
