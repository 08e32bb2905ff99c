#pragma once
// The question an adult answers before a web page opens outside the course:
// a product of two numbers, typed in. A child pressing keys or clicking at
// random does not get through it, and the numbers are new at each asking.

#include <cstdint>
#include <random>
#include <string>
#include <string_view>

namespace platform::linux_desktop {

class ParentalGate {
public:
    enum class Outcome {
        Passed,
        // Not the answer: a new question is asked.
        TryAgain,
        // The last attempt was wrong as well: nothing opens.
        Refused,
    };

    static constexpr int kAttempts = 3;
    // Both factors lie in this range: products of 9 to 81, beyond what the
    // course's children count to.
    static constexpr int kSmallestFactor = 3;
    static constexpr int kLargestFactor = 9;

    explicit ParentalGate(std::uint32_t seed);

    // "What is 7 × 8?"
    std::string question() const;
    int expectedAnswer() const { return m_left * m_right; }
    int attemptsLeft() const { return m_attemptsLeft; }
    // TYPED passes when it is the answer in decimal digits; blanks around it
    // are allowed, nothing else.
    Outcome answer(std::string_view typed);

private:
    void pickQuestion();

    std::mt19937 m_random;
    int m_left = 0;
    int m_right = 0;
    int m_attemptsLeft = kAttempts;
};

} // namespace platform::linux_desktop
