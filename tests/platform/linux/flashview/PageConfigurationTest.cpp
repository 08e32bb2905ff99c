// The configuration the player's page starts with.
#include "platform/linux/flashview/PageConfiguration.h"

#include "platform/linux/flashview/HostMovieAction.h"
#include "platform/linux/flashview/PageContract.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <set>
#include <string>

using namespace platform::linux_flashview;
namespace contract = platform::linux_flashview::page_contract;
using Json = nlohmann::json;

namespace {

// The filled-in settings the tests start from; a test changes a copy for what it checks. The
// background channels are fractions that come out as whole bytes: 0.2, 0.4 and 0.8 times 255 are
// 51, 102 and 204, the "#3366cc" expected further down.
PageConfiguration courseConfiguration()
{
    PageConfiguration configuration;
    configuration.movieURL = "flashplayer://bundle/srv/course/Main.swf";
    configuration.baseURL = "flashplayer://bundle/srv/course/";
    configuration.liveVariables = {"m_LipSync"};
    configuration.background = {0.2f, 0.4f, 0.8f, 1.0f};
    // Only the first module lists a feature, so it is the one expected as the likeliest; with two
    // equal feature lists there would be no single answer to check.
    configuration.playerModules = {{"a.wasm", {"simd128"}}, {"b.wasm", {}}};
    return configuration;
}

} // namespace

// Compares the two key sets whole, so it fails both for a table key the JSON lacks and for a JSON
// key the table lacks. Adding a configuration key means changing the table and the writer
// together.
TEST(PageConfiguration, HoldsEveryKeyOfTheContractAndNoOther)
{
    const Json json = Json::parse(pageConfigurationJSON(courseConfiguration()));
    std::set<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.insert(key);
    std::set<std::string> contractKeys;
    for (const contract::Entry& entry : contract::kEntries)
        if (entry.group == "configKey")
            contractKeys.emplace(entry.value);
    EXPECT_EQ(keys, contractKeys);
}

// Each row sets the four fields that vary and names the JSON they lead to. Security off gives
// networking "all" and on gives "internal"; a right click sent to the movie turns the context menu
// "off", and one not sent leaves "rightClickOnly".
TEST(PageConfiguration, SaysWhatToPlayAndHowTheViewIsSet)
{
    struct Case {
        const char* what;
        bool enabledSecurity;
        bool sendRightClick;
        std::optional<std::string> renderer;
        std::optional<int> multisampleLimit;
        const char* networking;
        const char* contextMenu;
    };
    const Case cases[] = {
        {"as the application sets it", false, true, "webgl", std::nullopt, "all", "off"},
        {"as a view starts", true, false, std::nullopt, std::nullopt, "internal", "rightClickOnly"},
        {"on software GL", false, true, "wgpu-webgl", 1, "all", "off"},
    };
    namespace key = contract::config;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PageConfiguration configuration = courseConfiguration();
        configuration.enabledSecurity = c.enabledSecurity;
        configuration.sendRightClick = c.sendRightClick;
        configuration.renderer = c.renderer;
        configuration.multisampleLimit = c.multisampleLimit;
        const Json json = Json::parse(pageConfigurationJSON(configuration));
        EXPECT_EQ(json[key::kMovieURL], "flashplayer://bundle/srv/course/Main.swf");
        EXPECT_EQ(json[key::kBase], "flashplayer://bundle/srv/course/");
        EXPECT_EQ(json[key::kLiveVariables], Json::array({"m_LipSync"}));
        EXPECT_EQ(json[key::kHostVariableFunction], hostVariableFunctionName());
        EXPECT_EQ(json[key::kBackgroundColor], "#3366cc");
        EXPECT_EQ(json[key::kAllowNetworking], c.networking);
        EXPECT_EQ(json[key::kContextMenu], c.contextMenu);
        // An unset option has to be written as null, not left out: json is const, so operator[]
        // cannot add a missing key here.
        EXPECT_EQ(json[key::kRenderer], c.renderer ? Json(*c.renderer) : Json(nullptr));
        EXPECT_EQ(json[key::kMultisampleLimit], c.multisampleLimit ? Json(*c.multisampleLimit) : Json(nullptr));
        // The page gets the modules' file names in their given order, without their features.
        EXPECT_EQ(json[key::kPlayerModules], Json::array({"a.wasm", "b.wasm"}));
        EXPECT_EQ(json[key::kLikeliestPlayerModule], "a.wasm");
    }
}

// The lone byte 0xff is no valid UTF-8, and nlohmann's dump throws on such text by default. The
// expected bytes ef bf bd are U+FFFD, so the bad byte is replaced and the rest of the URL kept.
// With no modules, the likeliest one is null.
TEST(PageConfiguration, AMovieURLThatIsNotUTF8StillGoesOut)
{
    PageConfiguration configuration = courseConfiguration();
    configuration.movieURL = "flashplayer://bundle/srv/\xff.swf";
    configuration.playerModules = {};
    const Json json = Json::parse(pageConfigurationJSON(configuration));
    EXPECT_EQ(json[contract::config::kMovieURL], "flashplayer://bundle/srv/\xef\xbf\xbd.swf");
    EXPECT_EQ(json[contract::config::kLikeliestPlayerModule], nullptr);
}

// Alpha is dropped, channels outside 0 to 1 are clamped and the rest rounded: -1 gives 00, 2 gives
// ff, and 0.5 times 255 is 127.5, which becomes 128, or 80.
TEST(PageConfiguration, ColoursAreWrittenAsCSSDoes)
{
    EXPECT_EQ(cssHexColor({0, 0, 0, 1}), "#000000");
    EXPECT_EQ(cssHexColor({1, 1, 1, 0.5f}), "#ffffff");
    EXPECT_EQ(cssHexColor({-1, 2, 0.5f, 1}), "#00ff80");
}
