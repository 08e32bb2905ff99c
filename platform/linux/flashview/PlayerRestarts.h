#pragma once
// Whether the Flash view's page comes back after its player was lost (its
// web process died, or the player stopped inside its WebAssembly): it does,
// unless that has happened too often lately, when a page that keeps
// crashing would only flicker and the application had better end.

#include <chrono>
#include <cstddef>
#include <deque>

namespace platform::linux_flashview {

class PlayerRestarts {
public:
    using Clock = std::chrono::steady_clock;

    static constexpr std::size_t kMostCrashes = 3;
    static constexpr std::chrono::seconds kWindow {60};

    // Notes a crash at NOW; true when the page is to be loaded again, false
    // when this is the kMostCrashes-th crash within kWindow.
    bool restartAfterCrashAt(Clock::time_point now);

private:
    std::deque<Clock::time_point> m_crashes;
};

} // namespace platform::linux_flashview
