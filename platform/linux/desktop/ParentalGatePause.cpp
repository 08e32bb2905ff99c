#include "platform/linux/desktop/ParentalGatePause.h"

namespace platform::linux_desktop {

void ParentalGatePause::noteAnswer(bool passed, Clock::time_point at)
{
    if (passed) {
        m_wrongInARow = 0;
        return;
    }
    if (++m_wrongInARow < kWrongAnswersBeforeAPause)
        return;
    // The count starts again after the pause: two more wrong answers, another pause.
    m_wrongInARow = 0;
    m_pauseEnds = at + m_pause;
}

std::chrono::milliseconds ParentalGatePause::waitFrom(Clock::time_point now) const
{
    if (now >= m_pauseEnds)
        return std::chrono::milliseconds {0};
    // Rounded up: a wait of a fraction of a millisecond is still a wait.
    return std::chrono::ceil<std::chrono::milliseconds>(m_pauseEnds - now);
}

} // namespace platform::linux_desktop
