// The parental gate without a display: its question and answers, its pause,
// the workspace that asks it before the browser, and its setting read
// through GSettings as `gsettings set` leaves it.
#include "platform/linux/desktop/ParentalGate.h"
#include "platform/linux/desktop/GatedWorkspace.h"
#include "platform/linux/desktop/ParentalGatePause.h"
#include "platform/linux/desktop/ParentalGateSetting.h"

#include "tests/double/FakePlatform.h"
#include "tests/support/TempFolder.h"

#include <gio/gio.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;
using platform::linux_desktop::GateAsker;
using platform::linux_desktop::GatedWorkspace;
using platform::linux_desktop::ParentalGate;
using platform::linux_desktop::ParentalGatePause;
using Outcome = ParentalGate::Outcome;

// The question is a sum in words of two numbers of two digits each, and its
// words add up to the answer the gate expects.
TEST(ParentalGate, AsksASumInWordsOfTwoNumbersPastCountingOnFingers)
{
    // Turns numberInWords around for 0 to 99, so that a term read out of the question gives its
    // number back: "forty-seven" gives 47.
    std::map<std::string, int> valueOfWords;
    for (int number = 0; number <= 99; ++number)
        valueOfWords[platform::linux_desktop::numberInWords(number)] = number;
    // regex_match has to cover the whole question, so a capital, a digit or a space inside a term
    // fails the test as surely as a missing word does.
    const std::regex sum("What is ([a-z-]+) plus ([a-z-]+)\\?");
    std::set<std::string> questions;
    for (std::uint32_t seed = 1; seed <= 200; ++seed) {
        ParentalGate gate(seed);
        const std::string question = gate.question();
        std::smatch terms;
        ASSERT_TRUE(std::regex_match(question, terms, sum)) << question;
        // Looked up before the map is indexed: operator[] would add an unknown word with the value
        // 0, and the failure would show up as a wrong sum instead of a word nobody knows.
        ASSERT_TRUE(valueOfWords.contains(terms[1]) && valueOfWords.contains(terms[2])) << question;
        const int left = valueOfWords[terms[1]];
        const int right = valueOfWords[terms[2]];
        // Holding the smaller term to the bound holds both.
        EXPECT_GE(std::min(left, right), ParentalGate::kSmallestTerm) << question;
        EXPECT_EQ(left + right, gate.expectedAnswer()) << question;
        EXPECT_GE(gate.expectedAnswer(), ParentalGate::kSmallestAnswer);
        EXPECT_LE(gate.expectedAnswer(), ParentalGate::kLargestAnswer);
        questions.insert(question);
    }
    // Repeats are allowed among 200 seeds, but a gate that ignored its seed would leave a single
    // question in the set.
    EXPECT_GT(questions.size(), 150U);
}

TEST(ParentalGate, NumbersInWords)
{
    struct Case {
        int number;
        const char* words;
    };
    // One of each way a number is formed: zero, a single digit, the teens with words of their own,
    // round tens without a hyphen, and tens joined to a digit.
    const Case cases[] = {{0, "zero"}, {7, "seven"}, {11, "eleven"}, {19, "nineteen"}, {20, "twenty"},
        {47, "forty-seven"}, {80, "eighty"}, {99, "ninety-nine"}};
    for (const Case& c : cases)
        EXPECT_EQ(platform::linux_desktop::numberInWords(c.number), c.words) << c.number;
}

// The same number typed blind at every question, whichever number it is,
// passes about one in seventy (a product of two factors 3 to 9, with three
// tries, let one number through more than one in five).
TEST(ParentalGate, NoNumberTypedBlindPassesMoreThanOneQuestionInForty)
{
    constexpr int kQuestions = 4000;
    // Holds only the numbers that passed at least once, which is why the search below checks for
    // the end before it looks at an entry.
    std::map<int, int> passedBy;
    for (std::uint32_t seed = 1; seed <= kQuestions; ++seed) {
        const ParentalGate asked(seed);
        for (int typed = 0; typed <= 100; ++typed) {
            // A gate's question takes one answer, so each typed number gets its own copy of the
            // gate and meets the question unanswered.
            ParentalGate gate = asked;
            // The same number goes in three times, so that trying again on one question would
            // raise the count if it helped. The break counts a question once at most for each
            // number.
            for (int attempt = 0; attempt < 3; ++attempt) {
                if (gate.answer(std::to_string(typed)) == Outcome::Passed) {
                    ++passedBy[typed];
                    break;
                }
            }
        }
    }
    const auto most = std::max_element(passedBy.begin(), passedBy.end(),
        [](const auto& a, const auto& b) { return a.second < b.second; });
    ASSERT_NE(most, passedBy.end());
    // With 4000 questions the bound is 100 passes for the luckiest number; one in seventy would be
    // about 57.
    EXPECT_LE(most->second, kQuestions / 40)
        << "typing " << most->first << " passed " << most->second << " of " << kQuestions;
}

