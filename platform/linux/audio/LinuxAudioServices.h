#pragma once
// Installs the Linux audio layer (PulseAudio + FFmpeg) and sound playback
// into the process's services. The objects live until the process ends.

namespace platform {
struct Services;
}

namespace platform::linux_audio {

void installServices(Services& services);

} // namespace platform::linux_audio
