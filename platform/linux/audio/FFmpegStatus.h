#pragma once
// FFmpeg's negative statuses in words, for a failure's reason.

#include <string>

namespace platform::linux_audio {

// "Invalid argument", "End of file": the text av_err2str gives STATUS.
std::string describeFFmpegStatus(int status);

} // namespace platform::linux_audio
