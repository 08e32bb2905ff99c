/*
 * Exports the module's C entry point, which has the services installed into a local set and hands
 * back the audio and sound pointers.
 */
#include "platform/linux/audio/AudioModule.h"

#include "platform/Services.h"
#include "platform/linux/audio/LinuxAudioServices.h"

extern "C" __attribute__((visibility("default"))) void rhyme_rockets_audio_services(
    platform::linux_audio::AudioModuleServices* services)
{
    platform::Services made;
    platform::linux_audio::installServices(made);
    *services = {made.audio, made.sound};
}
