/*
 * Stands in for the application when commands are dispatched: each action appends its own name to
 * a public list and does nothing else. The list keeps order and repeats, so a test can compare it
 * with exactly the actions it expects.
 */
#pragma once
// A command target that writes down which action each command asked for.

#include "bridge/MovieCommandTarget.h"

#include <string>
#include <vector>

namespace bridge_test {

class RecordingTarget final : public bridge::MovieCommandTarget {
public:
    void exitApplication() override { actions.emplace_back("exitApplication"); }
    void goPrevScreenMode() override { actions.emplace_back("goPrevScreenMode"); }
    void goFullScreenMode() override { actions.emplace_back("goFullScreenMode"); }
    void StartRecording() override { actions.emplace_back("StartRecording"); }
    void StopRecording() override { actions.emplace_back("StopRecording"); }
    void PlayRecording() override { actions.emplace_back("PlayRecording"); }
    void StopPlayRecording() override { actions.emplace_back("StopPlayRecording"); }
    void ResetRecording() override { actions.emplace_back("ResetRecording"); }

    std::vector<std::string> actions;
};

} // namespace bridge_test
