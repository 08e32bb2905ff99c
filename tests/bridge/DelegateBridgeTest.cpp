// The delegate's movie callbacks on the test platform: the exit rule, the
// log, and the lip-sync text reaching the view that asked for it.
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"

#include "tests/bridge/LipSyncFiles.h"
#include "tests/double/FakePlatform.h"
#include "tests/support/TempFolder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace {

using platform::Value;
using ::testing::ElementsAre;
using ::testing::IsEmpty;
namespace fs = std::filesystem;

// The bundle on disk, the fake platform rooted in it, the delegate and one view are built anew for
// each test. Tests send movie callbacks through call() and fsCommand(), then read the fakes' logs
// and counters to see what the delegate did.
class DelegateBridge : public ::testing::Test {
protected:
    DelegateBridge()
    {
        fs::create_directories(root / "Contents" / "Resources" / "LipSync");
        std::ofstream out(root / "Contents" / "Resources" / "LipSync" / "hello.LIP", std::ios::binary);
        // Count 4 with the codes 0, 1, 9 and 10, which a LIPSYNC for "hello" has to turn into
        // "019:".
        platform::Bytes file = bridge_test::lipSyncFile(4, 0, {0, 1, 9, 10});
        out.write(reinterpret_cast<const char*>(file.data()), std::streamsize(file.size()));
        // The platform has to exist before the view, which is handed its log; calls on the view
        // are later looked up in that same log.
        fake = std::make_unique<test_double::FakePlatform>(root.string());
        delegate = std::make_unique<GlyphGrove_Tuneup_SoundsAppDelegate>();
        view = std::make_unique<test_double::FakeFlashView>(fake->log, platform::Rect {{0, 0}, {1024, 768}});
    }

    // Tears down in the reverse order of construction. isLion lives outside the fixture, so a
    // value set by one test would otherwise reach the next; it is reset once the delegate is gone.
    ~DelegateBridge() override
    {
        view.reset();
        delegate.reset();
        fake.reset();
        isLion = platform::NO;
    }

    Value call(const std::string& name, const std::vector<Value>& arguments = {})
    {
        return delegate->flashViewCallFunctionWithArguments(*view, name, arguments);
    }

    // Sends as the fixture's own view. A test that needs another sender calls the delegate
    // directly.
    Value fsCommand(const std::string& command, const std::vector<Value>& arguments = {})
    {
        return delegate->flashViewInvokeFSCommandWithArguments(*view, command, arguments);
    }

    test_double::FakeApplication& application() { return fake->application; }

    const test_support::TempFolder folder {"gg-bridge"};
    // Initialised from folder, so it has to stay declared after it.
    const fs::path root = folder.path();
    std::unique_ptr<test_double::FakePlatform> fake;
    std::unique_ptr<GlyphGrove_Tuneup_SoundsAppDelegate> delegate;
    std::unique_ptr<test_double::FakeFlashView> view;
};

// "doExit" arrives by function call and by FS command; both follow one rule.
enum class Channel { functionCall, fsCommand };

struct ExitCase {
    Channel channel;
    bool lion;
};

// GoogleTest finds this by argument-dependent lookup and uses it to describe the parameter, for
// example "FS command, 10.8+", in place of raw bytes.
void PrintTo(const ExitCase& c, std::ostream* out)
{
    *out << (c.channel == Channel::functionCall ? "function call" : "FS command")
         << (c.lion ? ", 10.8+" : ", before 10.8");
}

class ExitRule : public DelegateBridge, public ::testing::WithParamInterface<ExitCase> {
protected:
    // The argument is there to show that doExit pays no attention to it on either channel.
    Value sendDoExit()
    {
        return GetParam().channel == Channel::functionCall ? call("doExit", {Value("ignored")})
                                                           : fsCommand("doExit", {Value("ignored")});
    }
};

// With isLion off, the application is terminated before the call returns. With it on, the delegate
// schedules killApp one second ahead, and the clock is moved by hand to both sides of that moment.
TEST_P(ExitRule, EndsTheApplicationAtOnceOrOneSecondLater)
{
    isLion = GetParam().lion ? platform::YES : platform::NO;
    Value answer = sendDoExit();
    if (GetParam().channel == Channel::functionCall)
        EXPECT_EQ(answer, Value("return to AS"));
    else
        EXPECT_TRUE(answer.isNull());

    // On this path nothing may be left pending, or the application would be told to terminate a
    // second time.
    if (!GetParam().lion) {
        EXPECT_EQ(application().terminateCount(), 1);
        EXPECT_EQ(application().lastTerminateSender(), static_cast<const void*>(delegate.get()));
        EXPECT_EQ(application().pendingPerforms(), 0u);
        return;
    }
    // The call has returned, and the application still runs.
    EXPECT_FALSE(application().terminated());
    // A non-negative index means that the line was found in the log.
    EXPECT_GE(fake->log.indexOf("performSelectorWithObjectAfterDelay killApp 1"), 0);
    // Calls that arrive in the last second are handled as usual.
    EXPECT_EQ(call("goWeb", {Value("http://example.org/")}), Value("return to AS"));
    EXPECT_THAT(fake->workspace.opened, ElementsAre("http://example.org/"));
    // 0.999 s is still short of the delay; the further 0.001 s completes the second, and
    // termination has to come exactly once.
    application().advanceTime(0.999);
    EXPECT_FALSE(application().terminated());
    application().advanceTime(0.001);
    EXPECT_EQ(application().terminateCount(), 1);
    EXPECT_EQ(application().lastTerminateSender(), static_cast<const void*>(delegate.get()));
}

