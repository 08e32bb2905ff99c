#include "platform/linux/audio/FFmpegStatus.h"

extern "C" {
#include <libavutil/error.h>
}

namespace platform::linux_audio {

std::string describeFFmpegStatus(int status)
{
    // av_err2str itself is a C compound literal, which C++ does not have.
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(status, text, sizeof text);
    return text;
}

} // namespace platform::linux_audio
