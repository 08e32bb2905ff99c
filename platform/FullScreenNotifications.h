#pragma once
// The names under which the system posts a window's full-screen changes;
// the application defines them itself, so it builds where they are missing.

namespace app {

inline constexpr const char* kDidEnterFullScreenNotification = "NSWindowDidEnterFullScreenNotification";
inline constexpr const char* kDidExitFullScreenNotification = "NSWindowDidExitFullScreenNotification";

} // namespace app
