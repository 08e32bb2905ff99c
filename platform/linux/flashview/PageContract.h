#pragma once
// What the player's page (host/*.js) and the view agree on, in one place:
// the bridge's endpoints, the paths of the flashplayer scheme that the page
// builds, the headers of the page's requests and of their responses, the
// keys of the page's configuration and the globals the page keeps for the
// view and the movie. The view uses the constants below; the build writes
// kEntries into contract.js (PageContractScript.h), the one place the page
// takes these names from. A test holds the page's modules to the table.

#include <string_view>

namespace platform::linux_flashview::page_contract {

// The endpoints of the page bridge, under flashplayer://bundle/_bridge/.
namespace endpoint {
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
} // namespace endpoint

// The scheme's paths that the page builds or tells apart (FlashSchemeURL.h).
namespace path {
inline constexpr std::string_view kPlayer = "/_player/";
inline constexpr std::string_view kBridge = "/_bridge/";
inline constexpr std::string_view kStream = "/_stream";
} // namespace path

namespace header {
// Request: the page reports what it receives of this load ("1").
inline constexpr std::string_view kReportsReceived = "X-Reports-Received";
// Response: the number the page's reports of this load name.
inline constexpr std::string_view kStreamNumber = "X-Stream-Number";
// Request: a player file the page only guesses is there ("1"), whose
// absence is no fault (the module it remembers from an older player, say).
inline constexpr std::string_view kPlayerFileGuess = "X-Player-File-Guess";
} // namespace header

// The keys of the configuration the page asks for (endpoint::kConfig).
namespace config {
inline constexpr std::string_view kMovieURL = "movieURL";
inline constexpr std::string_view kBase = "base";
inline constexpr std::string_view kLiveVariables = "liveVariables";
inline constexpr std::string_view kHostVariableFunction = "hostVariableFunction";
inline constexpr std::string_view kBackgroundColor = "backgroundColor";
inline constexpr std::string_view kAllowNetworking = "allowNetworking";
inline constexpr std::string_view kContextMenu = "contextMenu";
inline constexpr std::string_view kRenderer = "renderer";
inline constexpr std::string_view kMultisampleLimit = "multisampleLimit";
inline constexpr std::string_view kPlayerModules = "playerModules";
inline constexpr std::string_view kLikeliestPlayerModule = "likeliestPlayerModule";
} // namespace config

// The page's global object, which the view's scripts and the movie's
// first-frame action call, and its members.
namespace page_global {
inline constexpr std::string_view kHost = "glyphGroveHost";
inline constexpr std::string_view kStart = "start";
inline constexpr std::string_view kSetVariables = "setVariables";
inline constexpr std::string_view kHostVariable = "hostVariable";
} // namespace page_global

// One name of the contract as contract.js exports it: GROUP.NAME is VALUE.
struct Entry {
    std::string_view group;
    std::string_view name;
    std::string_view value;
};

inline constexpr Entry kEntries[] = {
    {"endpoint", "config", endpoint::kConfig},
    {"endpoint", "ready", endpoint::kReady},
    {"endpoint", "log", endpoint::kLog},
    {"endpoint", "call", endpoint::kCall},
    {"endpoint", "fsCommand", endpoint::kFSCommand},
    {"endpoint", "navigate", endpoint::kNavigate},
    {"endpoint", "received", endpoint::kReceived},
    {"endpoint", "stopped", endpoint::kStopped},
    {"path", "player", path::kPlayer},
    {"path", "bridge", path::kBridge},
    {"path", "stream", path::kStream},
    {"header", "reportsReceived", header::kReportsReceived},
    {"header", "streamNumber", header::kStreamNumber},
    {"header", "playerFileGuess", header::kPlayerFileGuess},
    {"configKey", "movieURL", config::kMovieURL},
    {"configKey", "base", config::kBase},
    {"configKey", "liveVariables", config::kLiveVariables},
    {"configKey", "hostVariableFunction", config::kHostVariableFunction},
    {"configKey", "backgroundColor", config::kBackgroundColor},
    {"configKey", "allowNetworking", config::kAllowNetworking},
    {"configKey", "contextMenu", config::kContextMenu},
    {"configKey", "renderer", config::kRenderer},
    {"configKey", "multisampleLimit", config::kMultisampleLimit},
    {"configKey", "playerModules", config::kPlayerModules},
    {"configKey", "likeliestPlayerModule", config::kLikeliestPlayerModule},
    {"pageGlobal", "host", page_global::kHost},
    {"pageGlobal", "start", page_global::kStart},
    {"pageGlobal", "setVariables", page_global::kSetVariables},
    {"pageGlobal", "hostVariable", page_global::kHostVariable},
};

} // namespace platform::linux_flashview::page_contract
