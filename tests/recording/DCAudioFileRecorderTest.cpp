/*
 * Checks the recorder against a fake audio system that logs each call as text, so a test can
 * compare the calls, their order and their arguments. Configure sets up the input unit first and
 * the file after it, Start lets blocks flow, and each delivered block is rendered into the
 * recorder's buffers and queued to the file. Destruction stops the unit, completes the file and
 * then releases the unit. The recorder reports on stderr, so tests capture that text around the
 * calls they check. The log is shared by all fakes of a test and has to be cleared before a
 * sequence is compared.
 */
#include "recording/DCAudioFileRecorder.h"
#include "tests/double/AudioFixture.h"
#include "tests/support/AacFormat.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

using namespace platform;
using test_double::FakeAudio;

namespace {

// Four characters packed into one integer, first character highest: 'fmt?' is 1718449215, the
// number one of the messages below prints beside the text.
constexpr OSStatus kFormatError = fourCharCode("fmt?");

// Holds one unconfigured recorder on top of the audio fixture. Tests that need several device
// set-ups build their own recorders and fakes instead.
class RecorderTest : public test_double::AudioFixture {
protected:
    ~RecorderTest() override
    {
        // Destroying a recorder writes a stop line, so it happens here under capture and the text
        // is thrown away. It also has to happen before the base class takes the fake audio down,
        // because the recorder still calls it. A test that has already reset the recorder loses
        // nothing by this.
        captureStderr();
        recorder.reset();
        capturedStderr();
    }

    OSStatus configure()
    {
        const AudioStreamBasicDescription format = test_support::aacStereoFormat();
        return recorder->Configure(directoryRef(), "GRhymeRockets2014", &format);
    }

    // Configures and starts, expecting both to succeed, then forgets the log.
    void startRecording()
    {
        // ASSERT inside a helper returns from the helper only, so the calling test goes on after a
        // failure here. Comparing the whole captured text also shows that a successful Configure
        // writes nothing.
        captureStderr();
        ASSERT_EQ(configure(), 0);
        ASSERT_EQ(recorder->Start(), 0);
        ASSERT_EQ(capturedStderr(), "Recording started...\n");
        platform.log.clear();
    }

    std::vector<std::string> callsFrom(const std::string& prefix) const
    {
        const auto& calls = platform.log.calls();
        const int first = platform.log.indexOf(prefix);
        return first < 0 ? std::vector<std::string> {} : std::vector<std::string>(calls.begin() + first, calls.end());
    }

