#include "platform/linux/audio/AudioModule.h"

#include "platform/Services.h"
#include "platform/linux/audio/LinuxAudioServices.h"

extern "C" __attribute__((visibility("default"))) platform::linux_audio::AudioModuleServices rhyme_rockets_audio_services()
{
    platform::Services made;
    platform::linux_audio::installServices(made);
    return {made.audio, made.sound};
}
