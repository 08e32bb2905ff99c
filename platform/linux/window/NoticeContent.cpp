/*
 * Pairs a notice with string literals, so the returned pointers stay valid for the whole run.
 */
#include "platform/linux/window/NoticeContent.h"

namespace platform::linux_window {

NoticeContent noticeContent(Notice notice)
{
    switch (notice) {
    case Notice::recordingCannotStart:
        return {"microphone-off", "The microphone could not be started: nothing is being recorded."};
    case Notice::playbackCannotStart:
        return {"microphone-off", "There is no recording to play back, or the sound could not start."};
    case Notice::webPageCannotOpen:
        return {"web-page-off", "No web browser could be started for the web page."};
    }
    // A value with no case above still gets non-null pointers, with an empty line.
    return {"microphone-off", ""};
}

} // namespace platform::linux_window