    std::unique_ptr<DCAudioFileRecorder> recorder = std::make_unique<DCAudioFileRecorder>();
};

TEST_F(RecorderTest, ConfiguresTheUnitThenTheFileStepByStep)
{
    audio.deviceFormat = FakeAudio::floatDeviceFormat(48000, 2);
    audio.bufferFrameSize = 512;
    captureStderr();
    EXPECT_EQ(configure(), 0);
    EXPECT_EQ(capturedStderr(), "");

    // The client format keeps the device's rate and channel count. 4 bytes a frame with 32-bit
    // samples and 2 channels means that each channel lies in a buffer of its own.
    const std::string client
        = "{48000 'lpcm' flags 41 bytes/packet 4 frames/packet 1 bytes/frame 4 channels 2 bits 32}";
    // The whole list is compared, so an extra, absent or moved call fails the test. The file is
    // created only after the unit is initialised, so a device that cannot be used leaves no file
    // behind. The closing write of 0 frames with no list prepares the asynchronous writer before
    // the first real block comes from the audio callback.
    const std::vector<std::string> expected = {
        "FindNextComponent first 'auou' 'ahal' 'appl' flags 0 mask 0",
        "OpenAComponent",
        "AudioUnitSetProperty 2003 scope 1 element 1 size 4 value 1",
        "AudioUnitSetProperty 2003 scope 2 element 0 size 4 value 0",
        "AudioHardwareGetProperty 'dIn ' size 4",
        "AudioUnitSetProperty 2000 scope 0 element 0 size 4 value 73",
        "AudioUnitSetProperty 2005 scope 0 element 0 size " + std::to_string(sizeof(AURenderCallbackStruct))
            + " callback",
        "AudioUnitGetProperty 8 scope 1 element 1 size 40",
        "AudioUnitSetProperty 8 scope 2 element 1 size 40 " + client,
        "AudioUnitGetProperty 'fsiz' scope 0 element 0 size 4",
        "AudioUnitInitialize",
        "ExtAudioFileCreateNew " + resolvedDirectory()
            + "/GRhymeRockets2014 type 'm4af' {44100 'aac ' flags 0 bytes/packet 0 frames/packet 1024 bytes/frame 0 "
              "channels 2 bits 0} layout none",
        "ExtAudioFileSetProperty 'cfmt' size 40 " + client,
        "ExtAudioFileWriteAsync frames 0 list none",
    };
    EXPECT_EQ(platform.log.calls(), expected);

    EXPECT_EQ(recorder->inputDevice, 73u);
    EXPECT_EQ(recorder->bufferFrameSize, 512u);
    EXPECT_EQ(recorder->deviceFormat, audio.deviceFormat);
    // The callback is a static function and finds its recorder through the pointer registered with
    // it, so the recorder must stay at the same address for as long as the unit can call.
    const auto& callback = audio.lastUnit()->inputCallback;
    EXPECT_EQ(callback.inputProc, &DCAudioFileRecorder::AudioInputProc);
    EXPECT_EQ(callback.inputProcRefCon, recorder.get());
    EXPECT_TRUE(audio.lastFile()->primed);
}

// Each failing step: what it writes, what Configure answers, the last call
// made (nothing runs after it) and whether a file was created.
TEST_F(RecorderTest, FailureTable)
{
    // lastCall is only the start of a logged call, so a row need not spell out its arguments. An
    // empty lines field means that the step fails silently.
    struct Case {
        const char* name;
        std::function<void(FakeAudio&)> arrange;
        OSStatus result;
        std::string lines;
        std::string lastCall;
        bool fileCreated;
    };
    // Returns a function that arranges the failure later, on the fake made for the case. It keeps
    // only the pointer to the prefix, which is fine for string literals.
    const auto failing
        = [](const char* prefix, OSStatus status) { return [=](FakeAudio& a) { a.fail(prefix, status); }; };
    // Rows with result 0 are failures Configure passes over: enabling input, disabling output,
    // setting the callback and the mono channel map. They run on to the priming write and still
    // create the file. Without a component the default device is still looked up, and the first
    // step to report an error is setting that device on the missing unit. 0x40000001 frames of 4
    // bytes would wrap to 4 in 32 bits, so that size must be refused, not allocated. Status 1 has
    // no printable characters, so its code shows as four blanks.
    const std::vector<Case> cases = {
        // The 16-bit code is widened with its sign: 0x1FFFF arrives as -1.
        {"open component", failing("OpenAComponent", 0x1FFFF), -1, "", "OpenAComponent", false},
        {"no HAL component", [](FakeAudio& a) { a.componentExists = false; }, kAudio_ParamError,
            "failed to set AU input device\n", "AudioHardwareGetProperty", false},
        {"enable input", failing("AudioUnitSetProperty 2003 scope 1", -1), 0, "", "ExtAudioFileWriteAsync frames 0",
            true},
        {"disable output", failing("AudioUnitSetProperty 2003 scope 2", -1), 0, "", "ExtAudioFileWriteAsync frames 0",
            true},
        {"default input device", failing("AudioHardwareGetProperty", fourCharCode("who?")), fourCharCode("who?"),
            "failed to get default input device\n", "AudioHardwareGetProperty", false},
        {"current device", failing("AudioUnitSetProperty 2000", -10851), -10851, "failed to set AU input device\n",
            "AudioUnitSetProperty 2000", false},
        {"input callback", failing("AudioUnitSetProperty 2005", -1), 0, "", "ExtAudioFileWriteAsync frames 0", true},
        {"device format", failing("AudioUnitGetProperty 8 ", kFormatError), kFormatError,
            "failed to get input device ASBD\n", "AudioUnitGetProperty 8 ", false},
        {"client format", failing("AudioUnitSetProperty 8 ", kFormatError), kFormatError,
            "failed to set input device ASBD\n", "AudioUnitSetProperty 8 ", false},
        {"buffer frame size", failing("AudioUnitGetProperty 'fsiz'", -1), -1, "failed to get audio sample size\n",
            "AudioUnitGetProperty 'fsiz'", false},
        {"initialise", failing("AudioUnitInitialize", fourCharCode("init")), fourCharCode("init"),
            "failed to initialize AU\n", "AudioUnitInitialize", false},
        {"buffers of no frames", [](FakeAudio& a) { a.bufferFrameSize = 0; },
            DCAudioFileRecorder::kBufferAllocationFailed, "failed to allocate buffers\n", "AudioUnitInitialize", false},
        {"buffers too large to size", [](FakeAudio& a) { a.bufferFrameSize = 0x40000001; },
            DCAudioFileRecorder::kBufferAllocationFailed, "failed to allocate buffers\n", "AudioUnitInitialize", false},
        {"create file", failing("ExtAudioFileCreateNew", fourCharCode("wht?")), fourCharCode("wht?"),
            "ExtAudioFileCreateNew FAILED! 2003334207 'wht?'\n", "ExtAudioFileCreateNew", false},
        {"file client format", failing("ExtAudioFileSetProperty", kFormatError), kFormatError,
            "ExtAudioFileSetProperty FAILED! 'fmt?'\n", "ExtAudioFileSetProperty", true},
        {"prime writer", failing("ExtAudioFileWriteAsync frames 0", 1), 1, "ExtAudioFileWriteAsync FAILED! '    '\n",
            "ExtAudioFileWriteAsync frames 0", true},
        {"mono: read converter",
            [](FakeAudio& a) {
                // The converter is asked for only when the device has one channel, so the failure
                // would never be reached with the default format.
                a.deviceFormat = FakeAudio::floatDeviceFormat(48000, 1);
                a.fail("ExtAudioFileGetProperty", -1);
            },
            0, "", "ExtAudioFileWriteAsync frames 0", true},
        {"mono: channel map",
            [](FakeAudio& a) {
                a.deviceFormat = FakeAudio::floatDeviceFormat(48000, 1);
                a.fail("AudioConverterSetProperty", -1);
            },
            0, "", "ExtAudioFileWriteAsync frames 0", true},
    };

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh fake for each case keeps units, files and failures apart, while the log stays
        // the fixture's and is cleared. The installed pointer has to be switched before the
        // recorder makes any call.
        FakeAudio caseAudio(platform.log);
        platform.installed().audio = &caseAudio;
        platform.log.clear();
        c.arrange(caseAudio);
        // Made after the fake and destroyed before it, since its destructor still calls the audio
        // system.
        auto caseRecorder = std::make_unique<DCAudioFileRecorder>();
        const AudioStreamBasicDescription format = test_support::aacStereoFormat();

        captureStderr();
        EXPECT_EQ(caseRecorder->Configure(directoryRef(), "GRhymeRockets2014", &format), c.result);
        EXPECT_EQ(capturedStderr(), c.lines);
        ASSERT_FALSE(platform.log.calls().empty());
        EXPECT_EQ(platform.log.calls().back().rfind(c.lastCall, 0), 0u) << platform.log.calls().back();
        // A failure after creation leaves the file in place: setting its client format and priming
        // the writer both fail with one file made.
        EXPECT_EQ(caseAudio.fileCount(), c.fileCreated ? 1u : 0u);

        // Destroying the recorder in any state stops (or fails to stop a
        // missing unit) and disposes of a created file only.
        const bool hasUnit = caseRecorder->audioUnit != nullptr;
        captureStderr();
        caseRecorder.reset();
        EXPECT_EQ(capturedStderr(), hasUnit ? "Recording stoped.\n" : "failed to stop AU\n");
        if (c.fileCreated) {
            EXPECT_TRUE(caseAudio.lastFile()->disposed);
        }
        if (hasUnit) {
            EXPECT_TRUE(caseAudio.lastUnit()->closed);
        }
        caseAudio.clearFailures();
    }
    // Each case's fake ended with its pass of the loop, so the installed pointer must go back to
    // the fixture's own before anything else uses it.
    platform.installed().audio = &audio;
}

