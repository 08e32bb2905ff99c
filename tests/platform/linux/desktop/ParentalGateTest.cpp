// The parental gate without a display: its question and answers, the
// workspace that asks it before the browser, and its setting read through
// GSettings as `gsettings set` leaves it.
#include "platform/linux/desktop/ParentalGate.h"
#include "platform/linux/desktop/GatedWorkspace.h"
#include "platform/linux/desktop/ParentalGateSetting.h"

#include "tests/double/FakePlatform.h"
#include "tests/support/TempFolder.h"

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::linux_desktop::GateAsker;
using platform::linux_desktop::GatedWorkspace;
using platform::linux_desktop::ParentalGate;
using Outcome = ParentalGate::Outcome;

TEST(ParentalGate, AsksAProductOfTwoSmallFactorsThatChangesFromSeedToSeed)
{
    std::set<std::string> questions;
    for (std::uint32_t seed = 1; seed <= 50; ++seed) {
        ParentalGate gate(seed);
        EXPECT_GE(gate.expectedAnswer(), ParentalGate::kSmallestFactor * ParentalGate::kSmallestFactor);
        EXPECT_LE(gate.expectedAnswer(), ParentalGate::kLargestFactor * ParentalGate::kLargestFactor);
        EXPECT_THAT(gate.question(), ::testing::MatchesRegex("What is [3-9] \u00d7 [3-9]\\?"));
        questions.insert(gate.question());
    }
    EXPECT_GT(questions.size(), 10U);
}

TEST(ParentalGate, OnlyTheAnswerInDigitsPasses)
{
    struct Case {
        std::string typed;
        Outcome outcome;
    };
    ParentalGate probe(7);
    const std::string answer = std::to_string(probe.expectedAnswer());
    const Case cases[] = {
        {answer, Outcome::Passed},
        {"  " + answer + "\n", Outcome::Passed},
        {"", Outcome::TryAgain},
        {"0", Outcome::TryAgain},
        {answer + "0", Outcome::TryAgain},
        {"-" + answer, Outcome::TryAgain},
        {"+" + answer, Outcome::TryAgain},
        {answer + "x", Outcome::TryAgain},
        {answer.substr(0, 1) + " " + answer.substr(1), Outcome::TryAgain},
        {"99999999999999999999", Outcome::TryAgain},
    };
    for (const Case& c : cases) {
        ParentalGate gate(7);
        EXPECT_EQ(gate.answer(c.typed), c.outcome) << "typed \"" << c.typed << "\"";
    }
}

TEST(ParentalGate, AWrongAnswerAsksAnotherQuestionUntilTheAttemptsAreUsedUp)
{
    ParentalGate gate(11);
    const int first = gate.expectedAnswer();
    EXPECT_EQ(gate.answer("1"), Outcome::TryAgain);
    // The same digits again do not pass the new question.
    EXPECT_NE(gate.expectedAnswer(), first);
    EXPECT_EQ(gate.answer(std::to_string(first)), Outcome::TryAgain);
    EXPECT_EQ(gate.attemptsLeft(), 1);
    EXPECT_EQ(gate.answer("1"), Outcome::Refused);
    // Refused for good: the right answer comes too late.
    EXPECT_EQ(gate.answer(std::to_string(gate.expectedAnswer())), Outcome::Refused);

    ParentalGate late(11);
    late.answer("1");
    EXPECT_EQ(late.answer(std::to_string(late.expectedAnswer())), Outcome::Passed);
}

// Records each asking; the test answers it.
class RecordingAsker final : public GateAsker {
public:
    void ask(std::function<void(bool)> done) override
    {
        ++asked;
        pending = std::move(done);
    }
    void answer(bool passed)
    {
        auto done = std::move(pending);
        pending = nullptr;
        done(passed);
    }
    int asked = 0;
    std::function<void(bool)> pending;
};

class GatedWorkspaceTest : public ::testing::Test {
protected:
    static platform::URL url(const std::string& text) { return *platform::URL::URLWithString(text); }
    std::vector<std::string> opened() const { return fake.log.calls(); }

    test_double::FakePlatform fake;
    RecordingAsker asker;
    bool gateOn = true;
    GatedWorkspace workspace {fake.workspace, [this] { return gateOn; }, asker};
};

