#include "platform/linux/audio/LinuxAudioServices.h"

#include "platform/Services.h"
#include "platform/linux/audio/PulseAudioSystem.h"
#include "platform/linux/audio/PulseSoundSystem.h"

namespace platform::linux_audio {

void installServices(Services& services)
{
    // Never destroyed: a recording still running when the process ends is
    // left as it is, and sounds may be playing.
    static auto* audio = new PulseAudioSystem;
    static auto* sound = new PulseSoundSystem;
    services.audio = audio;
    services.sound = sound;
}

} // namespace platform::linux_audio
