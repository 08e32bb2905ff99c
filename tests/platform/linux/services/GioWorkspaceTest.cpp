// The Linux web-page opener against a private desktop configuration whose
// default handler, for a test scheme and for local files alike, writes down
// the arguments it was started with; another scheme's handler writes down
// the environment it was started in. The opener tried after GIO is a script
// of the test's (one that opens, one that finds no browser) or none at all.
#include "platform/linux/services/GioWorkspace.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include "tests/double/FakePlatform.h"

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using platform::URL;

class GioWorkspace : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder.emplace("gg-gio");
        home = folder->path();
        fs::create_directories(home / "data" / "applications");
        fs::create_directories(home / "config");
        std::ofstream(home / "handler.sh") << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done >> \""
                                           << (home / "launched").string() << "\"\n";
        fs::permissions(home / "handler.sh", fs::perms::owner_all);
        std::ofstream(home / "data" / "applications" / "gg-test-handler.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test handler\nExec=" << (home / "handler.sh").string()
            << " %u\nMimeType=x-scheme-handler/ggtest;x-scheme-handler/file;text/plain;application/octet-stream;\n";
        std::ofstream(home / "environment.sh")
            << "#!/bin/sh\nprintf '%s\\n' \"PULSE_PROP ${PULSE_PROP-unset}\" \"JSC_numberOfWasmCompilerThreads "
               "${JSC_numberOfWasmCompilerThreads-unset}\" \"GG_TEST_USERS_OWN ${GG_TEST_USERS_OWN-unset}\" >> \""
            << (home / "environment").string() << "\"\n";
        fs::permissions(home / "environment.sh", fs::perms::owner_all);
        std::ofstream(home / "data" / "applications" / "gg-test-environment.desktop")
            << "[Desktop Entry]\nType=Application\nName=Test environment\nExec=" << (home / "environment.sh").string()
            << " %u\nMimeType=x-scheme-handler/ggenv;\n";
        std::ofstream(home / "config" / "mimeapps.list") << "[Default Applications]\n"
                                                            "x-scheme-handler/ggenv=gg-test-environment.desktop\n"
                                                            "x-scheme-handler/ggtest=gg-test-handler.desktop\n"
                                                            "x-scheme-handler/file=gg-test-handler.desktop\n"
                                                            "text/plain=gg-test-handler.desktop\n"
                                                            "application/octet-stream=gg-test-handler.desktop\n";
        // The openers after GIO: one writes down its arguments and the web
        // engine's variables it inherited, one finds no browser (xdg-open's 3).
        std::ofstream(home / "opens.sh") << "#!/bin/sh\nprintf '%s\\n' \"$@\" \"PULSE_PROP ${PULSE_PROP-unset}\" >> \""
                                         << (home / "opened").string() << "\"\n";
        std::ofstream(home / "finds-none.sh") << "#!/bin/sh\nexit 3\n";
        for (const char* script : {"opens.sh", "finds-none.sh"})
            fs::permissions(home / script, fs::perms::owner_all);
        std::ofstream(home / "page.txt") << "a local file\n";
        setenv("XDG_DATA_HOME", (home / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        // No session bus is started on the test's behalf.
        unsetenv("DISPLAY");
    }

    static void TearDownTestSuite() { folder.reset(); }

    void SetUp() override
    {
        fs::remove(home / "launched");
        fs::remove(home / "environment");
        fs::remove(home / "opened");
    }

    // The handler's arguments, once it has written as many lines as expected.
    static std::vector<std::string> launchedArguments(std::size_t expected) { return linesOf("launched", expected); }

    // What a handler wrote to FILE, once it has written as many lines as expected.
    static std::vector<std::string> linesOf(const std::string& file, std::size_t expected)
    {
        std::vector<std::string> lines;
        for (int attempt = 0; attempt < 200; ++attempt) {
            lines.clear();
            std::ifstream in(home / file);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            if (lines.size() >= expected)
                break;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return lines;
    }

    static URL url(const std::string& text)
    {
        auto made = URL::URLWithString(text);
        EXPECT_TRUE(made) << text;
        // value_or() evaluates its argument in any case, so "invalid:" must itself parse.
        return made.value_or(*URL::URLWithString("invalid:"));
    }

    static inline std::optional<test_support::TempFolder> folder;
    static inline fs::path home;
    // Turns the main loop until every opener OPENING started has exited.
    static void awaitOpeners(const platform::linux_services::GioWorkspace& opening)
    {
        while (opening.openersRunning() > 0)
            g_main_context_iteration(nullptr, TRUE);
    }

    static std::string opener(const char* name) { return (home / name).string(); }

    test_double::FakePlatform fake;
    // GIO alone: its opener after GIO is not there.
    platform::linux_services::GioWorkspace workspace {{}, opener("no-opener")};
};

TEST_F(GioWorkspace, StartsTheSchemesHandlerWithTheURLAsOneArgument)
{
    // Shell syntax in the URL stays text: no shell reads it.
    std::string text = "ggtest:play;touch$IFS" + (home / "ran").string() + "&x='1'";
    EXPECT_EQ(workspace.openURL(url(text)), platform::YES);
    EXPECT_THAT(launchedArguments(1), ::testing::ElementsAre(text));
    EXPECT_FALSE(fs::exists(home / "ran"));
    EXPECT_THAT(fake.systemLog.lines, ::testing::IsEmpty());
}

TEST_F(GioWorkspace, RefusesLocalFilesAndTextWithoutAScheme)
{
    for (const std::string& text : {"file://" + (home / "page.txt").string(), "FILE://" + (home / "page.txt").string(),
             "file:" + (home / "page.txt").string(), (home / "page.txt").string(), std::string("//localhost/x")})
        EXPECT_EQ(workspace.openURL(url(text)), platform::NO) << text;
    // A launch that does happen shows the refused ones never started the handler.
    ASSERT_EQ(workspace.openURL(url("ggtest:after")), platform::YES);
    // Exactly one line is accepted, so a line from a refused URL would fail the match.
    EXPECT_THAT(launchedArguments(1), ::testing::ElementsAre("ggtest:after"));
}

TEST_F(GioWorkspace, ASchemeWithoutAHandlerOpensNothingAndSaysSoInOneLine)
{
    EXPECT_EQ(workspace.openURL(url("gg-no-such-scheme:x")), platform::NO);
    ASSERT_EQ(fake.systemLog.lines.size(), 1U);
    EXPECT_THAT(fake.systemLog.lines[0], ::testing::StartsWith("cannot start the browser for gg-no-such-scheme:x: "));
}

TEST_F(GioWorkspace, TheBrowserInheritsNoneOfTheVariablesSetForTheWebEngine)
{
    const test_support::ScopedEnvironment sound("PULSE_PROP", "application.name='Rhyme Rockets'");
    const test_support::ScopedEnvironment threads("JSC_numberOfWasmCompilerThreads", "4");
    const test_support::ScopedEnvironment users("GG_TEST_USERS_OWN", "kept");
    platform::linux_services::GioWorkspace opener({"PULSE_PROP", "JSC_numberOfWasmCompilerThreads"});
    ASSERT_EQ(opener.openURL(url("ggenv:x")), platform::YES);
    EXPECT_THAT(linesOf("environment", 3),
        ::testing::ElementsAre("PULSE_PROP unset", "JSC_numberOfWasmCompilerThreads unset", "GG_TEST_USERS_OWN kept"));
}

// What reaches the parent when GIO knows no handler for the address: the
// opener after it is tried, and only a page that neither opens is told.
TEST_F(GioWorkspace, WhereGioKnowsNoHandlerTheOpenerIsTriedAndOnlyItsFailureIsTold)
{
    struct Case {
        const char* opener;
        std::string address;
        platform::BOOL answer;
        std::vector<std::string> opened; // the opener's arguments
        std::vector<platform::Notice> notices;
        const char* logged; // the log's one line contains it; none: no line
    };
    const std::vector<Case> cases = {
        {"opens.sh", "gg-no-such-scheme:x", platform::YES, {"gg-no-such-scheme:x"}, {}, nullptr},
        {"finds-none.sh", "gg-no-such-scheme:x", platform::YES, {}, {platform::Notice::webPageCannotOpen},
            "cannot start the browser for gg-no-such-scheme:x: Operation not supported; "},
        {"no-opener", "gg-no-such-scheme:x", platform::NO, {}, {platform::Notice::webPageCannotOpen}, "no-opener: "},
        // GIO's own handler opens it: the opener is never started.
        {"opens.sh", "ggtest:x", platform::YES, {}, {}, nullptr},
        // Refused before either is asked: nothing was meant to open.
        {"opens.sh", "file://" + (home / "page.txt").string(), platform::NO, {}, {}, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.opener) + " " + c.address);
        fs::remove(home / "opened");
        fake.systemLog.lines.clear();
        fake.notices.shown.clear();
        platform::linux_services::GioWorkspace opening({}, opener(c.opener));
        EXPECT_EQ(opening.openURL(url(c.address)), c.answer);
        awaitOpeners(opening);
        std::vector<std::string> opened = linesOf("opened", 0);
        if (!opened.empty())
            opened.pop_back(); // the environment's line
        EXPECT_EQ(opened, c.opened);
        EXPECT_EQ(fake.notices.shown, c.notices);
        if (c.logged) {
            ASSERT_EQ(fake.systemLog.lines.size(), 1U);
            EXPECT_THAT(fake.systemLog.lines[0], ::testing::HasSubstr(c.logged));
        } else {
            EXPECT_THAT(fake.systemLog.lines, ::testing::IsEmpty());
        }
    }
}

TEST_F(GioWorkspace, TheOpenerAfterGioInheritsNoneOfTheVariablesSetForTheWebEngine)
{
    const test_support::ScopedEnvironment sound("PULSE_PROP", "application.name='Rhyme Rockets'");
    platform::linux_services::GioWorkspace opening({"PULSE_PROP"}, opener("opens.sh"));
    ASSERT_EQ(opening.openURL(url("gg-no-such-scheme:y")), platform::YES);
    awaitOpeners(opening);
    EXPECT_THAT(linesOf("opened", 2), ::testing::ElementsAre("gg-no-such-scheme:y", "PULSE_PROP unset"));
}

} // namespace
