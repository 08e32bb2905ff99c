// The Linux web-page opener against a private desktop configuration whose
// default handler, for a test scheme and for local files alike, writes down
// the arguments it was started with; another scheme's handler writes down
// the environment it was started in.
#include "platform/linux/services/GioWorkspace.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include "tests/double/FakePlatform.h"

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
        return made.value_or(*URL::URLWithString("invalid:"));
    }

    static inline std::optional<test_support::TempFolder> folder;
    static inline fs::path home;
    test_double::FakePlatform fake;
    platform::linux_services::GioWorkspace workspace;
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

} // namespace
