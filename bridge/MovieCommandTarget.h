#pragma once
// What the movie's commands can ask of the application. The delegate answers
// these; keeping them behind an interface lets the command tables be checked
// and fuzzed without a window or a sound card behind them.

namespace bridge {

class MovieCommandTarget {
public:
    virtual ~MovieCommandTarget() = default;
    // Ends the application by the exit rule: at once, or one second later
    // on systems where ending during a player callback is unsafe.
    virtual void exitApplication() = 0;
    virtual void goPrevScreenMode() = 0;
    virtual void goFullScreenMode() = 0;
    // The recording operations; what they return never reaches the movie.
    virtual void StartRecording() = 0;
    virtual void StopRecording() = 0;
    virtual void PlayRecording() = 0;
    virtual void StopPlayRecording() = 0;
    virtual void ResetRecording() = 0;
};

} // namespace bridge
