#pragma once
// The audio layer (PulseAudio + FFmpeg) as a module of its own, opened at the
// first recording or playback: a launch then loads none of those libraries
// before the first picture. The module and its loader are built together,
// from the same sources, so they share these C++ types as they are.

namespace platform {
class AudioSystem;
class SoundSystem;
} // namespace platform

namespace platform::linux_audio {

struct ModuleServices {
    AudioSystem* audio = nullptr;
    SoundSystem* sound = nullptr;
};

// The module's one exported function: fills in its services, which live
// until the process ends.
using ModuleEntry = void (*)(ModuleServices*);
constexpr const char* kModuleEntryName = "gg_linux_audio_module_services";

} // namespace platform::linux_audio
