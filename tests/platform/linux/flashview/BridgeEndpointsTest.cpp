/*
 * Compares the endpoints named in the host page's script with those in the native side's table, so
 * that neither can gain or lose one alone. The script is read as text and searched by a pattern,
 * not run. A second test tries that pattern on small samples.
 */
#include "platform/linux/flashview/PageContract.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace contract = platform::linux_desktop::page_contract;

namespace {

std::string hostPage()
{
    std::ifstream file(GG_TEST_HOST_PLAYER_JS);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Every endpoint the page reaches: through ask (answered at once), tell
// (answered later) or a bridge URL fetched by name.
std::set<std::string> endpointsOfPage(const std::string& page)
{
    // The word boundary keeps task( out, and the bracket required right after the name keeps
    // bridgeURLs( out. Only a name written as a literal in double quotes is found.
    static const std::regex use(R"re(\b(?:ask|tell|bridgeURL)\(\s*"([^"]*)")re");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), use); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

} // namespace

TEST(BridgeEndpoints, ThePageUsesExactlyTheTable)
{
    std::string page = hostPage();
    ASSERT_FALSE(page.empty()) << GG_TEST_HOST_PLAYER_JS;
    std::set<std::string> table;
    // Counted beside the set, which swallows duplicates: a repeated endpoint makes the two sizes
    // differ.
    std::size_t endpoints = 0;
    for (const contract::Entry& entry : contract::kEntries)
        if (entry.group == "endpoint") {
            table.emplace(entry.value);
            ++endpoints;
        }
    ASSERT_EQ(table.size(), endpoints) << "an endpoint is in the table twice";
    EXPECT_EQ(endpointsOfPage(page), table);
}

TEST(BridgeEndpoints, TheReaderFindsEachWayOfNamingAnEndpoint)
{
    struct Case {
        const char* text;
        std::set<std::string> names;
    };
    const Case cases[] = {
        {R"(ask("call", {}))", {"call"}},
        {R"(tell( "log", x))", {"log"}},
        {R"(nativeFetch(bridgeURL("movie")))", {"movie"}},
        {R"(task("x"); bridgeURLs("y"))", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(endpointsOfPage(c.text), c.names) << c.text;
}
