#pragma once
// The names under which a window posts its changes. The window backends
// post them and the application observes them, so both take them from here.

namespace platform {

inline constexpr const char* kDidEnterFullScreenNotification = "NSWindowDidEnterFullScreenNotification";
inline constexpr const char* kDidExitFullScreenNotification = "NSWindowDidExitFullScreenNotification";
// Given to the delegate's windowDidResize.
inline constexpr const char* kDidResizeNotification = "NSWindowDidResizeNotification";

} // namespace platform
