#pragma once
// What the player's page (host/*.js) and the view agree on, in one table:
// the bridge's endpoints and the fields of their messages (BridgeMessages.h),
// the scheme and its paths that the page builds, the headers of the page's
// requests and of their responses, the keys of the page's configuration and
// the globals the page keeps for the view and the movie. The view uses the
// constants the table makes (page_contract::GROUP::CONSTANT); the build
// writes the same table into contract.js (PageContractScript.h), the one
// place the page takes these names from, as GROUP.NAME. A test holds the
// page's modules to the table.

#include <string_view>

// Each row: ENTRY(C++ namespace, contract.js group, constant, contract.js name, value).
#define GG_PAGE_CONTRACT(ENTRY)                                                                                        \
    /* The endpoints of the page bridge, under flashplayer://bundle/_bridge/, each with its message                    \
       (BridgeMessages.h). GET: the view's configuration for the player (PageConfiguration.h). */                      \
    ENTRY(endpoint, endpoint, kConfig, config, "config")                                                               \
    /* POST, no message: the player has the movie; the reply (BridgeReply) carries the variables set before. */        \
    ENTRY(endpoint, endpoint, kReady, ready, "ready")                                                                  \
    /* POST LogLine: a line for the system log. */                                                                     \
    ENTRY(endpoint, endpoint, kLog, log, "log")                                                                        \
    /* POST FunctionCall, answered at once (BridgeReply): an ExternalInterface call of the movie. */                   \
    ENTRY(endpoint, endpoint, kCall, call, "call")                                                                     \
    /* POST FunctionCall, answered at once (BridgeReply): an FS command of the movie. */                               \
    ENTRY(endpoint, endpoint, kFSCommand, fsCommand, "fscommand")                                                      \
    /* POST NavigateRequest: the movie asks for a URL to be opened. */                                                 \
    ENTRY(endpoint, endpoint, kNavigate, navigate, "navigate")                                                         \
    /* POST ReceivedReport: how much of a long movie's body the page has received, so that the web engine is           \
       sent only a bounded amount ahead of it. */                                                                      \
    ENTRY(endpoint, endpoint, kReceived, received, "received")                                                         \
    /* POST StopReport: the player has stopped for good (its WebAssembly trapped). The page is started again. */       \
    ENTRY(endpoint, endpoint, kStopped, stopped, "stopped")                                                            \
    /* The fields of the bridge's messages. */                                                                         \
    ENTRY(field, field, kName, name, "name")                                                                           \
    ENTRY(field, field, kArguments, arguments, "arguments")                                                            \
    ENTRY(field, field, kURL, url, "url")                                                                              \
    ENTRY(field, field, kTarget, target, "target")                                                                     \
    ENTRY(field, field, kStream, stream, "stream")                                                                     \
    ENTRY(field, field, kReceived, received, "received")                                                               \
    ENTRY(field, field, kReason, reason, "reason")                                                                     \
    ENTRY(field, field, kText, text, "text")                                                                           \
    ENTRY(field, field, kResult, result, "result")                                                                     \
    ENTRY(field, field, kVariables, variables, "variables")                                                            \
    /* The scheme everything of the page comes from (FlashSchemeURL.h), and its origin. */                             \
    ENTRY(scheme, scheme, kName, name, "flashplayer")                                                                  \
    ENTRY(scheme, scheme, kOrigin, origin, "flashplayer://bundle")                                                     \
    /* The scheme's paths that the page builds or tells apart. */                                                      \
    ENTRY(path, path, kPlayer, player, "/_player/")                                                                    \
    ENTRY(path, path, kBridge, bridge, "/_bridge/")                                                                    \
    ENTRY(path, path, kStream, stream, "/_stream")                                                                     \
    /* Request: the page reports what it receives of this load ("1"). */                                               \
    ENTRY(header, header, kReportsReceived, reportsReceived, "X-Reports-Received")                                     \
    /* Response: the number the page's reports of this load name. */                                                   \
    ENTRY(header, header, kStreamNumber, streamNumber, "X-Stream-Number")                                              \
    /* Request: a player file the page only guesses is there ("1"), whose absence is no fault (the module it           \
       remembers from an older player, say). */                                                                        \
    ENTRY(header, header, kPlayerFileGuess, playerFileGuess, "X-Player-File-Guess")                                    \
    /* The keys of the configuration the page asks for (endpoint::kConfig). */                                         \
    ENTRY(config, configKey, kMovieURL, movieURL, "movieURL")                                                          \
    ENTRY(config, configKey, kBase, base, "base")                                                                      \
    ENTRY(config, configKey, kLiveVariables, liveVariables, "liveVariables")                                           \
    ENTRY(config, configKey, kHostVariableFunction, hostVariableFunction, "hostVariableFunction")                      \
    ENTRY(config, configKey, kBackgroundColor, backgroundColor, "backgroundColor")                                     \
    ENTRY(config, configKey, kAllowNetworking, allowNetworking, "allowNetworking")                                     \
    ENTRY(config, configKey, kContextMenu, contextMenu, "contextMenu")                                                 \
    ENTRY(config, configKey, kRenderer, renderer, "renderer")                                                          \
    ENTRY(config, configKey, kPlayerModules, playerModules, "playerModules")                                           \
    ENTRY(config, configKey, kLikeliestPlayerModule, likeliestPlayerModule, "likeliestPlayerModule")                   \
    ENTRY(config, configKey, kMultisampleLimit, multisampleLimit, "multisampleLimit")                                  \
    /* The page's global object, which the view's scripts and the movie's first-frame action call, and its             \
       members. */                                                                                                     \
    ENTRY(page_global, pageGlobal, kHost, host, "glyphGroveHost")                                                      \
    ENTRY(page_global, pageGlobal, kStart, start, "start")                                                             \
    ENTRY(page_global, pageGlobal, kSetVariables, setVariables, "setVariables")                                        \
    ENTRY(page_global, pageGlobal, kHostVariable, hostVariable, "hostVariable")

namespace platform::linux_flashview::page_contract {

#define GG_PAGE_CONTRACT_CONSTANT(space, group, constant, name, value)                                                 \
    namespace space {                                                                                                  \
    inline constexpr std::string_view constant = value;                                                                \
    }
GG_PAGE_CONTRACT(GG_PAGE_CONTRACT_CONSTANT)
#undef GG_PAGE_CONTRACT_CONSTANT

// One name of the contract as contract.js exports it: GROUP.NAME is VALUE.
struct Entry {
    std::string_view group;
    std::string_view name;
    std::string_view value;
};

#define GG_PAGE_CONTRACT_ENTRY(space, group, constant, name, value) {#group, #name, value},
inline constexpr Entry kEntries[] = {GG_PAGE_CONTRACT(GG_PAGE_CONTRACT_ENTRY)};
#undef GG_PAGE_CONTRACT_ENTRY

} // namespace platform::linux_flashview::page_contract
