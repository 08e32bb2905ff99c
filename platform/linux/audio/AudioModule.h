#pragma once
// The audio layer as the application loads it: a shared module opened at
// the first recording or playback, so that a launch does not pay for
// PulseAudio and FFmpeg in the dynamic loader. This header is all the two
// sides share; it names no PulseAudio or FFmpeg type.

namespace platform {
class AudioSystem;
class SoundSystem;
} // namespace platform

namespace platform::linux_audio {

struct AudioModuleServices {
    AudioSystem* audio = nullptr;
    SoundSystem* sound = nullptr;
};

// The module's file, in the bundle's Contents/Frameworks.
inline constexpr const char* kAudioModuleFile = "libRhymeRocketsAudio.so";
// Its one entry point (C linkage, looked up by name): fills in the services
// it makes, made once and never destroyed.
inline constexpr const char* kAudioModuleEntry = "rhyme_rockets_audio_services";
using AudioModuleEntry = void (*)(AudioModuleServices* services);

} // namespace platform::linux_audio
