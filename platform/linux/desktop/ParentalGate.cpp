#include "platform/linux/desktop/ParentalGate.h"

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

} // namespace

ParentalGate::ParentalGate(std::uint32_t seed)
{
    // Spread through a seed sequence: near seeds would otherwise start on
    // near numbers and ask the same few questions.
    std::seed_seq sequence {seed};
    m_random.seed(sequence);
    pickQuestion();
}

std::string ParentalGate::question() const
{
    return "What is " + std::to_string(m_left) + " \u00d7 " + std::to_string(m_right) + "?";
}

ParentalGate::Outcome ParentalGate::answer(std::string_view typed)
{
    if (m_attemptsLeft == 0)
        return Outcome::Refused;
    const std::string_view digits = trimmed(typed);
    int value = -1;
    const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
    const bool whole = !digits.empty() && digits.front() != '-' && digits.front() != '+' && error == std::errc {}
        && end == digits.data() + digits.size();
    if (whole && value == expectedAnswer())
        return Outcome::Passed;
    if (--m_attemptsLeft == 0)
        return Outcome::Refused;
    pickQuestion();
    return Outcome::TryAgain;
}

void ParentalGate::pickQuestion()
{
    std::uniform_int_distribution<int> factor(kSmallestFactor, kLargestFactor);
    const int previous = expectedAnswer();
    // A new question has a new answer, so the same digits typed again fail.
    do {
        m_left = factor(m_random);
        m_right = factor(m_random);
    } while (expectedAnswer() == previous);
}

} // namespace platform::linux_desktop
