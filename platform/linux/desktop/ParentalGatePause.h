#pragma once
// The parental gate's pause: after two wrong answers in a row the next
// question is taken only after a short wait, so that a child trying numbers
// one question after another gets a few tries a minute at most, while a
// parent who slipped once is never kept waiting. A question cancelled is no
// answer and counts for nothing.

#include <chrono>

namespace platform::linux_desktop {

class ParentalGatePause {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr int kWrongAnswersBeforeAPause = 2;
    static constexpr std::chrono::milliseconds kPause {10'000};

    explicit ParentalGatePause(std::chrono::milliseconds pause = kPause) : m_pause(pause) { }

    // An answer given AT: a right one starts the count afresh, a second
    // wrong one in a row starts the pause.
    void noteAnswer(bool passed, Clock::time_point at);
    // How long from NOW until an answer is taken again; zero: at once.
    std::chrono::milliseconds waitFrom(Clock::time_point now) const;

private:
    std::chrono::milliseconds m_pause;
    int m_wrongInARow = 0;
    Clock::time_point m_pauseEnds {};
};

} // namespace platform::linux_desktop
