#pragma once
// A notice for the parent over the course: what the application could not
// do for the movie. The movie's commands are answered as they always were
// (the course cannot learn that a recording never started), so the
// application tells the grown-up watching instead.

namespace platform {

enum class Notice {
    // The microphone could not be opened: no sound server, no input device.
    recordingCannotStart,
    // There is nothing to play, or the sound server would not play it.
    playbackCannotStart,
    // No browser could be started for a web page.
    webPageCannotOpen,
};

class Notices {
public:
    static Notices& sharedNotices();

    virtual ~Notices() = default;
    // Shows NOTICE over the course for a few seconds, then it goes by
    // itself; returns at once. The movie keeps its input meanwhile.
    virtual void show(Notice notice) = 0;
};

} // namespace platform
