/*
 * Checks how a function call from the movie is turned into an action. Each case passes a name and
 * arguments to bridge::callFunction with a target that notes the actions asked of it, while a fake
 * platform notes the URLs opened. One table covers the names that lead to the target, the other
 * the arguments of "goWeb", which goes to the workspace instead. In both tables the answer is the
 * same text, even for names that do nothing.
 */
#include "bridge/FunctionCallDispatch.h"

#include "tests/bridge/RecordingTarget.h"
#include "tests/double/FakePlatform.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

namespace {

using platform::Value;
using ::testing::IsEmpty;

struct NameCase {
    std::string name;
    std::vector<std::string> actions; // what the target is asked to do
};

void PrintTo(const NameCase& c, std::ostream* out) { *out << '"' << c.name << '"'; }

class FunctionCallNames : public ::testing::TestWithParam<NameCase> {
protected:
    test_double::FakePlatform fake;
    bridge_test::RecordingTarget target;
};

// The first argument is a URL that "goWeb" would open, so an empty list of opened URLs proves that
// the other commands ignore it. Comparing the whole action list also catches an action taken
// twice.
TEST_P(FunctionCallNames, TakeTheirOwnActionOnlyAndAreAllAnswered)
{
    // Arguments never change what a command other than "goWeb" does.
    Value answer = bridge::callFunction(target, GetParam().name, {Value("http://example.org/"), Value(3)});
    EXPECT_EQ(answer, Value("return to AS"));
    EXPECT_EQ(target.actions, GetParam().actions);
    EXPECT_THAT(fake.workspace.opened, IsEmpty());
}

// Names are matched exactly and in full. The zero-byte case gives its length, 7, because a string
// built from the literal alone would end at the zero byte and become the valid "doExit".
INSTANTIATE_TEST_SUITE_P(Table, FunctionCallNames,
    ::testing::Values(NameCase {"doExit", {"exitApplication"}}, NameCase {"doMinimize", {"goPrevScreenMode"}},
        NameCase {"doMaximize", {"goFullScreenMode"}}, NameCase {"doStartRec", {"StartRecording"}},
        NameCase {"doStopRec", {"StopRecording"}}, NameCase {"doPlayRec", {"PlayRecording"}},
        NameCase {"doStopPlayRec", {"StopPlayRecording"}}, NameCase {"resetRec", {"ResetRecording"}},
        // Outside the table: other letter case, blanks, prefixes, a NUL.
        NameCase {"doexit", {}}, NameCase {"DOEXIT", {}}, NameCase {"doExit ", {}}, NameCase {" doExit", {}},
        NameCase {"doStartRecording", {}}, NameCase {"doStart", {}}, NameCase {"ResetRec", {}}, NameCase {"GoWeb", {}},
        NameCase {std::string("doExit\0", 7), {}}, NameCase {"", {}}));

struct WebCase {
    const char* label;
    std::vector<Value> arguments;
    std::vector<std::string> opened;
};

void PrintTo(const WebCase& c, std::ostream* out) { *out << c.label; }

class GoWeb : public ::testing::TestWithParam<WebCase> {
protected:
    test_double::FakePlatform fake;
    bridge_test::RecordingTarget target;
};

// The target must stay untouched, as opening a page is no action of its own. An argument that
// forms no URL opens nothing, yet the movie still gets its usual answer.
TEST_P(GoWeb, OpensArgumentZeroUnchangedWhenItFormsAURL)
{
    Value answer = bridge::callFunction(target, "goWeb", GetParam().arguments);
    EXPECT_EQ(answer, Value("return to AS"));
    EXPECT_EQ(fake.workspace.opened, GetParam().opened);
    EXPECT_THAT(target.actions, IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(Arguments, GoWeb,
    ::testing::Values(WebCase {"web address", {Value("http://www.example.org/songs?id=3#top")},
                          {"http://www.example.org/songs?id=3#top"}},
        WebCase {"only the first of several", {Value("https://a.example/"), Value("https://b.example/")},
            {"https://a.example/"}},
        WebCase {"no scheme is added", {Value("www.example.org")}, {"www.example.org"}},
        WebCase {"escapes stay as given", {Value("http://example.org/a%20b")}, {"http://example.org/a%20b"}},
        WebCase {"a number becomes its text", {Value(42)}, {"42"}},
        WebCase {"a blank is no URL", {Value("http://example.org/a b")}, {}},
        WebCase {"a bad escape is no URL", {Value("http://example.org/%zz")}, {}},
        WebCase {"empty text is no URL", {Value("")}, {}}, WebCase {"no argument opens nothing", {}, {}}));

} // namespace