TEST_F(RecorderTest, EnablingInputThatFailsLeavesOutputAlone)
{
    audio.fail("AudioUnitSetProperty 2003 scope 1", -1);
    configure();
    // A count of 1 is the failed attempt itself. The result of Configure is not looked at here,
    // because the failure table covers it.
    EXPECT_EQ(platform.log.count("AudioUnitSetProperty 2003"), 1);
}

TEST_F(RecorderTest, ClientFormatAndBuffersFollowTheDevice)
{
    struct Case {
        const char* name;
        Float64 rate;
        UInt32 deviceChannels;
        UInt32 clientChannels;
        bool channelMap;
    };
    // The client gets the device's channels but never fewer than two: 1 and 0 become 2, and 6
    // stays 6. Only a device with exactly one channel needs the map; one that reports none gets
    // two channels without it.
    const Case cases[] = {
        {"mono", 48000, 1, 2, true},
        {"stereo", 44100, 2, 2, false},
        {"six channels", 48000, 6, 6, false},
        {"no channels reported", 48000, 0, 2, false},
        {"another rate", 96000, 2, 2, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FakeAudio caseAudio(platform.log);
        platform.installed().audio = &caseAudio;
        caseAudio.deviceFormat = FakeAudio::floatDeviceFormat(c.rate, c.deviceChannels);
        caseAudio.bufferFrameSize = 256;
        platform.log.clear();
        // Declared after caseAudio, so it is destroyed first at the end of each pass, while the
        // fake it calls still exists.
        DCAudioFileRecorder caseRecorder;
        const AudioStreamBasicDescription format = test_support::aacStereoFormat();
        captureStderr();
        ASSERT_EQ(caseRecorder.Configure(directoryRef(), "GRhymeRockets2014", &format), 0);

        AudioStreamBasicDescription expected;
        expected.mSampleRate = c.rate;
        expected.mFormatID = kAudioFormatLinearPCM;
        expected.mFormatFlags = 41;
        expected.mBytesPerPacket = 4;
        expected.mFramesPerPacket = 1;
        expected.mBytesPerFrame = 4;
        expected.mChannelsPerFrame = c.clientChannels;
        expected.mBitsPerChannel = 32;
        // The same format has to be in three places: the recorder, the unit that fills the buffers
        // and the file that reads them. If one differed, samples would be misread.
        EXPECT_EQ(caseRecorder.clientFormat, expected);
        EXPECT_EQ(caseAudio.lastUnit()->clientFormat, expected);
        EXPECT_EQ(caseAudio.lastFile()->clientFormat, expected);

        // One mono buffer for each client channel, with room for one device block: 256 frames * 4
        // bytes = 1024 bytes.
        const AudioBufferList* list = caseRecorder.bufferList;
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->mNumberBuffers, c.clientChannels);
        for (UInt32 i = 0; i < list->mNumberBuffers; ++i) {
            EXPECT_EQ(list->mBuffers[i].mNumberChannels, 1u);
            EXPECT_EQ(list->mBuffers[i].mDataByteSize, 256u * 4);
            EXPECT_NE(list->mBuffers[i].mData, nullptr);
        }

        const auto& map = caseAudio.lastFile()->converter.channelMap;
        if (c.channelMap) {
            ASSERT_TRUE(map.has_value());
            // Both channels of the file take source channel 0, so a mono recording is heard on
            // both sides. The size 8 in the logged call is these two 32-bit entries.
            EXPECT_EQ(*map, (std::vector<SInt32> {0, 0}));
            // The difference of 1 means that the map is set directly after the converter was
            // fetched, with no call in between.
            EXPECT_EQ(platform.log.indexOf("ExtAudioFileGetProperty 'acnv' size 8"),
                platform.log.indexOf("AudioConverterSetProperty 'chmp' size 8 0 0") - 1);
        } else {
            EXPECT_FALSE(map.has_value());
            EXPECT_EQ(platform.log.count("ExtAudioFileGetProperty"), 0);
        }
        // The map is set before the writer is prepared.
        EXPECT_LT(platform.log.indexOf("ExtAudioFileSetProperty"), platform.log.indexOf("ExtAudioFileWriteAsync"));
    }
    platform.installed().audio = &audio;
}

