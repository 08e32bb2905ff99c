/*
 * Drives the delegate's record, play, stop and reset calls against the audio, sound and platform
 * fakes of the fixture. A test arranges a file or an injected failure, calls the delegate, and
 * compares the returned status, the lines on stderr, the delegate's public state and what the
 * fakes noted. Recording, playback and reset share one path, so the order of calls in a test
 * decides what the next call finds there. Stderr checks come in pairs: captureStderr opens the
 * capture, capturedStderr ends it and hands back the text.
 */
#include "app/GlyphGrove_Tuneup_SoundsAppDelegate.h"
#include "platform/FileManager.h"
#include "recording/DCAudioFileRecorder.h"
#include "tests/double/AudioFixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace platform;

namespace {

class RecordingControllerTest : public test_double::AudioFixture {
protected:
    // Runs before the delegate member and the fixture base are destroyed, so the fakes are still
    // there for the stop. The capture keeps the stop's status lines out of the test output.
    ~RecordingControllerTest() override
    {
        // Nothing ends a recording with the application; the tests do.
        captureStderr();
        if (delegate.gIsRecording)
            delegate.StopRecording();
        capturedStderr();
    }

    // Idle means both at once: the flag is down and the recorder pointer is null.
    void expectIdle() const
    {
        EXPECT_EQ(delegate.gIsRecording, 0);
        EXPECT_EQ(delegate.gAudioFileRecorder, nullptr);
    }

    // As a member of the derived class it is built after the fixture's fakes and destroyed before
    // them.
    GlyphGrove_Tuneup_SoundsAppDelegate delegate;
};

TEST_F(RecordingControllerTest, StartRecordsIntoTheTemporaryFileInTheRecordingFormat)
{
    captureStderr();
    EXPECT_EQ(delegate.StartRecording(), 0);
    EXPECT_EQ(capturedStderr(), "Recording started...\n");
    EXPECT_EQ(delegate.gIsRecording, 1);
    ASSERT_NE(delegate.gAudioFileRecorder, nullptr);

    const test_double::FakeAudioFile& file = *audio.lastFile();
    EXPECT_EQ(file.path, resolvedDirectory() + "/GRhymeRockets2014");
    EXPECT_EQ(file.fileType, kAudioFileM4AType);
    // AAC is compressed, with packets of varying size, so the byte and bit counts are 0 and only
    // the frames per packet are fixed: 1024 frames at 44100 Hz are about 23 ms.
    AudioStreamBasicDescription expected;
    expected.mSampleRate = 44100.0;
    expected.mFormatID = kAudioFormatMPEG4AAC;
    expected.mFormatFlags = 0;
    expected.mBytesPerPacket = 0;
    expected.mFramesPerPacket = 1024;
    expected.mBytesPerFrame = 0;
    expected.mChannelsPerFrame = 2;
    expected.mBitsPerChannel = 0;
    expected.mReserved = 0;
    EXPECT_EQ(file.dataFormat, expected);
    EXPECT_TRUE(fileExistsAtPath(recordingFilePath()));
    EXPECT_TRUE(audio.lastUnit()->running);
}

TEST_F(RecordingControllerTest, StartThenStopCompletesTheFileAndWritesStopTwice)
{
    captureStderr();
    ASSERT_EQ(delegate.StartRecording(), 0);
    // One buffer of 512 frames, which must come out below as exactly one write of 512: starting
    // and stopping add no writes of their own.
    ASSERT_EQ(audio.deliverInput(512), 0);
    EXPECT_EQ(delegate.StopRecording(), 0);
    // A single StopRecording call prints the stop line twice, whereas a start that fails prints it
    // once (see the failed start cases).
    EXPECT_EQ(capturedStderr(), "Recording started...\nRecording stoped.\nRecording stoped.\n");
    expectIdle();
    EXPECT_TRUE(audio.lastFile()->disposed);
    EXPECT_TRUE(audio.lastUnit()->closed);
    EXPECT_EQ(audio.lastFile()->writes, std::vector<UInt32> {512});
}

TEST_F(RecordingControllerTest, StartWhileRecordingChangesNothing)
{
    ASSERT_EQ(delegate.StartRecording(), 0);
    // Kept to show that the second start neither replaces nor rebuilds the recorder.
    DCAudioFileRecorder* running = delegate.gAudioFileRecorder;
    // Drops the calls of the first start, so that an empty log below speaks for the second one
    // alone.
    platform.log.clear();
    captureStderr();
    EXPECT_EQ(delegate.StartRecording(), 0);
    EXPECT_EQ(capturedStderr(), "");
    EXPECT_TRUE(platform.log.calls().empty());
    EXPECT_EQ(delegate.gAudioFileRecorder, running);
    EXPECT_EQ(audio.unitCount(), 1u);
    EXPECT_TRUE(fileExistsAtPath(recordingFilePath()));
}

TEST_F(RecordingControllerTest, StopWhileIdleDoesNothing)
{
    captureStderr();
    EXPECT_EQ(delegate.StopRecording(), 0);
    EXPECT_EQ(capturedStderr(), "");
    EXPECT_TRUE(platform.log.calls().empty());
    expectIdle();
}

TEST_F(RecordingControllerTest, FailedStartLeavesNoRecorderAndTheNextStartTriesAfresh)
{
    // The cases fail at different stages of a start. The injected status must come back unchanged
    // from StartRecording, and the lines must name the failing stage before the cleanup's stop
    // line.
    struct Case {
        const char* failingCall;
        OSStatus status;
        std::string lines;
    };
    const Case cases[] = {
        {"AudioUnitInitialize", -1, "failed to initialize AU\nRecording stoped.\n"},
        {"ExtAudioFileSetProperty", fourCharCode("fmt?"),
            "ExtAudioFileSetProperty FAILED! 'fmt?'\nRecording stoped.\n"},
        {"AudioOutputUnitStart", -2, "failed to start AU\nRecording stoped.\n"},
    };
    // Counts the audio units made so far: each failed attempt must make one new unit and close it,
    // so the count goes 1, 2, 3 and the good start at the end brings it to 4.
    std::size_t units = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.failingCall);
        audio.fail(c.failingCall, c.status);
        captureStderr();
        EXPECT_EQ(delegate.StartRecording(), c.status);
        EXPECT_EQ(capturedStderr(), c.lines);
        expectIdle();
        EXPECT_EQ(audio.unitCount(), ++units);
        EXPECT_TRUE(audio.lastUnit()->closed);
        // Lets the next case, and the good start after the loop, meet no failure but their own.
        audio.clearFailures();
    }

    captureStderr();
    EXPECT_EQ(delegate.StartRecording(), 0);
    EXPECT_EQ(capturedStderr(), "Recording started...\n");
    EXPECT_EQ(audio.unitCount(), units + 1);
    EXPECT_EQ(delegate.gIsRecording, 1);
}

