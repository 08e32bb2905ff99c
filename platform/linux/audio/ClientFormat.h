#pragma once
// The one client format that the input unit delivers and the file accepts:
// 32-bit float, native endian, one buffer per channel, at a real rate. Both
// check it here, so that a format the unit takes is one the file takes.

#include "platform/AudioToolbox.h"

namespace platform::linux_audio {

// The most channels a client format may carry (the buffers of one block).
inline constexpr UInt32 kMaxClientChannels = 64;

bool isPlanarFloat(const AudioStreamBasicDescription& format);

} // namespace platform::linux_audio
