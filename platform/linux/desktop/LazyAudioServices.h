#pragma once
// The audio and sound services as the application installs them: stand-ins
// that open the audio layer's module at their first use (a recording or a
// playback) and pass every call on to it. A module that cannot be opened
// is said once on standard error; recording then fails with status '!lib'
// and there is no sound to play.

#include <string>

namespace platform {
struct Services;
}

namespace platform::linux_desktop {

// MODULE_PATH: the audio layer's module file.
void installLazyAudioServices(Services& services, std::string modulePath);

} // namespace platform::linux_desktop