TEST_F(RecorderTest, MonoDeviceWithoutConverterSetsNoMap)
{
    audio.deviceFormat = FakeAudio::floatDeviceFormat(48000, 1);
    audio.converterExists = false;
    EXPECT_EQ(configure(), 0);
    // The converter is asked for once, and when there is none the map is skipped without making
    // Configure fail.
    EXPECT_EQ(platform.log.count("ExtAudioFileGetProperty 'acnv'"), 1);
    EXPECT_EQ(platform.log.count("AudioConverterSetProperty"), 0);
}

TEST_F(RecorderTest, EachInputBlockIsRenderedAndQueued)
{
    audio.deviceFormat = FakeAudio::floatDeviceFormat(48000, 2);
    // Clears the log on success, so the list below starts with the first render.
    startRecording();
    EXPECT_EQ(audio.deliverInput(512), 0);
    EXPECT_EQ(audio.deliverInput(100), 0);
    // The time of a render is the number of frames already taken, so the second block starts at
    // 512. A block shorter than the buffers writes only its own 100 frames.
    const std::vector<std::string> expected = {
        "AudioUnitRender bus 1 frames 512 time 0",
        "ExtAudioFileWriteAsync frames 512",
        "AudioUnitRender bus 1 frames 100 time 512",
        "ExtAudioFileWriteAsync frames 100",
    };
    EXPECT_EQ(platform.log.calls(), expected);
    const auto& written = audio.lastFile()->channels;
    ASSERT_EQ(written.size(), 2u);
    // The samples are compared by their place in the whole recording, 0 to 611, so a gap, a repeat
    // or swapped channels at the seam between the blocks would show.
    for (UInt32 channel = 0; channel < 2; ++channel) {
        ASSERT_EQ(written[channel].size(), 612u);
        for (UInt32 frame = 0; frame < 612; ++frame)
            ASSERT_EQ(written[channel][frame], FakeAudio::sampleAt(channel, frame)) << channel << " " << frame;
    }
}

