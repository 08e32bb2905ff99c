/*
 * Tells whether a stream description has the one-plane-per-channel float layout.
 */
#include "platform/linux/audio/ClientFormat.h"

namespace platform::linux_audio {

bool isPlanarFloat(const AudioStreamBasicDescription& format)
{
    const AudioFormatFlags needed = kAudioFormatFlagIsFloat | kAudioFormatFlagIsNonInterleaved;
    // A plane holds a single channel, so a stereo frame still counts 4 bytes here, not 8.
    return format.mFormatID == kAudioFormatLinearPCM && (format.mFormatFlags & needed) == needed
        && !(format.mFormatFlags & kAudioFormatFlagIsBigEndian) && format.mBitsPerChannel == 32
        && format.mBytesPerFrame == 4 && format.mChannelsPerFrame >= 1 && format.mChannelsPerFrame <= kMaxClientChannels
        && format.mSampleRate > 0;
}

} // namespace platform::linux_audio