TEST_F(GatedWorkspaceTest, TheQuestionIsAskedFirstAndTheBrowserOpensOnceItIsPassed)
{
    EXPECT_EQ(workspace.openURL(url("https://example.org/a")), platform::YES);
    EXPECT_EQ(asker.asked, 1);
    EXPECT_THAT(opened(), ::testing::IsEmpty());
    asker.answer(true);
    EXPECT_THAT(opened(), ::testing::ElementsAre("workspace.openURL https://example.org/a"));
}

TEST_F(GatedWorkspaceTest, CancelledOrFailedNothingOpensAndTheNextRequestAsksAgain)
{
    workspace.openURL(url("https://example.org/a"));
    asker.answer(false);
    EXPECT_THAT(opened(), ::testing::IsEmpty());
    workspace.openURL(url("https://example.org/b"));
    EXPECT_EQ(asker.asked, 2);
    asker.answer(true);
    EXPECT_THAT(opened(), ::testing::ElementsAre("workspace.openURL https://example.org/b"));
}

TEST_F(GatedWorkspaceTest, PressingAgainWhileTheQuestionIsOpenAsksNothingMore)
{
    workspace.openURL(url("https://example.org/a"));
    EXPECT_EQ(workspace.openURL(url("https://example.org/b")), platform::NO);
    EXPECT_EQ(asker.asked, 1);
    asker.answer(true);
    EXPECT_THAT(opened(), ::testing::ElementsAre("workspace.openURL https://example.org/a"));
}

TEST_F(GatedWorkspaceTest, TurnedOffTheBrowserOpensAtOnceAndTheSettingCountsAtEachRequest)
{
    gateOn = false;
    workspace.openURL(url("https://example.org/a"));
    EXPECT_EQ(asker.asked, 0);
    EXPECT_THAT(opened(), ::testing::ElementsAre("workspace.openURL https://example.org/a"));
    gateOn = true;
    workspace.openURL(url("https://example.org/b"));
    EXPECT_EQ(asker.asked, 1);
}

// The setting as GSettings stores it: the keyfile backend in a private
// configuration folder, written by the gsettings tool against the bundle's
// compiled schema.
class ParentalGateSettingTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        folder.emplace("gg-gate");
        home = folder->path();
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        // The system's schemas are not this build's: only the bundle's counts.
        setenv("XDG_DATA_DIRS", (home / "no-data").c_str(), 1);
        unsetenv("GSETTINGS_SCHEMA_DIR");
    }
    static void TearDownTestSuite() { folder.reset(); }

    static int gsettings(const std::string& arguments)
    {
        const std::string command = "gsettings --schemadir '" + std::string(GG_TEST_BUNDLE_SCHEMA_DIR) + "' "
            + arguments + " >/dev/null 2>&1";
        return std::system(command.c_str());
    }

    static bool enabled(const std::string& schemaDir = GG_TEST_BUNDLE_SCHEMA_DIR)
    {
        return platform::linux_desktop::parentalGateEnabled(GG_TEST_APP_ID, schemaDir);
    }

    // The keyfile backend hears of the gsettings tool's write through a file
    // monitor on the main loop, as the application's running loop does.
    static bool becomes(bool expected)
    {
        const gint64 deadline = g_get_monotonic_time() + gint64 {5} * G_USEC_PER_SEC;
        while (enabled() != expected && g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        return enabled() == expected;
    }

    static inline std::optional<test_support::TempFolder> folder;
    static inline fs::path home;
};

TEST_F(ParentalGateSettingTest, OnByDefaultOffWithGsettingsSetAndOnAgainWithReset)
{
    EXPECT_TRUE(enabled());
    ASSERT_EQ(gsettings(std::string("set ") + GG_TEST_APP_ID + " parental-gate false"), 0);
    EXPECT_TRUE(becomes(false));
    ASSERT_EQ(gsettings(std::string("reset ") + GG_TEST_APP_ID + " parental-gate"), 0);
    EXPECT_TRUE(becomes(true));
}

TEST_F(ParentalGateSettingTest, WithoutTheSchemaAnywhereTheGateStaysOn)
{
    ASSERT_EQ(gsettings(std::string("set ") + GG_TEST_APP_ID + " parental-gate false"), 0);
    ASSERT_TRUE(becomes(false));
    EXPECT_TRUE(enabled((home / "no-schemas").string()));
    EXPECT_TRUE(platform::linux_desktop::parentalGateEnabled("org.example.NoSuchSchema", GG_TEST_BUNDLE_SCHEMA_DIR));
    ASSERT_EQ(gsettings(std::string("reset ") + GG_TEST_APP_ID + " parental-gate"), 0);
}

} // namespace