// A block larger than the buffers is taken in buffer-sized pieces: nothing is
// written past the buffers and no frame is lost.
TEST_F(RecorderTest, BlockLargerThanTheBuffersIsTakenInPieces)
{
    audio.bufferFrameSize = 512;
    startRecording();
    EXPECT_EQ(audio.deliverInput(1300), 0);
    // 1300 = 512 + 512 + 276. Each piece is written before the next is rendered, because they all
    // use the same buffers, and the time moves on by the frames taken so far: 0, 512, 1024.
    const std::vector<std::string> expected = {
        "AudioUnitRender bus 1 frames 512 time 0",
        "ExtAudioFileWriteAsync frames 512",
        "AudioUnitRender bus 1 frames 512 time 512",
        "ExtAudioFileWriteAsync frames 512",
        "AudioUnitRender bus 1 frames 276 time 1024",
        "ExtAudioFileWriteAsync frames 276",
    };
    EXPECT_EQ(platform.log.calls(), expected);
    EXPECT_EQ(audio.overruns, 0);
    const auto& written = audio.lastFile()->channels;
    ASSERT_EQ(written.size(), 2u);
    ASSERT_EQ(written[1].size(), 1300u);
    for (UInt32 frame = 0; frame < 1300; ++frame)
        ASSERT_EQ(written[1][frame], FakeAudio::sampleAt(1, frame)) << frame;
}

TEST_F(RecorderTest, RenderFailureIsReportedAndTheBuffersWrittenAllTheSame)
{
    startRecording();
    // A good block comes first so that the buffers hold known samples when the next render fails.
    ASSERT_EQ(audio.deliverInput(64), 0);
    audio.fail("AudioUnitRender", -10863);
    captureStderr();
    // The render error is only reported; the callback still answers 0 and the write still happens.
    // The recording thus keeps its length, 64 + 64 = 128 frames, with the old block heard twice.
    EXPECT_EQ(audio.deliverInput(64), 0);
    EXPECT_EQ(capturedStderr(), "AudioUnitRender() failed with error -10863\n");
    EXPECT_EQ(platform.log.calls().back(), "ExtAudioFileWriteAsync frames 64");
    // The buffers still hold the first block.
    const auto& left = audio.lastFile()->channels[0];
    ASSERT_EQ(left.size(), 128u);
    EXPECT_EQ(left[64], left[0]);
}

