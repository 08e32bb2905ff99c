#pragma once
// The configuration the player's page asks for as it starts (the bridge's
// config endpoint): what to play, how the view is set, and the player's
// modules, as JSON under the keys of PageContract.h.

#include "platform/Types.h"
#include "platform/linux/flashview/PlayerModules.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace platform::linux_flashview {

struct PageConfiguration {
    std::string movieURL; // the scheme URL the player loads and names the movie by
    std::string baseURL; // what the movie's relative URLs resolve against
    std::vector<std::string_view> liveVariables; // those the movie reads at every use
    Color background;
    bool enabledSecurity = true;
    bool sendRightClick = false;
    std::optional<std::string> renderer; // none: the player's own order
    std::optional<int> multisampleLimit; // samples a pixel may take at most (Multisampling.h); none: the player's own
    std::vector<PlayerModule> playerModules;
};

std::string pageConfigurationJSON(const PageConfiguration& configuration);

// COLOR as CSS writes it ("#3366cc"), the alpha left out.
std::string cssHexColor(Color color);

} // namespace platform::linux_flashview
