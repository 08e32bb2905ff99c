// Ending the application while the child is recording: the recording's file
// is completed before the process ends, whichever way the end comes.

#include "tests/app/AppFixture.h"
#include "tests/double/FakeAudio.h"
#include "tests/support/ScopedEnvironment.h"
#include "tests/support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

using app_test::AppFixture;
using platform::Value;

// The launched application with an audio system and a temporary directory
// of its own.
class RecordingApp {
public:
    explicit RecordingApp(std::int32_t minor)
    {
        app.fake.installed().audio = &audio;
        app.launch(10, minor);
    }
    std::string recordingPath() const { return m_directory + "GRhymeRockets2014"; }
    Value call(const std::string& name)
    {
        return app.delegate.flashViewCallFunctionWithArguments(app.flashView(), name, {});
    }
    Value fsCommand(const std::string& word)
    {
        return app.delegate.flashViewInvokeFSCommandWithArguments(app.flashView(), word, {});
    }
    // The calls logged from the termination on.
    std::vector<std::string> callsFromTerminate() const
    {
        const auto& calls = app.calls();
        const int at = app.fake.log.indexOf("application.terminate");
        return at < 0 ? std::vector<std::string> {} : std::vector<std::string>(calls.begin() + at, calls.end());
    }

    // Must be declared before the audio double, whose initializer takes this fixture's log.
    AppFixture app;
    test_double::FakeAudio audio {app.fake.log};

private:
    const test_support::TempFolder m_folder {"gg-terminate"};
    const std::string m_directory = m_folder.string() + "/";
    const test_support::ScopedEnvironment m_tmpdir {"TMPDIR", m_directory};
};

TEST(TerminationDuringARecording, CompletesTheFileBeforeTheProcessEnds)
{
    struct Way {
        const char* name;
        std::int32_t minor;
        std::function<void(RecordingApp&)> end;
    };
    // On 10.8 and later the exit waits one second, so that way moves the fake clock itself, while
    // on 10.7 the command ends the application within the call. The third way plays the system's
    // part: it asks the delegate and terminates only on a yes.
    const Way ways[] = {
        {"the movie's doExit, 10.8 and later", 8,
            [](RecordingApp& r) {
                r.call("doExit");
                r.app.fake.application.advanceTime(1.0);
            }},
        {"the movie's doExit by FS command, 10.7", 7, [](RecordingApp& r) { r.fsCommand("doExit"); }},
        {"the last window closed", 8,
            [](RecordingApp& r) {
                if (r.app.delegate.applicationShouldTerminateAfterLastWindowClosed(r.app.fake.application))
                    r.app.fake.application.terminate(&r.app.fake.application);
            }},
    };
    for (const Way& way : ways) {
        SCOPED_TRACE(way.name);
        // Each way gets a new session, so the termination count and the log start afresh.
        RecordingApp session(way.minor);
        // These checks prove the starting point: a recording with two delivered blocks and a file
        // still open. Without them a recording that never started could be mistaken for one that
        // was completed.
        ASSERT_EQ(session.call("doStartRec"), Value("return to AS"));
        ASSERT_EQ(session.audio.deliverInput(512), 0);
        ASSERT_EQ(session.audio.deliverInput(512), 0);
        ASSERT_NE(session.audio.lastFile(), nullptr);
        ASSERT_FALSE(session.audio.lastFile()->disposed);

        way.end(session);
        EXPECT_EQ(session.app.fake.application.terminateCount(), 1);
        // Capture ends first, then the file is completed: all of it, up to the
        // last block, is in the file before the process goes.
        EXPECT_EQ(session.callsFromTerminate(),
            (std::vector<std::string> {std::string("application.terminate ") + "sender",
                "applicationWillTerminate: AudioOutputUnitStop",
                "applicationWillTerminate: ExtAudioFileDispose " + session.recordingPath()}));
        EXPECT_TRUE(session.audio.lastFile()->disposed);
        EXPECT_FALSE(session.audio.lastUnit()->running);
        // Both blocks of 512 arrived before the file was closed, in two writes.
        EXPECT_EQ(session.audio.lastFile()->writes, (std::vector<platform::UInt32> {512, 512}));
        // The test's process goes on where the real one would have ended.
        session.app.delegate.StopRecording();
    }
}

TEST(TerminationDuringARecording, WithoutARecordingNothingMoreIsDone)
{
    for (bool recordedBefore : {false, true}) {
        SCOPED_TRACE(recordedBefore ? "after a finished recording" : "no recording made");
        RecordingApp session(8);
        if (recordedBefore) {
            session.call("doStartRec");
            session.audio.deliverInput(512);
            session.call("doStopRec");
        }
        // killApp() is called directly, so no delay has to pass. After a finished recording the
        // file was already completed by doStopRec, and a second stop or dispose would appear after
        // the termination entry and fail the comparison.
        session.app.delegate.killApp();
        EXPECT_EQ(session.callsFromTerminate(), std::vector<std::string> {"application.terminate sender"});
    }
}

} // namespace

namespace {

// The movie that started a recording lost with its player: the recording
// ends, its file completed as at the application's end, and the movie that
// starts afresh records anew rather than finding a recording running.
TEST(ALostPlayer, EndsItsRecordingAndTheFreshMovieRecordsAnew)
{
    RecordingApp session(8);
    ASSERT_EQ(session.call("doStartRec"), Value("return to AS"));
    ASSERT_EQ(session.audio.deliverInput(512), 0);
    const test_double::FakeAudioFile* lost = session.audio.lastFile();
    ASSERT_NE(lost, nullptr);

    session.app.delegate.flashViewDidLoseItsPlayer(session.app.flashView());
    EXPECT_EQ(session.app.delegate.gIsRecording, 0);
    EXPECT_EQ(session.app.delegate.gAudioFileRecorder, nullptr);
    EXPECT_TRUE(lost->disposed);
    EXPECT_FALSE(session.audio.lastUnit()->running);
    EXPECT_EQ(lost->writes, std::vector<platform::UInt32> {512});
    EXPECT_EQ(session.app.fake.application.terminateCount(), 0);

    ASSERT_EQ(session.call("doStartRec"), Value("return to AS"));
    EXPECT_EQ(session.app.delegate.gIsRecording, 1);
    EXPECT_NE(session.audio.lastFile(), lost);
    EXPECT_TRUE(session.audio.lastUnit()->running);
    session.app.delegate.StopRecording();

    // With no recording under way, a loss changes nothing.
    session.app.fake.log.clear();
    session.app.delegate.flashViewDidLoseItsPlayer(session.app.flashView());
    EXPECT_EQ(session.app.delegate.gIsRecording, 0);
    EXPECT_TRUE(session.app.calls().empty()) << testing::PrintToString(session.app.calls());
}

} // namespace
