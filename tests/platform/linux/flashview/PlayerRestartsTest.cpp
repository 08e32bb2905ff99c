// When the Flash view's page is loaded again after its player was lost.
#include "platform/linux/flashview/PlayerRestarts.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform::linux_flashview;
using namespace std::chrono_literals;

// Feeds a fresh restart counter one list of crash times per case and compares its answers, in
// order, with the expected ones. A crash is refused a restart when the second crash before it lies
// less than a minute back, so 0s, 30s, 59.999s ends in false and 0s, 30s, 60s in true.
TEST(PlayerRestarts, TheThirdCrashWithinAMinuteEndsTheRestarts)
{
    struct Case {
        const char* what;
        std::vector<std::chrono::milliseconds> crashes; // after the start
        std::vector<bool> restarts;
    };
    const Case cases[] = {
        {"one crash", {12s}, {true}},
        {"two close together", {12s, 13s}, {true, true}},
        {"three within a minute", {0s, 1s, 2s}, {true, true, false}},
        {"three just within a minute", {0s, 30s, 59'999ms}, {true, true, false}},
        {"the first a minute before the third", {0s, 30s, 60s}, {true, true, true}},
        {"spread out", {0s, 50s, 100s, 150s, 200s}, {true, true, true, true, true}},
        {"two old ones forgotten, then three quick ones", {0s, 10s, 100s, 101s, 102s}, {true, true, true, true, false}},
        {"a fourth after the end also ends", {0s, 1s, 2s, 3s}, {true, true, false, false}},
    };
    // Gaps between crashes decide the answers, so the start may be any instant; this one keeps a
    // crash at 0s off the clock's epoch.
    const auto start = PlayerRestarts::Clock::time_point {} + 1000s;
    for (const Case& c : cases) {
        PlayerRestarts restarts;
        std::vector<bool> answers;
        for (auto at : c.crashes)
            answers.push_back(restarts.restartAfterCrashAt(start + at));
        EXPECT_EQ(answers, c.restarts) << c.what;
    }
}
