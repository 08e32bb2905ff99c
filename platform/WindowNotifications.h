#pragma once
// The names under which a window posts its full-screen changes. The window
// backends post them and the application observes them, so both take them
// from here.

namespace platform {

inline constexpr const char* kDidEnterFullScreenNotification = "NSWindowDidEnterFullScreenNotification";
inline constexpr const char* kDidExitFullScreenNotification = "NSWindowDidExitFullScreenNotification";

} // namespace platform
