/*
 * Turns the view's settings into the JSON text the player's page starts from, and a color into CSS
 * text. The module list is reduced to file names here: the features of each module serve only to
 * pick the likeliest one and do not reach the page. Optional settings without a value go out as
 * null, so the page finds the same keys in each configuration.
 */
#include "platform/linux/flashview/PageConfiguration.h"

#include "platform/linux/flashview/HostMovieAction.h"
#include "platform/linux/flashview/PageContract.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace platform::linux_flashview {

namespace {

// In the order written, for a reader of the debugging log.
using Json = nlohmann::ordered_json;

Json stringOrNull(const std::optional<std::string>& text) { return text ? Json(*text) : Json(nullptr); }

Json key(std::string_view name) { return std::string(name); }

} // namespace

std::string cssHexColor(Color color)
{
    // Clamped before scaling, so a channel gives 0 to 255 and two hex digits, and the seven
    // characters with their terminator fill text exactly. 0.2, 0.4 and 0.8 become 51, 102 and 204,
    // hence "#3366cc".
    auto channel = [](float c) { return int(std::lround(std::clamp(c, 0.0f, 1.0f) * 255)); };
    char text[8];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", channel(color.red), channel(color.green), channel(color.blue));
    return text;
}

std::string pageConfigurationJSON(const PageConfiguration& configuration)
{
    namespace config = page_contract::config;
    Json modules = Json::array();
    for (const PlayerModule& module : configuration.playerModules)
        modules.push_back(module.fileName);
    Json live = Json::array();
    for (std::string_view name : configuration.liveVariables)
        live.push_back(std::string(name));
    Json json = Json::object();
    json[key(config::kMovieURL)] = configuration.movieURL;
    json[key(config::kBase)] = configuration.baseURL;
    json[key(config::kLiveVariables)] = live;
    json[key(config::kHostVariableFunction)] = hostVariableFunctionName();
    json[key(config::kBackgroundColor)] = cssHexColor(configuration.background);
    // The player's own values for these two settings.
    json[key(config::kAllowNetworking)] = configuration.enabledSecurity ? "internal" : "all";
    json[key(config::kContextMenu)] = configuration.sendRightClick ? "off" : "rightClickOnly";
    json[key(config::kRenderer)] = stringOrNull(configuration.renderer);
    json[key(config::kMultisampleLimit)]
        = configuration.multisampleLimit ? Json(*configuration.multisampleLimit) : Json(nullptr);
    json[key(config::kPlayerModules)] = modules;
    // Null when no module has the most features alone: the page then gets no guess rather than an
    // arbitrary one.
    json[key(config::kLikeliestPlayerModule)] = stringOrNull(likeliestPlayerModule(configuration.playerModules));
    // A URL with bytes that are not UTF-8 still goes out, the bad bytes
    // replaced, rather than failing the page's start.
    return json.dump(-1, ' ', false, Json::error_handler_t::replace);
}

} // namespace platform::linux_flashview
