#pragma once
// The audio services of a process that loads the audio layer on first use:
// the audio system and the sound system that it installs forward to those of
// the audio module (AudioModule.h), which is opened at the first call of
// either. When the module cannot be opened the failure is logged once and
// the services answer as with no sound hardware: no input component, no
// sound, the status kNoAudioModule (kAudio_ParamError for a component).

#include <memory>
#include <string>

namespace platform {
struct Services;
}

namespace platform::linux_audio {

// Where the module lies in the bundle at BUNDLE_PATH.
std::string audioModulePathInBundle(const std::string& bundlePath);

// The services that open the module at MODULE_PATH on first use. An opened
// module is never closed: its objects live until the process ends.
class ModuleAudioServices {
public:
    explicit ModuleAudioServices(std::string modulePath);
    ~ModuleAudioServices();
    ModuleAudioServices(const ModuleAudioServices&) = delete;
    ModuleAudioServices& operator=(const ModuleAudioServices&) = delete;

    // Puts the audio and sound systems into SERVICES; they must not outlive this object.
    void install(Services& services);

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

// Whether the module at MODULE_PATH is loaded into this process (for tests
// and diagnostics; opening nothing).
bool moduleIsLoaded(const std::string& modulePath);

} // namespace platform::linux_audio
