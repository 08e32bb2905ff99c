#pragma once
// The application's one name on the sound server. The web engine's processes
// play the movie's sound through GStreamer's PulseAudio sink, which would
// name its connection after the web process; libpulse puts PULSE_PROP above
// any name a client gives, in every process that inherits it, so the mixer
// shows the movie's sound under the same name and icon as the recording's.

namespace platform::linux_desktop {

inline constexpr const char* kSoundPropertiesVariable = "PULSE_PROP";

// Sets PULSE_PROP to the application's name and icon, unless the user has
// set it, and the application's name (which the web processes pass on to
// their streams). Before the web engine starts its first process. True when
// it set the variable: the programs the application opens (a browser) must
// not inherit it.
bool nameSoundConnections();

} // namespace platform::linux_desktop