INSTANTIATE_TEST_SUITE_P(BothChannels, ExitRule,
    ::testing::Values(ExitCase {Channel::functionCall, false}, ExitCase {Channel::functionCall, true},
        ExitCase {Channel::fsCommand, false}, ExitCase {Channel::fsCommand, true}));

TEST_F(DelegateBridge, FunctionCallsAreNotLogged)
{
    call("doSomething", {Value("x")});
    call("goWeb", {Value("http://example.org/")});
    EXPECT_THAT(fake->systemLog.lines, IsEmpty());
}

TEST_F(DelegateBridge, FSCommandWordIsLoggedAsTextAndItsArgumentsAreNot)
{
    // The word with percent signs would come out changed, or worse, if it were used as a format
    // string instead of as text.
    for (const char* word : {"LIPSYNC", "lipsync", "%s%n%@", "fullscreen"})
        EXPECT_TRUE(fsCommand(word, {Value("hello"), Value("secret")}).isNull()) << word;
    EXPECT_THAT(fake->systemLog.lines, ElementsAre("LIPSYNC", "lipsync", "%s%n%@", "fullscreen"));
    // The explicit length of 8 is needed because a string built from the literal alone would end
    // at the NUL, after "LIP".
    const std::string withNul("LIP\0SYNC", 8);
    fsCommand(withNul, {});
    EXPECT_EQ(fake->systemLog.lines.back(), withNul) << "the word is logged whole, past its NUL";
}

TEST_F(DelegateBridge, LipSyncSetsTheVariableOfTheSendingView)
{
    // A second view on the same log tells the sender apart from the fixture's view, which has to
    // stay untouched.
    test_double::FakeFlashView other(fake->log, {{0, 0}, {10, 10}});
    delegate->flashViewInvokeFSCommandWithArguments(other, "LIPSYNC", {Value("hello")});
    EXPECT_EQ(other.variables, (std::map<std::string, std::string> {{"m_LipSync", "019:"}}));
    EXPECT_THAT(view->variables, IsEmpty());
}

TEST_F(DelegateBridge, EachLipSyncReplacesTheText)
{
    fsCommand("LIPSYNC", {Value("hello")});
    // A name without a file still writes the variable, with the empty text, so the earlier text
    // does not linger and the log counts two writes.
    fsCommand("LIPSYNC", {Value("missing")});
    EXPECT_EQ(view->variables["m_LipSync"], "");
    EXPECT_EQ(fake->log.count("flashView.setVariableToValue m_LipSync"), 2);
}

TEST_F(DelegateBridge, LipSyncWithoutANameOrInOtherCaseSetsNothing)
{
    fsCommand("LIPSYNC");
    fsCommand("lipsync", {Value("hello")});
    // The trailing space makes this a different word: the match is exact in both case and length.
    fsCommand("LIPSYNC ", {Value("hello")});
    EXPECT_THAT(view->variables, IsEmpty());
    EXPECT_FALSE(application().terminated());
}

TEST_F(DelegateBridge, OtherFSWordsDoNothingBeyondTheLog)
{
    using namespace std::string_literals;
    // The s suffix keeps the embedded NULs: "doExit\0junk" is 11 characters long, yet a C string
    // comparison would take it for doExit.
    for (const std::string& word : {"doexit"s, "DOEXIT"s, "doExit "s, "quit"s, ""s, "doExit\0junk"s, "LIPSYNC\0"s})
        fsCommand(word, {Value("hello")});
    EXPECT_FALSE(application().terminated());
    // An exit can also be scheduled for later, so the absence of a pending call is checked besides
    // that of a termination.
    EXPECT_EQ(application().pendingPerforms(), 0u);
    EXPECT_THAT(view->variables, IsEmpty());
}

TEST_F(DelegateBridge, AppendMessageToLogWritesTheMessageAsText)
{
    delegate->appendMessageToLog(Value("%s %n %@"));
    // A number is accepted as well and logged in its text form.
    delegate->appendMessageToLog(Value(2.5));
    EXPECT_THAT(fake->systemLog.lines, ElementsAre("%s %n %@", "2.5"));
}

} // namespace
