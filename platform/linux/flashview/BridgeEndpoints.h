#pragma once
// The endpoints of the page bridge, under flashplayer://bundle/_bridge/.
// The host page (host/player.js) names the same ones; a test reads the page
// and holds it to this table.

#include <array>
#include <string_view>

namespace platform::linux_desktop::bridge_endpoint {

// GET: the view's configuration for the player, as JSON.
inline constexpr std::string_view kConfig = "config";
// POST: the player has the movie; the reply carries the variables set before.
inline constexpr std::string_view kReady = "ready";
// POST: a line for the system log.
inline constexpr std::string_view kLog = "log";
// POST, answered at once: an ExternalInterface call of the movie.
inline constexpr std::string_view kCall = "call";
// POST, answered at once: an FS command of the movie.
inline constexpr std::string_view kFSCommand = "fscommand";
// POST: the movie asks for a URL to be opened.
inline constexpr std::string_view kNavigate = "navigate";

// POST: how much of a long movie's body the page has received, so that the
// web engine is sent only a bounded amount ahead of it.
inline constexpr std::string_view kReceived = "received";

// POST: the player has stopped for good (its WebAssembly trapped); the
// call's name says how. The page is started again.
inline constexpr std::string_view kStopped = "stopped";

inline constexpr std::array kAll = {kConfig, kReady, kLog, kCall, kFSCommand, kNavigate, kReceived, kStopped};

} // namespace platform::linux_desktop::bridge_endpoint