TEST(ParentalGate, OnlyTheAnswerInDigitsPasses)
{
    struct Case {
        std::string typed;
        Outcome outcome;
    };
    // The same seed asks the same question, so the answer read from this gate holds for each fresh
    // gate made from seed 7 below.
    ParentalGate probe(7);
    const std::string answer = std::to_string(probe.expectedAnswer());
    // White space around the digits is forgiven; a sign, a space between digits or a letter after
    // them is not. The last entry is larger than 64 bits can hold, so it must be refused rather
    // than wrap round or throw.
    const Case cases[] = {
        {answer, Outcome::Passed},
        {"  " + answer + "\n", Outcome::Passed},
        {"", Outcome::Refused},
        {"0", Outcome::Refused},
        {answer + "0", Outcome::Refused},
        {"-" + answer, Outcome::Refused},
        {"+" + answer, Outcome::Refused},
        {answer + "x", Outcome::Refused},
        {answer.substr(0, 1) + " " + answer.substr(1), Outcome::Refused},
        {"99999999999999999999", Outcome::Refused},
    };
    for (const Case& c : cases) {
        ParentalGate gate(7);
        EXPECT_EQ(gate.answer(c.typed), c.outcome) << "typed \"" << c.typed << "\"";
    }
}

TEST(ParentalGate, OneAnswerAQuestionTheRightOneAfterAWrongOneComesTooLate)
{
    // The first answer uses the question up whether or not it is right, so the correct sum typed
    // second is refused as well.
    ParentalGate gate(11);
    const std::string right = std::to_string(gate.expectedAnswer());
    EXPECT_EQ(gate.answer("1"), Outcome::Refused);
    EXPECT_EQ(gate.answer(right), Outcome::Refused);

    // A new gate from the same seed shows that the refusal above came from the spent question and
    // not from a wrong sum.
    ParentalGate passed(11);
    EXPECT_EQ(passed.answer(right), Outcome::Passed);
    // Passed once; a second answer is no second pass.
    EXPECT_EQ(passed.answer(right), Outcome::Refused);
}

// Answers given at seconds from the start, and the wait before the next one
// is taken (ms) after each.
TEST(ParentalGatePause, TwoWrongAnswersInARowMakeTheNextOneWait)
{
    using Clock = ParentalGatePause::Clock;
    using std::chrono::milliseconds;
    // waitAfterMs is what is left to wait at the very moment of the answer, so a pause just begun
    // shows its full length.
    struct Answer {
        int atMs;
        bool passed;
        int waitAfterMs;
    };
    struct Case {
        const char* name;
        std::vector<Answer> answers;
    };
    // In the last case the second wrong answer, at 1000 ms, starts a pause that ends at 11000. The
    // wrong answer given then counts as a first one and waits for nothing; the one at 12000 is the
    // second and starts a new pause.
    const Case cases[] = {
        {"one slip waits for nothing", {{0, false, 0}, {1000, true, 0}}},
        {"two wrong in a row wait the pause", {{0, false, 0}, {1000, false, 10000}}},
        {"a right one between starts the count afresh", {{0, false, 0}, {1000, true, 0}, {2000, false, 0}}},
        {"after the pause the count starts again",
            {{0, false, 0}, {1000, false, 10000}, {11000, false, 0}, {12000, false, 10000}}},
    };
    for (const Case& c : cases) {
        ParentalGatePause pause(milliseconds {10000});
        // Times are counted from the clock's zero and handed in, so nothing here sleeps or depends
        // on the real time.
        const Clock::time_point start {};
        for (const Answer& a : c.answers) {
            const auto at = start + milliseconds {a.atMs};
            // The table only holds answers given when no wait is left. The one at 11000 ms falls
            // exactly on the end of a pause, which must already count as over.
            EXPECT_EQ(pause.waitFrom(at).count(), 0) << c.name << ", answered at " << a.atMs << " ms";
            pause.noteAnswer(a.passed, at);
            EXPECT_EQ(pause.waitFrom(at).count(), a.waitAfterMs) << c.name << ", after " << a.atMs << " ms";
        }
    }
    // The pause's edge to the millisecond: 1 ms is left at 9999 and nothing at 10000.
    ParentalGatePause pause(milliseconds {10000});
    pause.noteAnswer(false, Clock::time_point {});
    pause.noteAnswer(false, Clock::time_point {});
    EXPECT_EQ(pause.waitFrom(Clock::time_point {} + milliseconds {9999}).count(), 1);
    EXPECT_EQ(pause.waitFrom(Clock::time_point {} + milliseconds {10000}).count(), 0);
}

