#pragma once
// The question an adult answers before a web page opens outside the course:
// a sum written in words ("What is thirty-four plus twenty-five?"), answered
// in digits. It takes reading and two-digit arithmetic, which the course's
// children (four to six) do not have; the answer is spread evenly over its
// range, so a number typed blind passes about one question in seventy; and
// each question takes one answer, so trying again means asking again.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace platform::linux_desktop {

// "forty-seven": the English words of NUMBER, 0 to 99.
std::string numberInWords(int number);

class ParentalGate {
public:
    enum class Outcome {
        Passed,
        // Not the answer, or an answer after the first: nothing opens.
        Refused,
    };

    // The answer lies in this range, each value as likely as another; both
    // numbers added are at least kSmallestTerm, past counting on fingers.
    static constexpr int kSmallestAnswer = 30;
    static constexpr int kLargestAnswer = 99;
    static constexpr int kSmallestTerm = 11;

    explicit ParentalGate(std::uint32_t seed);

    // "What is thirty-four plus twenty-five?"
    std::string question() const;
    int expectedAnswer() const { return m_left + m_right; }
    // TYPED passes when it is the answer in decimal digits; blanks around it
    // are allowed, nothing else. Only the first answer counts.
    Outcome answer(std::string_view typed);

private:
    int m_left = 0;
    int m_right = 0;
    bool m_answered = false;
};

} // namespace platform::linux_desktop
