#pragma once
// The audio and sound services as the application installs them: stand-ins
// that open the audio layer's module at their first use (a recording or a
// playback) and pass every call on to it. A module that cannot be opened
// is said once on standard error; recording then fails with status '!lib'
// and there is no sound to play.

#include <memory>
#include <string>

namespace platform {
class AudioSystem;
class SoundSystem;
} // namespace platform

namespace platform::linux_audio {

class LazyAudioServices {
public:
    // MODULE_PATH: the audio layer's module file; nothing is opened yet.
    explicit LazyAudioServices(std::string modulePath);
    // The module, once opened, stays: its objects are never destroyed.
    ~LazyAudioServices();
    LazyAudioServices(const LazyAudioServices&) = delete;
    LazyAudioServices& operator=(const LazyAudioServices&) = delete;

    AudioSystem& audio();
    SoundSystem& sound();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace platform::linux_audio