// Records each asking; the test answers it.
class RecordingAsker final : public GateAsker {
public:
    // Keeps the callback instead of calling it, so that a test can look at what has happened
    // between the question and its answer.
    void ask(std::function<void(bool)> done) override
    {
        ++asked;
        pending = std::move(done);
    }
    // The callback is taken out and the member cleared before the call, so a callback that asks
    // again can store its successor without having it wiped. Call this only after an asking: an
    // empty std::function throws.
    void answer(bool passed)
    {
        auto done = std::move(pending);
        pending = nullptr;
        done(passed);
    }
    int asked = 0;
    std::function<void(bool)> pending;
};

// Puts the gated workspace in front of the fake one, whose log shows what got through to the
// browser.
class GatedWorkspaceTest : public ::testing::Test {
protected:
    // Dereferences the result unchecked, so it is for well-formed addresses only.
    static platform::URL url(const std::string& text) { return *platform::URL::URLWithString(text); }
    std::vector<std::string> opened() const { return fake.log.calls(); }

    test_double::FakePlatform fake;
    RecordingAsker asker;
    bool gateOn = true;
    // Declared last because it is built from the members above and is destroyed before them. The
    // lambda reads gateOn at each call, so a test can switch the gate midway.
    GatedWorkspace workspace {fake.workspace, [this] { return gateOn; }, asker};
};

TEST_F(GatedWorkspaceTest, TheQuestionIsAskedFirstAndTheBrowserOpensOnceItIsPassed)
{
    // YES comes back while the question is still open: the request was taken, though no browser
    // has opened yet.
    EXPECT_EQ(workspace.openURL(url("https://example.org/a")), platform::YES);
    EXPECT_EQ(asker.asked, 1);
    EXPECT_THAT(opened(), ::testing::IsEmpty());
    asker.answer(true);
    EXPECT_THAT(opened(), ::testing::ElementsAre("workspace.openURL https://example.org/a"));
}

TEST_F(GatedWorkspaceTest, CancelledOrFailedNothingOpensAndTheNextRequestAsksAgain)
{
    // The refused address must be forgotten: once the second question is passed, the log holds b
    // alone.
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
    // NO tells the caller that the second request was dropped. It does not replace the first
    // either, so passing the question opens a.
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
    // The environment has to stand before GSettings is first used, since GLib picks its default
    // backend and schema source once in a process. The gsettings tool inherits it, so both sides
    // work on the same keyfile.
    static void SetUpTestSuite()
    {
        folder.emplace("gg-gate");
        home = folder->path();
        setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
        setenv("GSETTINGS_BACKEND", "keyfile", 1);
        // The system's schemas are not this build's: only the bundle's counts.
        setenv("XDG_DATA_DIRS", (home / "no-data").c_str(), 1);
        // A folder named here by the user's own environment would add its schemas to the search.
        unsetenv("GSETTINGS_SCHEMA_DIR");
    }
    static void TearDownTestSuite() { folder.reset(); }

    static int gsettings(const std::string& arguments)
    {
        // The folder is quoted to survive spaces, while the arguments go in bare so that the shell
        // splits them into words.
        const std::string command = "gsettings --schemadir '" + std::string(GG_TEST_BUNDLE_SCHEMA_DIR) + "' "
            + arguments + " >/dev/null 2>&1";
        // Zero only when the tool ran and accepted the arguments; its output is thrown away, so
        // the status is all a test sees.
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
        // Five seconds on the monotonic clock, in microseconds, which a change of the system's
        // time cannot stretch or cut.
        const gint64 deadline = g_get_monotonic_time() + gint64 {5} * G_USEC_PER_SEC;
        // The iteration does not block: with no event to come, a blocking one could sleep past the
        // deadline.
        while (enabled() != expected && g_get_monotonic_time() < deadline)
            g_main_context_iteration(nullptr, FALSE);
        return enabled() == expected;
    }

    // Static like the set-up that fills them, and so shared by the tests here, as is the stored
    // setting: a test that sets the key resets it before it ends.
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
    // Stores false first, and insists that it is seen, so that the true answers below can only
    // come from the missing schema and not from the stored value.
    ASSERT_EQ(gsettings(std::string("set ") + GG_TEST_APP_ID + " parental-gate false"), 0);
    ASSERT_TRUE(becomes(false));
    EXPECT_TRUE(enabled((home / "no-schemas").string()));
    EXPECT_TRUE(platform::linux_desktop::parentalGateEnabled("org.example.NoSuchSchema", GG_TEST_BUNDLE_SCHEMA_DIR));
    ASSERT_EQ(gsettings(std::string("reset ") + GG_TEST_APP_ID + " parental-gate"), 0);
}

} // namespace