TEST_F(RecorderTest, WriteFailureGoesBackToTheUnitAndTheNextBlockIsWritten)
{
    startRecording();
    // Set only after the start, since Configure primes the writer with the same call and would
    // fail already.
    audio.fail("ExtAudioFileWriteAsync", kFormatError);
    captureStderr();
    EXPECT_EQ(audio.deliverInput(64), kFormatError);
    EXPECT_EQ(capturedStderr(), "ExtAudioFileWrite FAILED! 1718449215 'fmt?'\n");
    audio.clearFailures();
    captureStderr();
    EXPECT_EQ(audio.deliverInput(64), 0);
    EXPECT_EQ(capturedStderr(), "");
    // One entry: the block whose write failed is not tried again, and the priming write of 0
    // frames is not listed.
    EXPECT_EQ(audio.lastFile()->writes, std::vector<UInt32> {64});
}

TEST_F(RecorderTest, StartAndStopWriteTheirLines)
{
    captureStderr();
    ASSERT_EQ(configure(), 0);
    EXPECT_EQ(recorder->Start(), 0);
    EXPECT_TRUE(audio.lastUnit()->running);
    EXPECT_EQ(recorder->Stop(), 0);
    EXPECT_FALSE(audio.lastUnit()->running);
    // The destructor stops again even after an explicit Stop, hence the second stop line. The
    // reset has to come before the captured text is read.
    recorder.reset();
    EXPECT_EQ(capturedStderr(), "Recording started...\nRecording stoped.\nRecording stoped.\n");
}

TEST_F(RecorderTest, FailingStartAndStopWriteTheirLines)
{
    ASSERT_EQ(configure(), 0);
    // Armed after Configure so that the unit exists. Each status comes back to the caller
    // unchanged, and a failed Start does not keep Stop from asking the unit.
    audio.fail("AudioOutputUnitStart", -1);
    audio.fail("AudioOutputUnitStop", fourCharCode("stop"));
    captureStderr();
    EXPECT_EQ(recorder->Start(), -1);
    EXPECT_EQ(recorder->Stop(), fourCharCode("stop"));
    EXPECT_EQ(capturedStderr(), "failed to start AU\nfailed to stop AU\n");
}

TEST_F(RecorderTest, DestructionStopsBeforeItCompletesTheFileThenReleasesTheUnit)
{
    startRecording();
    captureStderr();
    recorder.reset();
    EXPECT_EQ(capturedStderr(), "Recording stoped.\n");
    // Stopping comes first so that no input block can reach a file that is being completed. The
    // unit is released last, uninitialised before it is closed.
    const std::vector<std::string> expected
        = {"AudioOutputUnitStop", "ExtAudioFileDispose", "AudioUnitUninitialize", "CloseComponent"};
    EXPECT_EQ(platform.log.calls(), expected);
    EXPECT_TRUE(audio.lastFile()->disposed);
}

TEST_F(RecorderTest, NewRecorderDestroyedTouchesNothing)
{
    captureStderr();
    recorder.reset();
    EXPECT_EQ(capturedStderr(), "failed to stop AU\n");
    // With no unit and no file, the destructor reports the failed stop but makes no audio call at
    // all.
    EXPECT_TRUE(platform.log.calls().empty());
}

TEST_F(RecorderTest, BufferListHasOneBlockPerBuffer)
{
    // The second argument is the size of each buffer in bytes, not in frames: 100 comes back as
    // mDataByteSize.
    AudioBufferList* list = recorder->AllocateAudioBufferList(3, 100);
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->mNumberBuffers, 3u);
    for (UInt32 i = 0; i < 3; ++i) {
        EXPECT_EQ(list->mBuffers[i].mNumberChannels, 1u);
        EXPECT_EQ(list->mBuffers[i].mDataByteSize, 100u);
        ASSERT_NE(list->mBuffers[i].mData, nullptr);
        // Compares each block with those before it, which covers every pair once. Shared memory
        // would let one channel overwrite another.
        for (UInt32 j = 0; j < i; ++j)
            EXPECT_NE(list->mBuffers[i].mData, list->mBuffers[j].mData);
    }
    recorder->DestroyAudioBufferList(list);

    // Zero buffers still give a real list, which has to be destroyed like any other. Destroying
    // null is allowed, so clean-up needs no check of its own.
    AudioBufferList* empty = recorder->AllocateAudioBufferList(0, 100);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->mNumberBuffers, 0u);
    recorder->DestroyAudioBufferList(empty);
    recorder->DestroyAudioBufferList(nullptr);
}

} // namespace
