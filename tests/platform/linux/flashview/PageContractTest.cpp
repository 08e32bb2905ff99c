// The page and the view agree on one table (PageContract.h): the build's
// contract.js holds all of it, and the page's modules take every shared
// name from there and use no name outside it.
#include "platform/linux/flashview/PageContract.h"
#include "platform/linux/flashview/HostMovieAction.h"
#include "platform/linux/flashview/PageContractScript.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <tuple>

namespace contract = platform::linux_flashview::page_contract;

namespace {

std::string fileText(const std::filesystem::path& path)
{
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// The page's own modules (contract.js is the build's), comments left out.
std::string pageModules()
{
    static const std::regex lineComment(R"((^|\s)//[^\n]*)");
    std::string all;
    for (const auto& file : std::filesystem::directory_iterator(GG_TEST_HOST_DIR))
        if (file.path().extension() == ".js")
            all += std::regex_replace(fileText(file.path()), lineComment, "$1") + "\n";
    return all;
}

using Name = std::tuple<std::string, std::string, std::string>; // group, name, value

std::set<Name> table()
{
    std::set<Name> names;
    for (const contract::Entry& entry : contract::kEntries)
        names.emplace(entry.group, entry.name, entry.value);
    return names;
}

// Every GROUP.NAME: "VALUE" that a contract.js exports.
std::set<Name> exportedNames(const std::string& script)
{
    static const std::regex group(R"(export const (\w+) = Object\.freeze\(\{([^}]*)\}\);)");
    static const std::regex member(R"re((\w+): "([^"\\]*)",)re");
    std::set<Name> names;
    for (auto g = std::sregex_iterator(script.begin(), script.end(), group); g != std::sregex_iterator(); ++g) {
        const std::string members = (*g)[2].str();
        for (auto m = std::sregex_iterator(members.begin(), members.end(), member); m != std::sregex_iterator(); ++m)
            names.emplace((*g)[1].str(), (*m)[1].str(), (*m)[2].str());
    }
    return names;
}

// The group and name of every GROUP.NAME the page writes, for the groups of
// the table.
std::set<std::pair<std::string, std::string>> namesOfPage(const std::string& page)
{
    static const std::regex use(R"(\b(endpoint|field|scheme|path|header|configKey|pageGlobal)\.(\w+))");
    std::set<std::pair<std::string, std::string>> names;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), use); it != std::sregex_iterator(); ++it)
        names.emplace((*it)[1].str(), (*it)[2].str());
    return names;
}

// Every endpoint the page reaches: through ask (answered at once), tell
// (answered later) or a bridge URL fetched by name.
std::set<std::string> endpointsOfPage(const std::string& page)
{
    static const std::regex use(R"(\b(?:ask|tell|bridgeURL)\(\s*endpoint\.(\w+))");
    std::set<std::string> names;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), use); it != std::sregex_iterator(); ++it)
        names.insert((*it)[1].str());
    return names;
}

std::set<std::string> stringLiteralsOf(const std::string& page)
{
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)"|'((?:[^'\\\n]|\\.)*)'|`([^`]*)`)re");
    std::set<std::string> found;
    for (auto it = std::sregex_iterator(page.begin(), page.end(), literal); it != std::sregex_iterator(); ++it)
        for (int part = 1; part <= 3; ++part)
            if ((*it)[part].matched)
                found.insert((*it)[part].str());
    return found;
}

} // namespace

TEST(PageContract, TheBuiltContractHoldsTheWholeTable)
{
    const std::string built = fileText(GG_TEST_PAGE_CONTRACT_JS);
    ASSERT_FALSE(built.empty()) << GG_TEST_PAGE_CONTRACT_JS;
    EXPECT_EQ(built, platform::linux_flashview::pageContractScript()) << "contract.js is not the table's";
    EXPECT_EQ(exportedNames(built), table());
    std::set<std::pair<std::string_view, std::string_view>> groupNames;
    for (const contract::Entry& entry : contract::kEntries)
        EXPECT_TRUE(groupNames.emplace(entry.group, entry.name).second) << entry.group << "." << entry.name << " twice";
}

TEST(PageContract, ThePageUsesNoNameOutsideTheTable)
{
    const std::string page = pageModules();
    ASSERT_FALSE(page.empty()) << GG_TEST_HOST_DIR;
    std::set<std::pair<std::string, std::string>> known;
    std::set<std::string> values;
    for (const contract::Entry& entry : contract::kEntries) {
        known.emplace(entry.group, entry.name);
        // A message's fields are keys the page writes ([field.url]: ...), never
        // literals; the same words as literals ("url" of a Response) are
        // other names.
        if (entry.group != "field")
            values.emplace(entry.value);
    }
    for (const auto& [group, name] : namesOfPage(page))
        EXPECT_TRUE(known.count({group, name})) << group << "." << name << " is not in the table";
    // A name written out instead of taken from contract.js would not follow
    // a change of the table.
    for (const std::string& literal : stringLiteralsOf(page))
        EXPECT_FALSE(values.count(literal)) << "\"" << literal << "\" is the table's: take it from contract.js";
}

TEST(PageContract, ThePageUsesExactlyTheTablesEndpoints)
{
    std::set<std::string> endpoints;
    for (const contract::Entry& entry : contract::kEntries)
        if (entry.group == "endpoint")
            endpoints.emplace(entry.name);
    EXPECT_EQ(endpointsOfPage(pageModules()), endpoints);
}

TEST(PageContract, TheReadersFindEachWayOfNamingAName)
{
    struct Case {
        const char* text;
        std::set<std::string> endpoints;
        std::set<std::string> literals;
    };
    const Case cases[] = {
        {R"(ask(endpoint.call, {}))", {"call"}, {}},
        {R"(tell( endpoint.log, "x"))", {"log"}, {"x"}},
        {R"(nativeFetch(bridgeURL(endpoint.config)))", {"config"}, {}},
        {R"(task(endpoint.x); bridgeURLs(endpoint.y); ask("call"))", {}, {"call"}},
        {R"(get('X-Stream-Number', `a`, "b\"c"))", {}, {"X-Stream-Number", "a", "b\\\"c"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(endpointsOfPage(c.text), c.endpoints) << c.text;
        EXPECT_EQ(stringLiteralsOf(c.text), c.literals) << c.text;
    }
    EXPECT_EQ(namesOfPage("config[configKey.base] + header.streamNumber + configKeys.x"),
        (std::set<std::pair<std::string, std::string>> {{"configKey", "base"}, {"header", "streamNumber"}}));
}

// The first-frame action calls the page's function by this name.
TEST(PageContract, TheMoviesHostVariableFunctionIsThePages)
{
    EXPECT_EQ(std::string(platform::linux_flashview::hostVariableFunctionName()),
        std::string(contract::page_global::kHost) + "." + std::string(contract::page_global::kHostVariable));
}