TEST_F(RecordingControllerTest, StartRemovesTheOldFileBeforeTheRecorderCreatesIt)
{
    // With creation made to fail, nothing can put a new file in place, so a missing file
    // afterwards proves that the old one was removed before the recorder tried to create its own.
    writeFile(recordingFilePath(), "an earlier recording");
    audio.fail("ExtAudioFileCreateNew", fourCharCode("wht?"));
    captureStderr();
    EXPECT_EQ(delegate.StartRecording(), fourCharCode("wht?"));
    // The status is printed as a number and as text: the bytes 77 68 74 3F of 'wht?' read as one
    // big-endian integer are 2003334207.
    EXPECT_EQ(capturedStderr(), "ExtAudioFileCreateNew FAILED! 2003334207 'wht?'\nRecording stoped.\n");
    EXPECT_FALSE(fileExistsAtPath(recordingFilePath()));
    expectIdle();
}

TEST_F(RecordingControllerTest, WithoutATemporaryDirectoryTheFileCannotBeCreated)
{
    ::setenv("TMPDIR", (temporaryDirectory() + "missing/").c_str(), 1);
    captureStderr();
    EXPECT_EQ(delegate.StartRecording(), fnfErr);
    // fnfErr is -43, or FFFFFFD5 in 32 bits, so the four-character form is the raw bytes FF FF FF
    // D5.
    EXPECT_EQ(capturedStderr(), "ExtAudioFileCreateNew FAILED! -43 '\xFF\xFF\xFF\xD5'\nRecording stoped.\n");
    expectIdle();
}

TEST_F(RecordingControllerTest, FailedStopStillEndsTheRecording)
{
    ASSERT_EQ(delegate.StartRecording(), 0);
    // Even when the unit refuses to stop, the file must be disposed and the delegate must go idle,
    // or no later start could record. The status still reaches the caller, and the failure line
    // appears twice as the stop line does.
    audio.fail("AudioOutputUnitStop", fourCharCode("stop"));
    captureStderr();
    EXPECT_EQ(delegate.StopRecording(), fourCharCode("stop"));
    EXPECT_EQ(capturedStderr(), "failed to stop AU\nfailed to stop AU\n");
    expectIdle();
    EXPECT_TRUE(audio.lastFile()->disposed);
}

