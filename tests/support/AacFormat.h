#pragma once
// The recording's file format as the application asks for it: AAC, 44.1 kHz
// stereo, 1,024 frames a packet. Tests and benchmarks of the recorder and of
// the audio layer configure their files with it.

#include "platform/AudioToolbox.h"

namespace test_support {

inline platform::AudioStreamBasicDescription aacStereoFormat()
{
    platform::AudioStreamBasicDescription format;
    format.mSampleRate = 44100;
    format.mFormatID = platform::kAudioFormatMPEG4AAC;
    format.mFramesPerPacket = 1024;
    format.mChannelsPerFrame = 2;
    return format;
}

} // namespace test_support
