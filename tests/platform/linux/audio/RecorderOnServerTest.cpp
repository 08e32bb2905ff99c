// DCAudioFileRecorder's configuration against the server's real sources:
// the device format is the source's own, the client format has at least two
// planar float channels at the device's rate.

#include "PulseTestServer.h"
#include "RecordingSession.h"

#include "platform/AudioToolbox.h"
#include "recording/DCAudioFileRecorder.h"
#include "tests/support/AacFormat.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

// What a source offers and what the recorder should make of it; the two channel counts differ for
// a mono source.
struct SourceCase {
    const char* source;
    platform::UInt32 deviceChannels;
    platform::UInt32 clientChannels;
};

// GoogleTest finds this by its name and parameter, and prints the source in a failure instead of
// the raw bytes of the struct.
void PrintTo(const SourceCase& c, std::ostream* out) { *out << c.source; }

class RecorderOnServer : public ::testing::TestWithParam<SourceCase> { };

TEST_P(RecorderOnServer, ConfiguresFromTheSourcesOwnFormat)
{
    REQUIRE_PULSE_SERVER();
    const SourceCase& c = GetParam();
    // Made before the recorder, so that Configure meets this source as the default input; the
    // default is changed only for this object's lifetime.
    pulse_test::DefaultSource source(c.source);
    RecordingSession session;
    platform::FSRef directory {session.directory()};
    const platform::AudioStreamBasicDescription fileFormat = test_support::aacStereoFormat();

    // Capturing starts before the recorder exists and ends after it is gone, so the lines of its
    // whole life are compared.
    testing::internal::CaptureStderr();
    {
        DCAudioFileRecorder recorder;
        ASSERT_EQ(recorder.Configure(directory, "GRhymeRockets2014", &fileFormat), 0);
        EXPECT_EQ(recorder.deviceFormat.mSampleRate, 48000);
        EXPECT_EQ(recorder.deviceFormat.mChannelsPerFrame, c.deviceChannels);
        EXPECT_EQ(recorder.clientFormat.mSampleRate, 48000);
        EXPECT_EQ(recorder.clientFormat.mFormatFlags, 41u);
        EXPECT_EQ(recorder.clientFormat.mChannelsPerFrame, c.clientChannels);
        EXPECT_GT(recorder.bufferFrameSize, 0u);
        ASSERT_NE(recorder.bufferList, nullptr);
        // Planar audio takes one buffer per channel, so the mono source still needs two buffers
        // here.
        EXPECT_EQ(recorder.bufferList->mNumberBuffers, c.clientChannels);
        EXPECT_NE(recorder.inputDevice, 0u);
        // There is no call to stop the recorder: it is destroyed at the end of the block while
        // running, and the second expected line shows that this ends the recording.
        ASSERT_EQ(recorder.Start(), 0);
    }
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Recording started...\nRecording stoped.\n");
}

// The mono case shows the minimum of two: one device channel becomes two client channels, while
// the stereo source keeps its own two. The last argument names each test after its source, such as
// mic_mono, where the default would be a number.
INSTANTIATE_TEST_SUITE_P(Sources, RecorderOnServer,
    ::testing::Values(SourceCase {"mic", 2, 2}, SourceCase {"mic_mono", 1, 2}),
    [](const ::testing::TestParamInfo<SourceCase>& param) { return std::string(param.param.source); });

} // namespace