TEST_F(RecordingControllerTest, ResetDuringARecordingLeavesNothingToPlay)
{
    ASSERT_EQ(delegate.StartRecording(), 0);
    delegate.ResetRecording();
    EXPECT_FALSE(fileExistsAtPath(recordingFilePath()));
    // The reset takes away only the file's name. The recorder keeps running, still accepts input
    // and stops without an error, but what it wrote can no longer be reached by path, so the
    // playback below finds nothing.
    EXPECT_EQ(delegate.gIsRecording, 1);
    EXPECT_EQ(audio.deliverInput(256), 0);
    captureStderr();
    EXPECT_EQ(delegate.StopRecording(), 0);
    EXPECT_EQ(capturedStderr(), "Recording stoped.\nRecording stoped.\n");

    EXPECT_EQ(delegate.PlayRecording(), 0);
    EXPECT_EQ(delegate.sound, nullptr);

    // The next start finds no file to remove and records as usual.
    EXPECT_EQ(delegate.StartRecording(), 0);
    EXPECT_TRUE(fileExistsAtPath(recordingFilePath()));
}

TEST_F(RecordingControllerTest, ResetWhileIdleRemovesTheFile)
{
    writeFile(recordingFilePath(), "x");
    delegate.ResetRecording();
    EXPECT_FALSE(fileExistsAtPath(recordingFilePath()));
    // A second reset, with no file left, must pass quietly.
    delegate.ResetRecording();
    expectIdle();
}

