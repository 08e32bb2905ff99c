/*
 * Judges restarts by a sliding window of loss times.
 */
#include "platform/linux/flashview/PlayerRestarts.h"

namespace platform::linux_flashview {

bool PlayerRestarts::restartAfterCrashAt(Clock::time_point now)
{
    while (!m_crashes.empty() && now - m_crashes.front() >= kWindow)
        m_crashes.pop_front();
    m_crashes.push_back(now);
    // Losses at 0, 30 and 60 s all restart: the first has expired.
    return m_crashes.size() < kMostCrashes;
}

} // namespace platform::linux_flashview
