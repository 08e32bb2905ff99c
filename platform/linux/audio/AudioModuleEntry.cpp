// The entry point of the audio module (see AudioModule.h).
#include "platform/linux/audio/AudioModule.h"
#include "platform/linux/audio/PulseAudioSystem.h"
#include "platform/linux/audio/PulseSoundSystem.h"

#include <type_traits>

extern "C" [[gnu::visibility("default")]] void gg_linux_audio_module_services(platform::linux_audio::ModuleServices* services)
{
    using namespace platform::linux_audio;
    // Never destroyed, as when linked in: a recording still running when the
    // process ends is left as it is, and sounds may be playing. The module is
    // never closed either.
    static auto* audio = new PulseAudioSystem;
    static auto* sound = new PulseSoundSystem;
    services->audio = audio;
    services->sound = sound;
}

// The loader calls the entry through this type: its signature must not drift.
static_assert(std::is_same_v<decltype(&gg_linux_audio_module_services), platform::linux_audio::ModuleEntry>);