// A playback still reading the file (this sound, or one it replaced, playing
// on) holds it open: the reset gives the file's space back at once all the
// same, rather than when the playback ends.
TEST_F(RecordingControllerTest, ResetDuringAPlaybackGivesTheFilesSpaceBackAtOnce)
{
    // One MiB, enough for the file to occupy disk blocks that the reset has to release.
    writeFile(recordingFilePath(), std::string(std::size_t {1} << 20, 'a'));
    // This descriptor plays the part of a playback that holds the file open: it keeps the inode
    // alive after the name is gone and lets fstat look at it.
    const int reader = ::open(recordingFilePath().c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(reader, 0);
    ASSERT_NE(delegate.PlayRecording(), 0);
    delegate.ResetRecording();
    EXPECT_FALSE(fileExistsAtPath(recordingFilePath()));
    struct stat held { };
    ASSERT_EQ(::fstat(reader, &held), 0);
    // Unlinking alone would leave the size at 1048576 for as long as the descriptor is open; zero
    // size and zero blocks show that the file was emptied as well.
    EXPECT_EQ(held.st_size, 0);
    EXPECT_EQ(held.st_blocks, 0);
    ::close(reader);
}

// What stands at the recording's name and is no file of this user's is
// removed and never emptied or opened through: a link's target keeps its
// bytes, a FIFO does not block the reset.
TEST_F(RecordingControllerTest, ResetEmptiesNothingThroughALinkAndIsNotHeldByAFifo)
{
    const std::string target = recordingFilePath() + "-elsewhere";
    writeFile(target, "kept");
    ASSERT_EQ(::symlink(target.c_str(), recordingFilePath().c_str()), 0);
    delegate.ResetRecording();
    struct stat link { };
    // lstat looks at the name itself without following a link, so a failure means that no entry is
    // left, not even a dangling link.
    EXPECT_NE(::lstat(recordingFilePath().c_str(), &link), 0);
    struct stat kept { };
    ASSERT_EQ(::stat(target.c_str(), &kept), 0);
    // The four bytes of "kept": emptying through the link would have left 0.
    EXPECT_EQ(kept.st_size, 4);
    ::unlink(target.c_str());

    // Opening a FIFO for writing normally waits for a reader, and there is none here, so a reset
    // that opened it that way would hang the test.
    ASSERT_EQ(::mkfifo(recordingFilePath().c_str(), 0600), 0);
    delegate.ResetRecording();
    EXPECT_NE(::lstat(recordingFilePath().c_str(), &link), 0);
}

TEST_F(RecordingControllerTest, PlayWithNoFileAnswersZeroAndStopDoesNothing)
{
    EXPECT_EQ(delegate.PlayRecording(), 0);
    EXPECT_EQ(delegate.sound, nullptr);
    // The whole log is compared: the sound is tried from the file, and nothing else is called once
    // that fails.
    EXPECT_EQ(platform.log.calls(),
        std::vector<std::string> {"Sound.initWithContentsOfFile " + recordingFilePath() + " byReference YES"});
    EXPECT_EQ(delegate.StopPlayRecording(), 0);
    EXPECT_EQ(platform.log.count("Sound.stop"), 0);
}

TEST_F(RecordingControllerTest, PlaybacksOverlapAndStopEndsOnlyTheLast)
{
    writeFile(recordingFilePath(), "audio");
    EXPECT_NE(delegate.PlayRecording(), 0);
    EXPECT_NE(delegate.PlayRecording(), 0);
    ASSERT_EQ(sounds.made.size(), 2u);
    EXPECT_TRUE(sounds.made[0]->isPlaying());
    // The delegate holds only the newest sound; the first plays on without being reachable through
    // it.
    EXPECT_EQ(delegate.sound, sounds.made[1]);

    EXPECT_NE(delegate.StopPlayRecording(), 0);
    EXPECT_TRUE(sounds.made[0]->isPlaying());
    EXPECT_FALSE(sounds.made[1]->isPlaying());
    // The second stop answers zero and sends no further Sound.stop, although the first playback is
    // still running.
    EXPECT_EQ(delegate.StopPlayRecording(), 0);
    EXPECT_EQ(platform.log.count("Sound.stop"), 1);
}

TEST_F(RecordingControllerTest, UnreadableFileDropsTheSoundButNotItsPlayback)
{
    writeFile(recordingFilePath(), "audio");
    ASSERT_NE(delegate.PlayRecording(), 0);
    // The failed play has already let go of the earlier sound, so the stop that follows has
    // nothing to act on and the first playback continues.
    sounds.unreadable.insert(recordingFilePath());
    EXPECT_EQ(delegate.PlayRecording(), 0);
    EXPECT_EQ(delegate.sound, nullptr);
    EXPECT_EQ(delegate.StopPlayRecording(), 0);
    EXPECT_TRUE(sounds.made[0]->isPlaying());
}

TEST_F(RecordingControllerTest, StopAfterThePlaybackEndedAnswersZero)
{
    writeFile(recordingFilePath(), "audio");
    ASSERT_NE(delegate.PlayRecording(), 0);
    // Ends the playback from the sound's side. The delegate must notice that it is no longer
    // playing and send no Sound.stop.
    sounds.made[0]->finish();
    EXPECT_EQ(delegate.StopPlayRecording(), 0);
    EXPECT_EQ(platform.log.count("Sound.stop"), 0);
}

// The parent is told of every recording or playback that cannot start, and
// of nothing else: the steps run in order on one controller, as a course's
// buttons would be pressed.
TEST_F(RecordingControllerTest, ANoticeTellsTheParentOfEachStartThatFailsAndOfNoOther)
{
    struct Step {
        const char* what;
        std::function<void()> act;
        std::vector<Notice> notices;
    };
    // The order matters: the first step needs the path to be empty, and the later playback steps
    // need the file left by the recording that starts in between. The lambdas capture by reference
    // and act on the same delegate and fakes.
    const std::vector<Step> steps = {
        {"play before any recording", [&] { delegate.PlayRecording(); }, {Notice::playbackCannotStart}},
        {"no input device",
            [&] {
                audio.fail("AudioOutputUnitStart", -2);
                delegate.StartRecording();
            },
            {Notice::recordingCannotStart}},
        {"no file can be made",
            [&] {
                audio.fail("ExtAudioFileCreateNew", fourCharCode("wht?"));
                delegate.StartRecording();
            },
            {Notice::recordingCannotStart}},
        {"a recording that starts", [&] { delegate.StartRecording(); }, {}},
        {"a start while it records", [&] { delegate.StartRecording(); }, {}},
        {"its stop", [&] { delegate.StopRecording(); }, {}},
        {"a stop while idle", [&] { delegate.StopRecording(); }, {}},
        {"its playback", [&] { delegate.PlayRecording(); }, {}},
        {"the playback's stop", [&] { delegate.StopPlayRecording(); }, {}},
        {"a server that will not play it",
            [&] {
                sounds.unplayable.insert(recordingFilePath());
                delegate.PlayRecording();
                // Undone within the step, because the loop clears only the audio failures.
                sounds.unplayable.clear();
            },
            {Notice::playbackCannotStart}},
        {"an unreadable recording",
            [&] {
                sounds.unreadable.insert(recordingFilePath());
                delegate.PlayRecording();
                sounds.unreadable.clear();
            },
            {Notice::playbackCannotStart}},
        {"a reset", [&] { delegate.ResetRecording(); }, {}},
    };
    captureStderr();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        // Emptied before the step, so the comparison covers this step's notices alone; a step with
        // an empty list must show none.
        platform.notices.shown.clear();
        step.act();
        audio.clearFailures();
        EXPECT_EQ(platform.notices.shown, step.notices);
    }
    // Ends the capture and drops the text, since only the notices matter here.
    capturedStderr();
}

} // namespace
